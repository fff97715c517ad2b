// The watch's cost: 20 simulated servers (kv-gamesim, a process of its own) watched for 50
// friends by the watch's rounds and rules, as Vantor runs them, in this headless process.
// Prints the resident memory growth over 100 rounds at a 1 s interval, the CPU time per round,
// and the average CPU over a run at the default interval, each beside its target.
//
// KV_BENCH_WATCH_SECONDS sets the length of the run at the default interval (default 120 s;
// 600 for the full ten minutes).

#include <sys/resource.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "benchmarks/bench_resident.h"
#include "benchmarks/bench_simulator_process.h"
#include "benchmarks/bench_watcher.h"
#include "monitor/watch/watch_rounds.h"
#include "monitor/watch/watch_rules.h"
#include "monitor/watch/watch_settings.h"
#include "platform/clock.h"

namespace {

constexpr int kServers = 20;
constexpr int kFriends = 50;
constexpr int kMemoryRounds = 100;
constexpr int kWarmUpRounds = 10;
constexpr int kShortIntervalMs = 1000;
constexpr int kDefaultRunSeconds = 120;
constexpr double kTargetCpuPercent = 0.5;
constexpr double kTargetGrowthMb = 1.0;

// What the rules watch for in this benchmark.
const auto kSetUpRules = [](monitor::WatchRules& rules) {
    QStringList friends{QStringLiteral("Rook"), QStringLiteral("Vesper"),
                        QStringLiteral("Red Leader")};
    for (int i = int(friends.size()); i < kFriends; ++i) {
        friends << QStringLiteral("Friend %1").arg(i + 1);
    }
    rules.SetFriends(friends);
};

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const int runSeconds = std::max(10, qEnvironmentVariableIsSet("KV_BENCH_WATCH_SECONDS")
                                            ? qEnvironmentVariableIntValue("KV_BENCH_WATCH_SECONDS")
                                            : kDefaultRunSeconds);
    bench::SimulatorProcess simulator(kServers, 0, -1,
                                      kMemoryRounds * kShortIntervalMs / 1000 + runSeconds + 60);
    if (!simulator.IsReady()) {
        std::printf("watch: kv-gamesim could not start\n");
        return 0;
    }
    QList<monitor::ServerEntry> servers;
    for (int i = 0; i < kServers; ++i) {
        monitor::ServerEntry entry;
        entry.address = "127.0.0.1";
        entry.port = QByteArray::number(simulator.GamePort(i));
        servers.append(entry);
    }

    // 100 rounds at a 1 s interval: memory growth after the warm-up, CPU per round.
    {
        bench::Watcher watcher(servers, kSetUpRules);
        watcher.rounds.SetIntervalMs(kShortIntervalMs);
        QEventLoop loop;
        double residentAfterWarmUp = 0.0;
        double cpuAfterWarmUp = 0.0;
        QElapsedTimer wall;
        watcher.onRound = [&] {
            if (watcher.done == kWarmUpRounds) {
                residentAfterWarmUp = bench::ResidentMb();
                cpuAfterWarmUp = bench::CpuSeconds();
                wall.start();
            }
            if (watcher.done == kMemoryRounds) {
                loop.quit();
            }
        };
        QTimer::singleShot(kMemoryRounds * kShortIntervalMs * 3, &loop, [&loop] { loop.exit(1); });
        watcher.rounds.Start();
        if (loop.exec() != 0) {
            std::printf("watch: 100 rounds did not end in time (%d done)\n", watcher.done);
            return 0;
        }
        watcher.rounds.Stop();
        const double growthMb = bench::ResidentMb() - residentAfterWarmUp;
        const int measuredRounds = kMemoryRounds - kWarmUpRounds;
        const double cpuPerRoundMs =
            (bench::CpuSeconds() - cpuAfterWarmUp) * 1000.0 / measuredRounds;
        const double wallSeconds = double(wall.elapsed()) / 1000.0;
        std::printf(
            "watch, %d servers, %d friends (%d of %d answered in the last round, %d "
            "notices)\n",
            kServers, kFriends, watcher.answered, kServers, watcher.notices);
        std::printf(
            "  resident memory growth over rounds %d..%d at a 1 s interval: %.2f MB "
            "(target <= %.1f MB)\n",
            kWarmUpRounds, kMemoryRounds, growthMb, kTargetGrowthMb);
        std::printf(
            "  CPU per round: %.2f ms; at a 1 s interval %.2f %% of one core over %.0f s"
            " (60 times the default pace)\n",
            cpuPerRoundMs, cpuPerRoundMs * measuredRounds / (wallSeconds * 10.0), wallSeconds);
        std::printf(
            "  CPU per round at the default %d s interval: %.4f %% of one core (target "
            "<= %.1f %%)\n",
            monitor::kWatchIntervalDefaultSeconds,
            cpuPerRoundMs / (monitor::kWatchIntervalDefaultSeconds * 10.0), kTargetCpuPercent);
    }

    // A run at the default interval, idle waits included.
    {
        bench::Watcher watcher(servers, kSetUpRules);
        watcher.rounds.SetIntervalMs(monitor::kWatchIntervalDefaultSeconds * 1000);
        QEventLoop loop;
        QTimer::singleShot(runSeconds * 1000, &loop, &QEventLoop::quit);
        const double cpuBefore = bench::CpuSeconds();
        QElapsedTimer wall;
        wall.start();
        watcher.rounds.Start();
        loop.exec();
        watcher.rounds.Stop();
        const double cpuSeconds = bench::CpuSeconds() - cpuBefore;
        const double wallSeconds = double(wall.elapsed()) / 1000.0;
        std::printf(
            "  average CPU over a measured run of %.0f s at the %d s interval (%d rounds; "
            "the target names 10 minutes): %.4f %% of one core (target <= %.1f %%)\n",
            wallSeconds, monitor::kWatchIntervalDefaultSeconds, watcher.done,
            cpuSeconds * 100.0 / wallSeconds, kTargetCpuPercent);
    }
    return 0;
}
