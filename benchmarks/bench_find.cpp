// Finding servers: 1,000 simulated servers listed by two masters, the lists fetched and merged
// and every server queried on 127.0.0.1, timed from the start of the search to its end, with the
// growth of this process's resident memory. Prints the figures next to their targets.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTimer>
#include <cstdio>

#include "benchmarks/bench_resident.h"
#include "monitor/find/server_finder.h"
#include "monitor/query/parallel_query.h"
#include "tools/simulator/game_server_simulator.h"
#include "tools/simulator/master_simulator.h"

namespace {

// The servers and the first master run in a kv-gamesim process, and the second master runs in this
// process. A ServerFinder is then started on both masters, and the event loop runs until the
// finder emits Finished or a 30 s timer fires, whichever comes first. The elapsed time and the
// growth of resident memory over that span are printed. kv-gamesim is asked to stop at the end.
constexpr int kServers = 1000;
constexpr int kSecondMasterFrom = 400;  // the second master lists servers 400..999
constexpr double kTargetMs = 3000.0;
constexpr double kTargetRssGrowthMb = 20.0;
constexpr int kWaitLimitMs = 30000;

// Asks for port 0 so the system picks a free one, and returns it once the probe is gone. Returns 0
// if listening fails.
quint16 FreeTcpPort() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);

    // The servers and the first master in a process of their own, as real ones would be.
    quint16 base = 0;
    {
        // Used only to find a free run of consecutive ports. The block ends its life so the ports
        // are released before kv-gamesim binds the same run from base.
        gamesim::GameServerSimulator probe;
        if (!probe.StartOnFreePorts(QList<gamesim::SimServer>(kServers))) {
            std::printf("find servers: no free run of %d ports\n", kServers);
            return 0;
        }
        base = probe.GamePort(0);
    }
    const quint16 firstMasterPort = FreeTcpPort();
    QProcess simulator;
    simulator.start(
        QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/kv-gamesim"),
        {QStringLiteral("--servers"), QString::number(kServers), QStringLiteral("--base-port"),
         QString::number(base), QStringLiteral("--lifetime"), QStringLiteral("120"),
         QStringLiteral("--master"), QString::number(firstMasterPort)});
    QElapsedTimer waited;
    waited.start();
    bool isReady = false;
    // Stops on the ready line, on the process ending, or after kWaitLimitMs.
    while (!isReady && simulator.state() != QProcess::NotRunning &&
           waited.elapsed() < kWaitLimitMs) {
        simulator.waitForReadyRead(100);
        while (simulator.canReadLine()) {
            // Every buffered line is read each pass. Once the ready line is seen, isReady stays
            // true.
            isReady = isReady || simulator.readLine().startsWith("master server at");
        }
    }
    if (!isReady) {
        std::printf("find servers: kv-gamesim could not start\n");
        return 0;
    }

    gamesim::MasterSimulator second;
    QList<QByteArray> listed;
    for (int i = kSecondMasterFrom; i < kServers; ++i) {
        // The query port is taken as one above server i's game port, base + i. These 600 servers
        // are the ones the two lists share with the first master's.
        listed.append("127.0.0.1:" + QByteArray::number(base + i + 1));
    }
    second.SetListedServers(listed);
    // Matches kv-gamesim's --lifetime of 120 s, so neither master goes away during the search.
    second.SetLifetimeMs(120000);
    if (!second.Start(0)) {
        std::printf("find servers: the second master could not start\n");
        return 0;
    }

    // Taken before the finder and prober are made, so their allocations count in the growth.
    const double rssBeforeMb = bench::ResidentMb();
    monitor::ServerFinder finder(monitor::MakeParallelProber(monitor::kDefaultParallelQueries,
                                                             monitor::kScanQueryTimeoutMs));
    QEventLoop loop;
    QObject::connect(&finder, &monitor::ServerFinder::Finished, &loop, &QEventLoop::quit);
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    // If Finished never comes, the loop ends here and the printed time is about kWaitLimitMs.
    limit.start(kWaitLimitMs);
    QElapsedTimer elapsed;
    elapsed.start();
    finder.Start({{QStringLiteral("127.0.0.1"), firstMasterPort},
                  {QStringLiteral("127.0.0.1"), second.Port()}});
    loop.exec();
    const double ms = double(elapsed.elapsed());
    const double rssGrowthMb = bench::ResidentMb() - rssBeforeMb;

    std::printf("find servers (%d listed by two masters, merged, all queried):\n", kServers);
    std::printf("  %8.0f ms   target <= %.0f ms   (%d of %d servers answered)\n", ms, kTargetMs,
                finder.Servers().AnsweredCount(), finder.Servers().Count());
    std::printf("  %8.1f MB   resident memory growth, target <= %.0f MB\n", rssGrowthMb,
                kTargetRssGrowthMb);
    simulator.terminate();
    // Falls back to kill if SIGTERM does not end kv-gamesim within 5 s.
    if (!simulator.waitForFinished(5000)) {
        simulator.kill();
        simulator.waitForFinished(2000);
    }
    return 0;
}
