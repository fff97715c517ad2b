// Vantor's start-up: from the program's start to its first shown main window with 20 stored
// servers (offscreen), and the resident memory afterwards. Prints figures beside the targets.
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "benchmarks/bench_game_folder.h"
#include "monitor/forms/main.h"
#include "monitor/settings/monitor_settings.h"
#include "platform/file_ops.h"

namespace {

// The targets are only printed beside the figures; missing one does not change the exit code.
constexpr double kTargetStartMs = 150.0;
constexpr double kTargetResidentMb = 60.0;
constexpr int kRepeats = 10;

// Counts nothing and shows nothing: a start-up without message boxes.
class SilentPrompter final : public platform::Prompter {
public:
    void Message(const QString&, const QString&, platform::PromptIcon,
                 platform::PromptOwner) override {}
    // Confirm always answers true, so any confirmation the window asks for goes ahead without
    // blocking start-up.
    bool Confirm(const QString&, const QString&, platform::PromptIcon) override { return true; }
    void Beep() override {}
};

// Creates and shows the main window; returns it once the platform has shown it (bounded).
std::unique_ptr<monitor::TfrmMain> ShowWindow(const QString& system, platform::Prompter& prompter) {
    monitor::MonitorServices services;
    services.monitorFolder = system;
    services.prompter = &prompter;
    auto window = std::make_unique<monitor::TfrmMain>(std::move(services));
    window->show();
    QElapsedTimer waited;
    waited.start();
    // Events are processed in 10 ms slices until the window has a platform handle that is exposed,
    // for at most 5 s. After that the window is returned whether shown or not.
    while (!(window->windowHandle() && window->windowHandle()->isExposed()) &&
           waited.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // One more pass handles the events the exposure queued.
    QCoreApplication::processEvents();
    return window;
}

double ResidentMb() {
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QList<QByteArray> fields = statm.readAll().simplified().split(' ');
    if (fields.size() < 2) {
        return -1;
    }
    // The second statm field is the count of resident pages: 10000 pages of 4096 bytes give 39.1
    // MB. -1 marks an unreadable or short file.
    return fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
    // Started before the QApplication, so the first figure includes application and game-folder
    // set-up.
    QElapsedTimer sinceStart;
    sinceStart.start();
    // The offscreen platform is chosen only when none is set, so a run can still ask for another.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName("Vantor");

    QTemporaryDir game;
    const QString system = game.path() + "/System/";
    if (!game.isValid() || !QDir().mkpath(system) || !bench::WriteStartupGameFolder(system)) {
        std::fprintf(stderr, "bench_startup: cannot make the game folder\n");
        return 1;
    }
    SilentPrompter prompter;

    const double setUpMs = double(sinceStart.nsecsElapsed()) / 1e6;
    std::unique_ptr<monitor::TfrmMain> first = ShowWindow(system, prompter);
    const double firstShownMs = double(sinceStart.nsecsElapsed()) / 1e6;
    // Read while the first window still exists.
    const double residentMb = ResidentMb();
    // Without exactly kServerCapacity rows the stored servers did not load as expected, so no
    // figures are printed and the exit code is 1.
    if (first->RowCount() != monitor::kServerCapacity) {
        std::fprintf(stderr, "bench_startup: expected %d rows, got %d\n", monitor::kServerCapacity,
                     first->RowCount());
        return 1;
    }
    // The first window is destroyed before the repeats, so each repeat builds its window alone.
    first.reset();

    // Window creation alone, repeated, for a steadier figure.
    std::vector<double> windowMs;
    for (int i = 0; i < kRepeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        // Each window is destroyed at the end of its iteration, after its time has been taken.
        std::unique_ptr<monitor::TfrmMain> window = ShowWindow(system, prompter);
        windowMs.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(windowMs.begin(), windowMs.end());

    std::printf("Vantor start-up, 20 stored servers, offscreen\n");
    std::printf(
        "  program start to first shown window: %7.1f ms  (target <= %.0f ms; of which "
        "application set-up %.1f ms)\n",
        firstShownMs, kTargetStartMs, setUpMs);
    // Index size/2 of the ten sorted times is the sixth value, the upper median.
    std::printf("  main window alone, median of %d:      %7.1f ms\n", kRepeats,
                windowMs[windowMs.size() / 2]);
    std::printf("  resident memory after the first window: %5.1f MB  (target <= %.0f MB)\n",
                residentMb, kTargetResidentMb);
    return 0;
}
