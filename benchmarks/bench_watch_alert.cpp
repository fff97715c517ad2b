// The watch with "a game is on": 500 simulated servers (kv-gamesim, a process of its own, with its
// master server) found through the master, then watched by Vantor's session-side watch, headless,
// with the humans alert on. Prints the resident memory growth over 100 rounds, the CPU time per
// round and what it makes at the default 60 s interval, and the average CPU of this whole process
// over a run at 60 s, each beside its target.
//
// KV_BENCH_WATCH_SECONDS sets the length of the run at 60 s (default 120 s; 600 for ten minutes).

#include <sys/resource.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTcpServer>
#include <QTimer>
#include <cstdio>

#include "benchmarks/bench_resident.h"
#include "benchmarks/bench_watcher.h"
#include "monitor/find/server_finder.h"
#include "monitor/query/parallel_query.h"
#include "monitor/watch/watch_rounds.h"
#include "monitor/watch/watch_rules.h"
#include "monitor/watch/watch_settings.h"
#include "platform/clock.h"
#include "tools/simulator/game_server_simulator.h"

namespace {

constexpr int kServers = 500;
constexpr int kAlertHumans = 4;
constexpr int kMemoryRounds = 100;
constexpr int kWarmUpRounds = 10;
constexpr int kShortIntervalMs = 1000;
constexpr int kDefaultRunSeconds = 120;
// Bounds two waits separately: the wait for the simulator's master line and the wait for the
// finder.
constexpr int kWaitLimitMs = 30000;
constexpr double kTargetCpuPercent = 0.5;
constexpr double kTargetGrowthMb = 1.0;

// Port 0 lets the system pick a free local TCP port. The probe closes when it goes out of scope,
// leaving the port free for the child's master; 0 means listen failed.
quint16 FreeTcpPort() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// What the rules watch for in this benchmark.
const auto kSetUpRules = [](monitor::WatchRules& rules) { rules.SetGameOnHumans(kAlertHumans); };

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const int runSeconds = std::max(10, qEnvironmentVariableIsSet("KV_BENCH_WATCH_SECONDS")
                                            ? qEnvironmentVariableIntValue("KV_BENCH_WATCH_SECONDS")
                                            : kDefaultRunSeconds);
    quint16 base = 0;
    {
        // The in-process simulator finds a run of 500 free ports starting at base and releases
        // them at the end of this block, so the child process can bind the same run.
        gamesim::GameServerSimulator probe;
        if (!probe.StartOnFreePorts(QList<gamesim::SimServer>(kServers))) {
            std::printf("watch alert: no free run of %d ports\n", kServers);
            return 0;
        }
        base = probe.GamePort(0);
    }
    const quint16 masterPort = FreeTcpPort();
    // The child must outlive both runs: 100 rounds at up to 3 s each, the timed run, and 60 s
    // spare. With the default 120 s that is 480 s.
    const int lifetimeSeconds = kMemoryRounds * 3 + runSeconds + 60;
    QProcess simulator;
    simulator.start(
        QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/kv-gamesim"),
        {QStringLiteral("--servers"), QString::number(kServers), QStringLiteral("--base-port"),
         QString::number(base), QStringLiteral("--lifetime"), QString::number(lifetimeSeconds),
         QStringLiteral("--master"), QString::number(masterPort)});
    QElapsedTimer waited;
    waited.start();
    bool isReady = false;
    // Reads the child's output until a line starts with "master server at", the child exits, or 30
    // s pass; earlier lines are discarded.
    while (!isReady && simulator.state() != QProcess::NotRunning &&
           waited.elapsed() < kWaitLimitMs) {
        simulator.waitForReadyRead(100);
        while (simulator.canReadLine()) {
            isReady = isReady || simulator.readLine().startsWith("master server at");
        }
    }
    if (!isReady) {
        std::printf("watch alert: kv-gamesim could not start\n");
        return 0;
    }

    // The servers as the master lists them.
    QList<monitor::ServerEntry> servers;
    {
        // The server list comes through the master, as a search finds servers, rather than being
        // built from the known ports.
        monitor::ServerFinder finder(monitor::MakeParallelProber(monitor::kDefaultParallelQueries,
                                                                 monitor::kScanQueryTimeoutMs));
        QEventLoop loop;
        QObject::connect(&finder, &monitor::ServerFinder::Finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(kWaitLimitMs, &loop, &QEventLoop::quit);
        finder.Start({{QStringLiteral("127.0.0.1"), masterPort}});
        // Ends on Finished or after 30 s; either way, whatever servers had been found by then are
        // watched.
        loop.exec();
        for (int i = 0; i < finder.Servers().Count(); ++i) {
            servers.append(finder.Servers().Row(i).AsEntry());
        }
    }
    std::printf("watch with the humans alert (%d servers from the master, alert at %d humans):\n",
                int(servers.size()), kAlertHumans);

    {
        bench::Watcher watcher(servers, kSetUpRules);
        watcher.rounds.SetIntervalMs(kShortIntervalMs);
        QEventLoop loop;
        double residentAfterWarmUp = 0.0;
        double cpuAfterWarmUp = 0.0;
        // Round 10 sets the baseline for memory and CPU, so start-up allocations fall outside the
        // growth figure. Round 100 ends the loop with code 0.
        watcher.onRound = [&] {
            if (watcher.done == kWarmUpRounds) {
                residentAfterWarmUp = bench::ResidentMb();
                cpuAfterWarmUp = bench::CpuSeconds();
            }
            if (watcher.done == kMemoryRounds) {
                loop.quit();
            }
        };
        // The limit exits with 1, so a time-out can be told apart from the round-100 quit; it
        // allows three seconds per round.
        QTimer::singleShot(kMemoryRounds * kShortIntervalMs * 3, &loop, [&loop] { loop.exit(1); });
        watcher.rounds.Start();
        if (loop.exec() != 0) {
            std::printf("  100 rounds did not end in time (%d done)\n", watcher.done);
            return 0;
        }
        watcher.rounds.Stop();
        const double growthMb = bench::ResidentMb() - residentAfterWarmUp;
        // CPU over the 90 measured rounds, in milliseconds per round.
        const double cpuPerRoundMs =
            (bench::CpuSeconds() - cpuAfterWarmUp) * 1000.0 / (kMemoryRounds - kWarmUpRounds);
        std::printf("  (%d of %d answered in the last round, %d alerts)\n", watcher.answered,
                    int(servers.size()), watcher.notices);
        std::printf("  resident memory growth over rounds %d..%d: %.2f MB (target <= %.1f MB)\n",
                    kWarmUpRounds, kMemoryRounds, growthMb, kTargetGrowthMb);
        // Milliseconds per round over the interval in milliseconds, as a percentage, reduces to ms
        // ÷ (seconds × 10): 3 ms per round at 60 s is 0.0050 %.
        std::printf(
            "  CPU per round: %.2f ms, at the %d s interval %.4f %% of one core (target <= "
            "%.1f %%)\n",
            cpuPerRoundMs, monitor::kWatchIntervalDefaultSeconds,
            cpuPerRoundMs / (monitor::kWatchIntervalDefaultSeconds * 10.0), kTargetCpuPercent);
    }

    {
        bench::Watcher watcher(servers, kSetUpRules);
        watcher.rounds.SetIntervalMs(monitor::kWatchIntervalDefaultSeconds * 1000);
        QEventLoop loop;
        // This run ends on the clock, not on a round count, so the idle waits between rounds fall
        // inside the average.
        QTimer::singleShot(runSeconds * 1000, &loop, &QEventLoop::quit);
        const double cpuBefore = bench::CpuSeconds();
        QElapsedTimer wall;
        wall.start();
        watcher.rounds.Start();
        loop.exec();
        watcher.rounds.Stop();
        const double wallSeconds = double(wall.elapsed()) / 1000.0;
        // Whole-process CPU seconds over wall seconds, in percent: 0.6 s over 120 s is 0.5000 %.
        std::printf(
            "  whole process over a measured run of %.0f s at the %d s interval (%d rounds): "
            "%.4f %% of one core (target <= %.1f %%)\n",
            wallSeconds, monitor::kWatchIntervalDefaultSeconds, watcher.done,
            (bench::CpuSeconds() - cpuBefore) * 100.0 / wallSeconds, kTargetCpuPercent);
    }
    // The child gets 5 s to end after terminate and is then killed.
    simulator.terminate();
    if (!simulator.waitForFinished(5000)) {
        simulator.kill();
        simulator.waitForFinished(2000);
    }
    return 0;
}
