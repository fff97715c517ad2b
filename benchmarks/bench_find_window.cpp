// The Find Servers window on 5,000 simulated servers listed by two masters: from the window's
// first show to every server queried and its rows in the list, the longest the window's event
// loop went without turning (what a player feels as a frozen window), and the growth of this
// process's resident memory. Prints the figures next to their targets.

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "benchmarks/bench_resident.h"
#include "benchmarks/bench_simulator_process.h"
#include "monitor/forms/find.h"
#include "monitor/forms/main.h"
#include "platform/file_ops.h"
#include "platform/prompter.h"
#include "tools/simulator/master_simulator.h"

namespace {

constexpr int kProcesses = 5;
constexpr int kServersPerProcess = 1000;  // kv-gamesim serves at most 1,000
constexpr int kServers = kProcesses * kServersPerProcess;
constexpr int kFirstMasterEnd = 3000;     // the first master lists servers 0..2999
constexpr int kSecondMasterStart = 2000;  // the second 2000..4999: both list 1,000 of them
constexpr double kTargetMs = 3000.0;
constexpr double kTargetStallMs = 50.0;
constexpr double kTargetRssGrowthMb = 40.0;
constexpr int kWaitLimitMs = 60000;
constexpr int kTickMs = 5;

// Nobody answers boxes in a benchmark; none is expected.
class SilentPrompter final : public platform::Prompter {
public:
    void Message(const QString&, const QString& text, platform::PromptIcon,
                 platform::PromptOwner) override {
        std::printf("find window: unexpected message: %s\n", text.toLocal8Bit().constData());
    }
    bool Confirm(const QString&, const QString&, platform::PromptIcon) override { return false; }
    void Beep() override {}
};

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    std::vector<std::unique_ptr<bench::SimulatorProcess>> simulators;
    QList<QByteArray> queryAddresses;
    for (int p = 0; p < kProcesses; ++p) {
        simulators.push_back(std::make_unique<bench::SimulatorProcess>(kServersPerProcess, 0, -1));
        if (!simulators.back()->IsReady()) {
            std::printf("find window: kv-gamesim could not start %d servers\n", kServersPerProcess);
            return 0;
        }
        for (int i = 0; i < kServersPerProcess; ++i) {
            queryAddresses.append("127.0.0.1:" +
                                  QByteArray::number(simulators.back()->GamePort(i) + 1));
        }
    }
    gamesim::MasterSimulator first;
    first.SetListedServers(queryAddresses.mid(0, kFirstMasterEnd));
    gamesim::MasterSimulator second;
    second.SetListedServers(queryAddresses.mid(kSecondMasterStart));
    first.SetLifetimeMs(kWaitLimitMs * 2);
    second.SetLifetimeMs(kWaitLimitMs * 2);
    if (!first.Start(0) || !second.Start(0)) {
        std::printf("find window: the masters could not start\n");
        return 0;
    }

    const QByteArray masters =
        "[Launcher]\r\nMasterServers=127.0.0.1:" + QByteArray::number(first.Port()) +
        ",127.0.0.1:" + QByteArray::number(second.Port()) + "\r\n";
    QTemporaryDir game;
    const QString system = game.path() + QStringLiteral("/System/");
    if (!game.isValid() || !QDir().mkpath(system) ||
        !platform::WriteWholeFile(system + QStringLiteral("Vantor.ini"), "[Halcyra.Servers]\r\n") ||
        !platform::WriteWholeFile(system + QStringLiteral("HalcyraLauncher.ini"), masters)) {
        std::printf("find window: no game folder\n");
        return 0;
    }
    SilentPrompter prompter;
    monitor::MonitorServices services;
    services.monitorFolder = system;
    services.prompter = &prompter;
    monitor::TfrmMain main(std::move(services));
    main.show();
    QApplication::processEvents();

    // The longest gap between two turns of the event loop while the search runs.
    QElapsedTimer sinceTick;
    qint64 longestGapMs = 0;
    QTimer ticker;
    ticker.setInterval(kTickMs);
    QObject::connect(&ticker, &QTimer::timeout,
                     [&] { longestGapMs = std::max(longestGapMs, sinceTick.restart()); });

    const double rssBeforeMb = bench::ResidentMb();
    monitor::TfrmFind find(main.Session(), &main);
    QElapsedTimer elapsed;
    elapsed.start();
    sinceTick.start();
    ticker.start();
    // Every answered server shows, not only the mod's, so the list ends as long as the answers.
    find.findChild<QCheckBox*>(QStringLiteral("chkModOnly"))->setChecked(false);
    find.show();  // the first show starts the search
    while (elapsed.elapsed() < kWaitLimitMs &&
           (find.Finder().IsBusy() || find.Finder().Servers().Count() == 0)) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    // The list is redrawn on a short timer after the last answer: wait until it shows them all.
    const int answered = find.Finder().Servers().AnsweredCount();
    while (elapsed.elapsed() < kWaitLimitMs && find.List()->topLevelItemCount() < answered) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    const double ms = double(elapsed.elapsed());
    ticker.stop();
    const double rssGrowthMb = bench::ResidentMb() - rssBeforeMb;

    std::printf("find servers window (%d listed by two masters, merged, queried and shown):\n",
                kServers);
    std::printf("  %8.0f ms   target <= %.0f ms   (%d of %d answered, %d rows shown)\n", ms,
                kTargetMs, answered, find.Finder().Servers().Count(),
                find.List()->topLevelItemCount());
    std::printf("  %8lld ms   longest event-loop stall, target <= %.0f ms\n",
                static_cast<long long>(longestGapMs), kTargetStallMs);
    std::printf("  %8.1f MB   resident memory growth, target <= %.0f MB\n", rssGrowthMb,
                kTargetRssGrowthMb);
    return 0;
}
