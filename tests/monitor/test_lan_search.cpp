// The local-network search against simulated beacons. Every query goes to 127.0.0.1 only: the
// targets are given to the search, so no test ever broadcasts.

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

#include "monitor/find/lan_search.h"
#include "monitor/find/server_finder.h"
#include "monitor/find/server_source.h"
#include "monitor/query/parallel_query.h"
#include "tools/simulator/beacon_simulator.h"
#include "tools/simulator/game_server_simulator.h"

using monitor::LanSearch;
using monitor::LanSearchTargets;
using monitor::LanServer;

namespace {

// The reply window that most tests here give the search. It is kept short so that each test
// finishes quickly; the silent-beacon test uses the real monitor::kLanWindowMs instead, because
// there the window's own length is what gets measured.
constexpr int kShortWindowMs = 400;

// Targets that hold only the loopback address, so every query stays on this machine. The callers
// supply the beacon ports, which are the simulators' free ports.
LanSearchTargets Loopback(const QList<quint16>& ports, int windowMs = kShortWindowMs) {
    LanSearchTargets targets;
    targets.addresses = {QStringLiteral("127.0.0.1")};
    targets.ports = ports;
    targets.windowMs = windowMs;
    return targets;
}

}  // namespace

class TestLanSearch : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs one raw beacon datagram with the query port that ParseBeaconReply should find
    // in it. A 0 in the queryPort column means the parser returned no value at all, because
    // beaconReplies folds that case into 0 with value_or.
    void beaconReplies_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("queryPort");  // 0: ignored

        QTest::newRow("the game's reply") << QByteArray("ut 7778") << 7778;
        QTest::newRow("letters in any case") << QByteArray("UT 7778") << 7778;
        QTest::newRow("whatever follows the number") << QByteArray("Ut 7790 \\hostname\\x") << 7790;
        // The explicit length of 8 keeps the trailing NUL in the array; without it the constructor
        // would stop at the NUL and the case would test nothing.
        QTest::newRow("a trailing NUL") << QByteArray("ut 7778\0", 8) << 7778;
        QTest::newRow("highest port") << QByteArray("ut 65535") << 65535;
        QTest::newRow("port above 65535") << QByteArray("ut 65536") << 0;
        QTest::newRow("six digits") << QByteArray("ut 077780") << 0;
        QTest::newRow("port 0") << QByteArray("ut 0") << 0;
        // A query port of 1 is rejected because the server's game port is the query port minus
        // one. twoServersFound shows this: the reply "ut 7778" yields the game port 7777, so port
        // 1 would give a game port of 0.
        QTest::newRow("port 1 leaves no game port") << QByteArray("ut 1") << 0;
        QTest::newRow("negative") << QByteArray("ut -7778") << 0;
        QTest::newRow("no number") << QByteArray("ut ") << 0;
        QTest::newRow("another product") << QByteArray("unreal 7778") << 0;
        QTest::newRow("no blank") << QByteArray("ut7778") << 0;
        QTest::newRow("leading blank") << QByteArray(" ut 7778") << 0;
        QTest::newRow("the query itself") << QByteArray("REPORTQUERY") << 0;
    }

    // value_or(0) lets a single int column cover both the accepted replies and the rejected ones.
    void beaconReplies() {
        QFETCH(QByteArray, reply);
        QFETCH(int, queryPort);
        QCOMPARE(monitor::ParseBeaconReply(reply).value_or(0), queryPort);
    }

    // Two beacons: one answers twice for the same server, the other announces a second server
    // and adds a bad port and garbage, which are ignored. Each beacon port is asked once.
    void twoServersFound() {
        // The first beacon repeats the same server. It is counted once and not as ignored, since
        // the ignored count comes to exactly 2: "ut 70000" and "hello". The servers found are the
        // announced ports minus one: 7778 becomes 7777 and 7790 becomes 7789.
        gamesim::BeaconSimulator first;
        gamesim::BeaconSimulator second;
        first.SetReplies({"ut 7778", "UT 7778"});
        second.SetReplies({"ut 70000", "hello", "ut 7790"});
        // Start(0) leaves the choice of port to the system, and Port() reports the port that was
        // taken.
        QVERIFY(first.Start(0) && second.Start(0));

        LanSearch search;
        QSignalSpy finished(&search, &LanSearch::Finished);
        search.Start(Loopback({first.Port(), second.Port()}));
        // The search runs asynchronously: it is already running when Start returns, and its
        // results only come with Finished.
        QVERIFY(search.IsRunning());
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(search.Servers(), QList<LanServer>({{"127.0.0.1", 7777}, {"127.0.0.1", 7789}}));
        QCOMPARE(search.IgnoredReplies(), 2);
        QCOMPARE(first.QueryCount(), 1);
        QCOMPARE(second.QueryCount(), 1);
        QVERIFY(search.Problems().isEmpty());
    }

    // Replies from a port that was not asked, or (when given addresses were asked) from an
    // address that was not, are anybody's datagrams and never become servers.
    void repliesOnlyFromTheAskedBeacons_data() {
        QTest::addColumn<bool>("acceptsOtherAddresses");
        QTest::addColumn<QList<LanServer>>("servers");
        QTest::newRow("given addresses: only their replies")
            << false << QList<LanServer>{{"127.0.0.1", 7000}};
        QTest::newRow("broadcast: any address, but only from a beacon port")
            << true << QList<LanServer>{{"127.0.0.1", 7000}, {"127.0.0.2", 7001}};
    }

    void repliesOnlyFromTheAskedBeacons() {
        QFETCH(bool, acceptsOtherAddresses);
        QFETCH(QList<LanServer>, servers);
        gamesim::BeaconSimulator asked;
        gamesim::BeaconSimulator otherAddress;
        gamesim::BeaconSimulator otherPort;
        asked.SetReplies({"ut 7001"});
        otherAddress.SetReplies({"ut 7002"});
        otherPort.SetReplies({"ut 7003"});
        QVERIFY(asked.Start(0) && otherPort.SetReplySource("127.0.0.1", 0) && otherPort.Start(0));
        // The same port at another loopback address: a server answering a broadcast.
        QVERIFY(otherAddress.Start(0));
        // The first Start(0) only finds a free port. The beacon is then restarted on that same
        // port, with its replies now sent from 127.0.0.2.
        const quint16 port = otherAddress.Port();
        QVERIFY(otherAddress.SetReplySource("127.0.0.2", port));
        QString error;
        QVERIFY2(otherAddress.Start(port, &error), qPrintable(error));
        QCOMPARE(otherAddress.ReplyPort(), port);
        QVERIFY(otherPort.ReplyPort() != otherPort.Port());

        LanSearchTargets targets = Loopback({asked.Port(), otherAddress.Port(), otherPort.Port()});
        targets.acceptsOtherAddresses = acceptsOtherAddresses;
        LanSearch search;
        QSignalSpy finished(&search, &LanSearch::Finished);
        search.Start(targets);
        QVERIFY(finished.wait(5000));
        QCOMPARE(asked.QueryCount() + otherAddress.QueryCount() + otherPort.QueryCount(), 3);
        QCOMPARE(search.Servers(), servers);
        QCOMPARE(search.IgnoredReplies(), 3 - servers.size());
    }

    // A beacon that never answers costs the window and no more.
    void silentBeaconCostsOnlyTheWindow() {
        // A silent beacon holds the search for the whole real window. The elapsed time has to stay
        // under the window plus 1500 ms, which shows that the search ends when the window closes
        // and does not wait for an answer that never comes.
        gamesim::BeaconSimulator silent;
        silent.SetSilent(true);
        QVERIFY(silent.Start(0));
        LanSearch search;
        QSignalSpy finished(&search, &LanSearch::Finished);
        QElapsedTimer clock;
        clock.start();
        search.Start(Loopback({silent.Port()}, monitor::kLanWindowMs));
        QVERIFY(finished.wait(monitor::kLanWindowMs + 3000));
        QVERIFY2(clock.elapsed() < monitor::kLanWindowMs + 1500,
                 qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(silent.QueryCount(), 1);
        QVERIFY(search.Servers().isEmpty());
    }

    // Cancelling stops the search at once. Waiting 200 ms, four times the 50 ms window, then shows
    // that Finished is not emitted later either.
    void cancelledSearchTellsNothing() {
        LanSearch search;
        QSignalSpy finished(&search, &LanSearch::Finished);
        search.Start(Loopback({9}, 50));
        search.Cancel();
        QVERIFY(!search.IsRunning());
        QTest::qWait(200);
        QCOMPARE(finished.size(), 0);
    }

    // The game's own targets: the limited broadcast and every beacon port. (Only looked at,
    // never sent to.)
    void gameTargetsCoverEveryBeaconPort() {
        // These targets are only inspected and are never passed to Start. They cover ten beacon
        // ports, 8777 to 8786, and a 2000 ms window.
        const LanSearchTargets targets = monitor::LocalNetworkTargets();
        QVERIFY(targets.addresses.contains(QStringLiteral("255.255.255.255")));
        QCOMPARE(targets.ports,
                 QList<quint16>({8777, 8778, 8779, 8780, 8781, 8782, 8783, 8784, 8785, 8786}));
        QCOMPARE(targets.windowMs, 2000);
    }

    // The servers found on the local network go through the same finder and prober as the
    // masters' servers.
    void foundServersQueriedThroughTheFinder() {
        // Two simulated servers share one host name, and the beacon announces both of their query
        // ports. The finder takes them from a LanSource and probes each one, so every row holds
        // the game port (GamePort(i)) rather than the announced query port, and row i matches
        // simulator i.
        gamesim::GameServerSimulator simulator;
        gamesim::SimServer server;
        server.hostName = "LAN Party";
        QVERIFY(simulator.StartOnFreePorts({server, server}));
        gamesim::BeaconSimulator beacon;
        beacon.AnnounceQueryPorts({simulator.QueryPort(0), simulator.QueryPort(1)});
        QVERIFY(beacon.Start(0));

        monitor::ServerFinder finder(monitor::MakeParallelProber(8, 1000));
        QSignalSpy finished(&finder, &monitor::ServerFinder::Finished);
        finder.Start(std::make_unique<monitor::LanSource>(Loopback({beacon.Port()})));
        QVERIFY(finished.wait(5000));
        const monitor::FoundServers& rows = finder.Servers();
        QCOMPARE(rows.Count(), 2);
        QCOMPARE(rows.AnsweredCount(), 2);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(rows.Row(i).entry.address, QByteArray("127.0.0.1"));
            QCOMPARE(rows.Row(i).entry.port, QByteArray::number(simulator.GamePort(i)));
            QCOMPARE(rows.Row(i).entry.name, QByteArray("LAN Party"));
        }
        QVERIFY(finder.SourceLines().constFirst().startsWith("2 servers answered"));
    }
};

// A GUI-less main is enough here, because the sockets and the signal spies only need the core
// event loop.
QTEST_GUILESS_MAIN(TestLanSearch)
#include "test_lan_search.moc"
