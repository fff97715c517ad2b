// Start-up of Vantor and Halcyra on a real X display, each beside a floor program of its shape
// built here: the time from exec to the first window being mapped and the resident memory one
// second later, median of 7, started in turns in the same run. Prints figures beside targets.
//
// Needs DISPLAY (scripts/bench.sh starts Xvfb when there is none); without one it prints a
// line saying so and ends.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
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

constexpr int kRounds = 7;
constexpr int kMapLimitMs = 15000;
constexpr double kTargetTimeRatio = 1.15;
constexpr double kTargetExtraMb = 2.0;

struct Sample {
    double mappedMs = -1;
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

void Report(const char* title, Program& program, Program& floor) {
    std::vector<double> programMs, programMb, floorMs, floorMb;
    for (const Sample& s : program.samples) {
        programMs.push_back(s.mappedMs);
        programMb.push_back(s.residentMb);
    }
    for (const Sample& s : floor.samples) {
        floorMs.push_back(s.mappedMs);
        floorMb.push_back(s.residentMb);
    }
    const double pMs = Median(programMs), fMs = Median(floorMs);
    const double pMb = Median(programMb), fMb = Median(floorMb);
    std::printf("%s (real display, median of %d, exec to window mapped; resident 1 s later)\n",
                title, kRounds);
    std::printf("  %-8s %7.1f ms  %6.1f MB\n", program.label, pMs, pMb);
    std::printf("  %-8s %7.1f ms  %6.1f MB\n", floor.label, fMs, fMb);
    std::printf("  time ratio %.2fx (target <= %.2fx)   memory %+.1f MB (target <= +%.1f MB)\n",
                pMs / fMs, kTargetTimeRatio, pMb - fMb, kTargetExtraMb);
}

void ReportReference(const char* title, const Program& program) {
    std::vector<double> ms, mb;
    for (const Sample& s : program.samples) {
        ms.push_back(s.mappedMs);
        mb.push_back(s.residentMb);
    }
    std::printf("%s:\n  %-8s %7.1f ms  %6.1f MB\n", title, program.label, Median(ms), Median(mb));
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

    const QStringList onFolder{QStringLiteral("--system-folder"), system};
    Program vantor{"Vantor", build + QStringLiteral("/monitor/Vantor"), onFolder, {}};
    Program vantorFloor{"floor", here + QStringLiteral("/floor_vantor"), {}, {}};
    Program halcyra{"Halcyra", build + QStringLiteral("/launcher/Halcyra"), onFolder, {}};
    Program halcyraFloor{"floor", here + QStringLiteral("/floor_halcyra"), {}, {}};
    // A reference, not a floor: the bare picture window without Halcyra's menu bar.
    Program halcyraBare{
        "picture", here + QStringLiteral("/floor_halcyra"), {QStringLiteral("--picture-only")}, {}};
    Program* all[] = {&vantor, &vantorFloor, &halcyra, &halcyraFloor, &halcyraBare};
    for (Program* program : all) {
        if (!QFileInfo(program->path).isExecutable()) {
            std::fprintf(stderr, "bench_display_startup: %s is not built\n",
                         qPrintable(program->path));
            return 1;
        }
        // One start first: the programs make their files, the system caches warm up.
        RunOnce(watch, *program);
    }
    for (int round = 0; round < kRounds; ++round) {
        // Each program and its floor in turn, the order swapped every round.
        for (int pair = 0; pair < 2; ++pair) {
            Program* first = all[pair * 2 + (round % 2)];
            Program* second = all[pair * 2 + 1 - (round % 2)];
            for (Program* program : {first, second}) {
                const Sample sample = RunOnce(watch, *program);
                if (sample.mappedMs < 0) {
                    std::fprintf(stderr, "bench_display_startup: %s showed no window\n",
                                 program->label);
                    return 1;
                }
                program->samples.push_back(sample);
            }
        }
        const Sample bare = RunOnce(watch, halcyraBare);
        if (bare.mappedMs >= 0) {
            halcyraBare.samples.push_back(bare);
        }
    }
    Report("Vantor start-up, 20 stored servers", vantor, vantorFloor);
    Report("Halcyra start-up (floor: a main window with a menu bar over a 300 x 415 picture)",
           halcyra, halcyraFloor);
    ReportReference("  for reference, the bare 300 x 434 picture window without a menu bar",
                    halcyraBare);
    return 0;
}
