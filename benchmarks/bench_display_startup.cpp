// Start-up of Vantor and Halcyra on a real X display, each beside a floor program of its shape
// built here, and Vantor beside XQF (the desktop server browser players use instead) where it is
// installed: the time from exec to the first window being mapped and the resident memory one
// second later, median of 9, started in turns in the same run, with a session bus of their own
// as on a desktop. Prints figures beside targets, and what each piece of work that the programs
// no longer do before their window shows would cost (the floor started with it, minus the floor).
//
// Needs DISPLAY (scripts/bench.sh starts Xvfb when there is none); without one it prints a
// line saying so and ends.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "benchmarks/bench_game_folder.h"
#include "monitor/settings/monitor_settings.h"
#include "platform/file_ops.h"

extern char** environ;

namespace {

constexpr int kRounds = 9;
constexpr int kMapLimitMs = 15000;
constexpr double kTargetTimeRatio = 1.00;
constexpr double kTargetExtraMb = 1.5;

struct Sample {
    double mappedMs = -1;
    double cpuMs = -1;  // the process's time on a processor until then, all threads
    double residentMb = -1;
};

struct Program {
    const char* label;
    QString path;
    QStringList arguments;
    std::vector<Sample> samples;
};

double Median(std::vector<double> values) {
    if (values.empty()) {
        return -1;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double ResidentMb(pid_t pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
        }
    }
    return -1;
}

// Time on a processor of all the process's threads, those that already ended too, from the
// process's processor clock (nanoseconds): unlike the wall time it does not grow when other
// programs keep the machine busy.
double CpuMs(pid_t pid) {
    clockid_t clock = 0;
    timespec used{};
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &used) != 0) {
        return -1;
    }
    return double(used.tv_sec) * 1e3 + double(used.tv_nsec) / 1e6;
}

// The X connection, watching every window mapped on the root window.
class MapWatch {
public:
    bool Open() {
        m_connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_connection)) {
            return false;
        }
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, screen->root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
        return true;
    }
    ~MapWatch() {
        if (m_connection != nullptr) {
            xcb_disconnect(m_connection);
        }
    }
    void Drain() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            std::free(event);
        }
    }
    // Waits (bounded) for a top-level window that is not a popup to be mapped.
    bool WaitForMap(const QElapsedTimer& since, int limitMs) {
        const int fd = xcb_get_file_descriptor(m_connection);
        while (since.elapsed() < limitMs) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                const bool mapped =
                    (event->response_type & 0x7f) == XCB_MAP_NOTIFY &&
                    !reinterpret_cast<xcb_map_notify_event_t*>(event)->override_redirect;
                std::free(event);
                if (mapped) {
                    return true;
                }
            }
            pollfd waitFor{fd, POLLIN, 0};
            ::poll(&waitFor, 1, 5);
        }
        return false;
    }

private:
    xcb_connection_t* m_connection = nullptr;
};

Sample RunOnce(MapWatch& watch, const Program& program) {
    Sample sample;
    watch.Drain();
    const QByteArray path = QFile::encodeName(program.path);
    std::vector<QByteArray> words{path};
    for (const QString& argument : program.arguments) {
        words.push_back(argument.toLocal8Bit());
    }
    std::vector<char*> argv;
    for (QByteArray& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    QElapsedTimer since;
    since.start();
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, path.constData(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return sample;
    }
    if (watch.WaitForMap(since, kMapLimitMs)) {
        sample.mappedMs = double(since.nsecsElapsed()) / 1e6;
        sample.cpuMs = CpuMs(pid);
        QThread::msleep(1000);
        sample.residentMb = ResidentMb(pid);
    }
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return sample;
}

// Vantor's folder, with the game's own files Halcyra reads beside it.
bool WriteGameFolder(const QString& system) {
    const QByteArray gameIni =
        "[Engine.Engine]\r\nGameRenderDevice=OpenGLDrv.OpenGLRenderDevice\r\n"
        "[Engine.GameEngine]\r\nPaths=../System/*.u\r\n";
    return bench::WriteStartupGameFolder(system) &&
           platform::WriteWholeFile(system + "User.ini", "[Engine.PlayerPawn]\r\nName=Zed\r\n") &&
           platform::WriteWholeFile(system + "UnrealTournament.ini", gameIni);
}

double MedianMs(const Program& program) {
    std::vector<double> values;
    for (const Sample& s : program.samples) {
        values.push_back(s.mappedMs);
    }
    return Median(values);
}

double MedianCpuMs(const Program& program) {
    std::vector<double> values;
    for (const Sample& s : program.samples) {
        values.push_back(s.cpuMs);
    }
    return Median(values);
}

double MedianMb(const Program& program) {
    std::vector<double> values;
    for (const Sample& s : program.samples) {
        values.push_back(s.residentMb);
    }
    return Median(values);
}

void Report(const char* title, const Program& program, const Program& floor) {
    const double pMs = MedianMs(program), fMs = MedianMs(floor);
    const double pMb = MedianMb(program), fMb = MedianMb(floor);
    std::printf(
        "%s (real display, median of %d, exec to window mapped [processor time until "
        "then]; resident 1 s later)\n",
        title, kRounds);
    std::printf("  %-8s %7.1f ms [%5.1f ms]  %6.1f MB\n", program.label, pMs, MedianCpuMs(program),
                pMb);
    std::printf("  %-8s %7.1f ms [%5.1f ms]  %6.1f MB\n", floor.label, fMs, MedianCpuMs(floor),
                fMb);
    std::printf("  time ratio %.2fx (target <= %.2fx)   memory %+.1f MB (target <= +%.1f MB)\n",
                pMs / fMs, kTargetTimeRatio, pMb - fMb, kTargetExtraMb);
}

void ReportReference(const char* title, const Program& program) {
    std::printf("%s:\n  %-8s %7.1f ms [%5.1f ms]  %6.1f MB\n", title, program.label,
                MedianMs(program), MedianCpuMs(program), MedianMb(program));
}

// A private session bus for the runs, as a desktop session has one: the programs' D-Bus work
// (notification area, notices) is then part of what is measured. Ends with the benchmark.
class SessionBus {
public:
    bool Start() {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) {
            return false;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        char program[] = "dbus-daemon";
        char session[] = "--session";
        char nofork[] = "--nofork";
        char print[] = "--print-address=1";
        char* argv[] = {program, session, nofork, print, nullptr};
        const int spawned = posix_spawnp(&m_pid, program, &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[1]);
        if (spawned != 0) {
            ::close(pipeFds[0]);
            m_pid = 0;
            return false;
        }
        QByteArray address;
        char buffer[512];
        pollfd waitFor{pipeFds[0], POLLIN, 0};
        QElapsedTimer since;
        since.start();
        while (!address.contains('\n') && address.size() < 4096 && since.elapsed() < 5000) {
            if (::poll(&waitFor, 1, 100) <= 0) {
                continue;
            }
            const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
            if (got <= 0) {
                break;
            }
            address.append(buffer, got);
        }
        ::close(pipeFds[0]);
        address = address.trimmed();
        if (address.isEmpty()) {
            return false;
        }
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        return true;
    }
    ~SessionBus() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            int status = 0;
            ::waitpid(m_pid, &status, 0);
        }
    }

private:
    pid_t m_pid = 0;
};

QString FindXqf() {
    for (const char* path : {"/usr/games/xqf", "/usr/bin/xqf", "/usr/local/bin/xqf"}) {
        if (QFileInfo(QString::fromLatin1(path)).isExecutable()) {
            return QString::fromLatin1(path);
        }
    }
    return {};
}

// Each program of the round in turn, the order turned by one every round.
bool RunRound(MapWatch& watch, const std::vector<Program*>& programs, int round) {
    const std::size_t count = programs.size();
    for (std::size_t k = 0; k < count; ++k) {
        Program* program = programs[(k + std::size_t(round)) % count];
        const Sample sample = RunOnce(watch, *program);
        if (sample.mappedMs < 0) {
            std::fprintf(stderr, "bench_display_startup: %s showed no window\n", program->label);
            return false;
        }
        program->samples.push_back(sample);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::printf("start-up on a real display: skipped (no X display; DISPLAY is not set)\n");
        return 0;
    }
    MapWatch watch;
    if (!watch.Open()) {
        std::printf("start-up on a real display: skipped (cannot open display %s)\n",
                    qgetenv("DISPLAY").constData());
        return 0;
    }
    const QString here = QCoreApplication::applicationDirPath();
    const QString build = here + QStringLiteral("/..");
    QTemporaryDir game;
    const QString system = game.path() + QStringLiteral("/System/");
    if (!game.isValid() || !QDir().mkpath(system) || !WriteGameFolder(system) ||
        !QDir().mkpath(game.path() + QStringLiteral("/home/Desktop"))) {
        std::fprintf(stderr, "bench_display_startup: cannot make the game folder\n");
        return 1;
    }
    // The programs' own files (lock, shortcut, settings) stay in the temporary folder.
    qputenv("HOME", QFile::encodeName(game.path() + QStringLiteral("/home")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(game.path() + QStringLiteral("/home/.config")));
    // A desktop session's runtime folder (/run/user/UID) is in memory, and Vantor's instance
    // lock is written there and synced; in a folder on disk the sync alone can cost more than
    // the whole start-up. So the runtime folder is in memory here too, where there is one.
    QTemporaryDir memoryRuntime(QStringLiteral("/dev/shm/kv-runtime-XXXXXX"));
    const bool isRuntimeInMemory = memoryRuntime.isValid();
    const QString runtime =
        isRuntimeInMemory ? memoryRuntime.path() : game.path() + QStringLiteral("/home");
    QFile::setPermissions(runtime,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    std::printf("runtime folder (instance lock): %s\n",
                isRuntimeInMemory ? "in memory (/dev/shm), as a desktop session's /run/user"
                                  : "on disk (no /dev/shm); Vantor's lock sync adds its time");
    qunsetenv("QT_QPA_PLATFORM");

    SessionBus bus;
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    const bool hasBus = bus.Start();
    std::printf("session bus: %s\n", hasBus ? "a private dbus-daemon, as a desktop session has"
                                            : "none (dbus-daemon did not start)");

    const QStringList onFolder{QStringLiteral("--system-folder"), system};
    const QString floorPath = here + QStringLiteral("/floor_vantor");
    Program vantor{"Vantor", build + QStringLiteral("/monitor/Vantor"), onFolder, {}};
    Program vantorFloor{"floor", floorPath, {}, {}};
    Program halcyra{"Halcyra", build + QStringLiteral("/launcher/Halcyra"), onFolder, {}};
    Program halcyraFloor{"floor", here + QStringLiteral("/floor_halcyra"), {}, {}};
    // A reference, not a floor: the bare picture window without Halcyra's menu bar.
    Program halcyraBare{
        "picture", here + QStringLiteral("/floor_halcyra"), {QStringLiteral("--picture-only")}, {}};
    const QString xqfPath = FindXqf();
    Program xqf{"XQF", xqfPath, {}, {}};
    // The pieces of work the programs no longer do before their window shows.
    struct Saving {
        const char* what;
        Program withIt;
    };
    std::vector<Saving> savings{
        {"notification area probe and icon, now after the window shows",
         {"floor+", floorPath, {QStringLiteral("--with-tray-probe")}, {}}},
        {"session bus client of the desktop notices, now made at the first notice",
         {"floor+", floorPath, {QStringLiteral("--with-session-bus")}, {}}},
        {"image reader's plugin list (PNG pictures read by libpng)",
         {"floor+", floorPath, {QStringLiteral("--with-image-reader")}, {}}},
        {"SQLite library, now loaded when the history opens",
         {"floor+", floorPath, {QStringLiteral("--with-sqlite")}, {}}},
    };
    std::vector<Program*> programs{&vantor, &vantorFloor, &halcyra, &halcyraFloor, &halcyraBare};
    if (!xqfPath.isEmpty()) {
        programs.push_back(&xqf);
    }
    for (Saving& saving : savings) {
        programs.push_back(&saving.withIt);
    }
    for (Program* program : programs) {
        if (!QFileInfo(program->path).isExecutable()) {
            std::fprintf(stderr, "bench_display_startup: %s is not built\n",
                         qPrintable(program->path));
            return 1;
        }
        // One start first: the programs make their files, the system caches warm up.
        RunOnce(watch, *program);
    }
    for (int round = 0; round < kRounds; ++round) {
        if (!RunRound(watch, programs, round)) {
            return 1;
        }
    }
    Report("Vantor start-up, 20 stored servers", vantor, vantorFloor);
    if (xqfPath.isEmpty()) {
        std::printf("Vantor beside XQF: skipped (XQF is not installed; Debian package xqf)\n");
    } else {
        std::printf(
            "Vantor beside XQF 1.0.6, the desktop server browser (same run, median of %d)\n",
            kRounds);
        std::printf("  %-8s %7.1f ms [%5.1f ms]  %6.1f MB\n", vantor.label, MedianMs(vantor),
                    MedianCpuMs(vantor), MedianMb(vantor));
        std::printf("  %-8s %7.1f ms [%5.1f ms]  %6.1f MB\n", xqf.label, MedianMs(xqf),
                    MedianCpuMs(xqf), MedianMb(xqf));
        std::printf("  time ratio %.2fx (target <= 1.00x)\n", MedianMs(vantor) / MedianMs(xqf));
    }
    Report("Halcyra start-up (floor: a main window with a menu bar over a 300 x 415 picture)",
           halcyra, halcyraFloor);
    ReportReference("  for reference, the bare 300 x 434 picture window without a menu bar",
                    halcyraBare);
    std::printf(
        "Savings: what each piece would cost before the window shows (floor with it, "
        "minus the floor; median of %d)\n",
        kRounds);
    for (const Saving& saving : savings) {
        std::printf("  %+6.1f ms [%+5.1f ms]  %+5.1f MB  %s\n",
                    MedianMs(saving.withIt) - MedianMs(vantorFloor),
                    MedianCpuMs(saving.withIt) - MedianCpuMs(vantorFloor),
                    MedianMb(saving.withIt) - MedianMb(vantorFloor), saving.what);
    }
    return 0;
}
