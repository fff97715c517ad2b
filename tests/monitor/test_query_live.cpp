// The query cycle on the real UDP endpoint and timer against simulated game servers on
// 127.0.0.1. Every wait is bounded; ports are picked free so parallel runs do not collide.

#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include "fakes/scripted_endpoint.h"
#include "monitor/query/query_cycle.h"
#include "platform/clock.h"
#include "platform/udp_endpoint.h"
#include "tests/support/recording_query_owner.h"
#include "tools/simulator/game_server_simulator.h"

using namespace monitor;

// Runs the query cycle end to end over a real UDP endpoint and Qt timer against an in-process
// simulator of game servers, and also checks the simulator's scenario parsing, bind-address checks
// and command-line program. LiveRig starts the simulator, fills one ServerTable entry per
// simulated server with its loopback address and game port, and routes timer expiries into the
// cycle. Each test starts a refresh, ping or information query, then polls RecordingOwner's events
// and status until the expected value appears or the bounded wait runs out. Results are read back
// from the table entries and from the requests the simulator logged, and the metatype declaration
// lets TextEncoding serve as a QTest data column.
Q_DECLARE_METATYPE(gamesim::TextEncoding)

namespace {

// Upper bound for outcomes driven by replies; QTRY polls, so a passing test returns as soon as the
// value matches rather than after this time.
constexpr int kReplyWaitMs = 5000;
// Larger than the reply wait because the expected outcome only comes after the cycle gives up on a
// server that never answers.
constexpr int kScanTimeoutWaitMs = 10000;

using testsupport::RecordingOwner;

// Player i is named "<name> player i" and gets frags 3*i, ping 40+i and team i%2, so
// Server("Alpha", 3) yields pings 40, 41 and 42; later tests match slot contents against these
// values.
gamesim::SimServer Server(const QByteArray& name, int players = 2) {
    gamesim::SimServer server;
    server.hostName = name;
    for (int i = 0; i < players; ++i) {
        gamesim::SimPlayer player;
        player.name = name + " player " + QByteArray::number(i);
        player.frags = QByteArray::number(i * 3);
        player.ping = 40 + i;
        player.team = QByteArray::number(i % 2);
        server.players << player;
    }
    return server;
}

// Counts notifications, to check what the cycle relies on: ready and closed arrive before Open
// and Close return.
struct CountingListener final : platform::UdpEndpointListener {
    // Each handler only counts, so the contract test can compare exact numbers of notifications
    // after each call.
    void EndpointReady() override { ++ready; }
    void EndpointDataAvailable() override { ++data; }
    void EndpointClosed() override { ++closed; }
    void EndpointError(const QString&) override { ++errors; }
    int ready = 0;
    int data = 0;
    int closed = 0;
    int errors = 0;
};

// Members are built in declaration order, so simulator, table, endpoint, timer, clock and owner
// all exist before cycle receives references to them; moving cycle above any of them would hand it
// unconstructed objects.
struct LiveRig {
    explicit LiveRig(const QList<gamesim::SimServer>& servers)
        : endpoint(platform::MakeUdpEndpoint()),
          timer(platform::MakeQtTimer()),
          cycle(table, *endpoint, *timer, clock, owner) {
        // Every expiry of the Qt timer is forwarded to the cycle, which is how its time-outs
        // advance in these live tests.
        timer->SetHandler([this] { cycle.TimerFired(); });
        // A minute outlasts every wait here, while still letting the simulator end by itself, as
        // simulatorStopsAfterLifetime shows.
        simulator.SetLifetimeMs(60000);
        QString error;
        // Tests check isStarted first, so a failed start fails at once instead of showing up later
        // as a reply time-out; the reason goes to the log.
        isStarted = simulator.StartOnFreePorts(servers, &error);
        if (!isStarted) {
            qWarning("%s", qPrintable(error));
        }
        // Entry i corresponds to simulated server i; the port is stored as text, and the name
        // "Unknown" is the baseline tests use to show that no reply was applied.
        for (int i = 0; i < simulator.ServerCount(); ++i) {
            ServerEntry& entry = table.entries[size_t(i)];
            entry.address = "127.0.0.1";
            entry.port = QByteArray::number(simulator.GamePort(i));
            entry.name = "Unknown";
        }
        // The count is set only after the entries are filled, so the table never counts an entry
        // without an address.
        table.count = simulator.ServerCount();
    }

    gamesim::GameServerSimulator simulator;
    bool isStarted = false;
    ServerTable table;
    std::unique_ptr<platform::UdpEndpoint> endpoint;
    std::unique_ptr<platform::Timer> timer;
    platform::SystemClock clock;
    RecordingOwner owner;
    QueryCycle cycle;
};

}  // namespace

class TestQueryLive : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A mod server filling its places with bots, its reply cut into several datagrams: sent
    // last-first it shows what it shows in order; an old server answering no property keeps
    // the counts the players list gives and is no slower.
    void botsSpectatorsAndReplyOrder_data() {
        // isReversed makes the simulator send the reply's datagrams last-first; isOld makes it
        // ignore the properties request.
        QTest::addColumn<bool>("isReversed");
        QTest::addColumn<bool>("isOld");
        QTest::newRow("in order") << false << false;
        QTest::newRow("last datagram first") << true << false;
        QTest::newRow("old server, last datagram first") << true << true;
    }

    // Players 0 and 1 stay human and players 2 to 7 become bots, giving the two humans and six
    // bots expected below.
    void botsSpectatorsAndReplyOrder() {
        QFETCH(bool, isReversed);
        QFETCH(bool, isOld);
        gamesim::SimServer server = Server("Bot Pit", 8);
        for (int i = 2; i < 8; ++i) {
            server.players[i].isBot = true;
        }
        server.spectators = 1;
        server.maxSpectators = 4;
        server.remainingTimeSeconds = 754;
        // The status reply is split at 300 bytes; the check below requires at least three
        // datagrams, so reversing their order actually reorders something.
        server.datagramBytes = 300;  // the status reply takes several datagrams
        server.reversesDatagrams = isReversed;
        server.answersProperties = !isOld;
        QVERIFY(gamesim::GameServerSimulator::StatusReply(server, 7777, 1).size() >= 3);
        LiveRig rig({server});
        QVERIFY(rig.isStarted);
        // Timing starts before the refresh, so the one-second bound covers sending, reassembly and
        // parsing of the whole exchange.
        QElapsedTimer elapsed;
        elapsed.start();
        QVERIFY(rig.cycle.StartFullRefresh(0));
        QTRY_COMPARE_WITH_TIMEOUT(rig.owner.ended, QStringList{"0 completed"}, kReplyWaitMs);
        QVERIFY(elapsed.elapsed() < 1000);  // nothing waited for a time-out
        const ServerEntry& entry = rig.table.entries[0];
        QCOMPARE(entry.name, QByteArray("Bot Pit"));
        // Neither the map nor the maximum of 16 is set by this test, so both come from the
        // simulator's defaults.
        QCOMPARE(entry.map, QByteArray("DM-Deck16]["));
        QCOMPARE(entry.players, QByteArray(" 8/16"));
        // The players list is read whole in any order, so it tells humans and bots, an old
        // server's included.
        QCOMPARE(entry.match.humans, std::optional<int>(2));
        QCOMPARE(entry.match.bots, std::optional<int>(6));
        // With no properties answer, spectators, maximum spectators and time left stay empty, so
        // these fields come only from that answer.
        QCOMPARE(entry.match.spectators, isOld ? std::nullopt : std::optional<int>(1));
        QCOMPARE(entry.match.maxSpectators, isOld ? std::nullopt : std::optional<int>(4));
        QCOMPARE(entry.match.timeLeftSeconds, isOld ? std::nullopt : std::optional<int>(754));
    }

    void fullRefreshAtQueryPort() {
        LiveRig rig({Server("Alpha", 3)});
        QVERIFY(rig.isStarted);
        QVERIFY(rig.cycle.StartFullRefresh(0));
        // Each completed refresh produces a row event and then a players event, in that order.
        QTRY_COMPARE_WITH_TIMEOUT(rig.owner.events, (QStringList{"row 0", "players 0"}),
                                  kReplyWaitMs);
        // the requests reached the server's query port, game port + 1
        QCOMPARE(rig.simulator.QueryPort(0), quint16(rig.table.entries[0].port.toInt() + 1));
        // The simulator logs each request in the order it arrived: echo, status, properties, then
        // players.
        QCOMPARE(rig.simulator.Requests(0),
                 (QList<QByteArray>{"\\echo\\Vermix", "\\status\\",
                                    kPropertiesRequest.toByteArray(), "\\players\\"}));
        const ServerEntry& entry = rig.table.entries[0];
        QCOMPARE(entry.name, QByteArray("Alpha"));
        QCOMPARE(entry.players, QByteArray(" 3/16"));
        QCOMPARE(entry.gameType, QByteArray("ZRDMGame"));
        QCOMPARE(entry.password, QByteArray("False"));
        // 9999 is the ping text left when a server does not answer (see the silent-server tests),
        // so any other value means a measured reply.
        QVERIFY(entry.ping != "9999");
        // Slot 0 holds the last player in the simulator's list and slot 2 the first; the ping "
        // 42" of player 2 comes back padded to three characters.
        QCOMPARE(entry.slots[0].name, QByteArray("Alpha player 2"));
        QCOMPARE(entry.slots[0].ping, QByteArray(" 42"));
        QCOMPARE(entry.slots[2].name, QByteArray("Alpha player 0"));
        // Three players fill slots 0 to 2, so slot 3 must be empty.
        QVERIFY(entry.slots[3].IsEmpty());
        QCOMPARE(rig.owner.status, QStringLiteral("Connected to 127.0.0.1"));
    }

    void pingMeasuresReplyDelay() {
        gamesim::SimServer slow = Server("Slow");
        // A 40 ms reply delay gives a lower bound for the measured ping; the check below allows 5
        // ms of slack.
        slow.replyDelayMs = 40;
        LiveRig rig({slow});
        QVERIFY(rig.isStarted);
        // A planted slot name and the untouched "Unknown" host name show that a ping neither reads
        // players nor status.
        rig.table.entries[0].slots[0].name = "Untouched";
        QVERIFY(rig.cycle.StartPing(0));
        QTRY_COMPARE_WITH_TIMEOUT(rig.owner.events, QStringList{"row 0"}, kReplyWaitMs);
        const int pingMs = rig.table.entries[0].ping.toInt();
        // On failure the actual ping text is printed.
        QVERIFY2(pingMs >= 35, rig.table.entries[0].ping.constData());
        QCOMPARE(rig.table.entries[0].slots[0].name, QByteArray("Untouched"));
        QCOMPARE(rig.table.entries[0].name, QByteArray("Unknown"));
    }

    void silentServerInScanTimesOut() {
        gamesim::SimServer silent = Server("Silent");
        silent.isSilent = true;
        LiveRig rig({silent});
        QVERIFY(rig.isStarted);
        // In scan mode a server that does not answer ends with a "scan next" event rather than a
        // stalled cycle.
        rig.cycle.SetScanMode(true);
        QVERIFY(rig.cycle.StartFullRefresh(0));
        QTRY_COMPARE_WITH_TIMEOUT(rig.owner.events, QStringList{"scan next"}, kScanTimeoutWaitMs);
        QCOMPARE(rig.owner.status, QStringLiteral("Could not connect to 127.0.0.1"));
        QCOMPARE(rig.table.entries[0].ping, QByteArray("9999"));
        // Only the echo was sent: with no echo answer the cycle never goes on to status.
        QCOMPARE(rig.simulator.Requests(0), QList<QByteArray>{"\\echo\\Vermix"});
    }

    void newRefreshAbandonsWaitingOneSilently() {
        gamesim::SimServer slow = Server("Slow");
        // The 300 ms delay keeps server 0's echo reply still pending when the second refresh
        // replaces the first.
        slow.replyDelayMs = 300;
        LiveRig rig({slow, Server("Quick")});
        QVERIFY(rig.isStarted);
        QVERIFY(rig.cycle.StartFullRefresh(0));
        QVERIFY(rig.cycle.StartFullRefresh(1));
        QTRY_COMPARE_WITH_TIMEOUT(rig.owner.events, (QStringList{"row 1", "players 1"}),
                                  kReplyWaitMs);
        // let the abandoned server's late echo reply arrive: nothing reads it
        QTest::qWait(500);
        // Entry 0 keeps the unreachable ping and no name, and its late reply adds no event.
        QCOMPARE(rig.table.entries[0].ping, QByteArray("9999"));
        QCOMPARE(rig.table.entries[0].name, QByteArray("Unknown"));
        QCOMPARE(rig.owner.events, (QStringList{"row 1", "players 1"}));
        // The whole status history is joined, so a failure message shown briefly and then
        // overwritten would also be caught.
        QVERIFY(!rig.owner.statusHistory.join(QLatin1Char('|')).contains("Could not"));
    }

    void threePlayerDatagramsShowPlayersOnce() {
        gamesim::SimServer crowded = Server("Crowded", 12);
        // 400-byte datagrams split twelve players into three datagrams, which the next line
        // asserts, so this test really covers a players list spread over several datagrams.
        crowded.datagramBytes = 400;
        QCOMPARE(gamesim::GameServerSimulator::PlayersReply(crowded, 1).size(), 3);
        LiveRig rig({crowded});
        QVERIFY(rig.isStarted);
        QVERIFY(rig.cycle.StartFullRefresh(0));
        QTRY_COMPARE_WITH_TIMEOUT(rig.owner.events, (QStringList{"row 0", "players 0"}),
                                  kReplyWaitMs);
        const PlayerSlots& slots = rig.table.entries[0].slots;
        for (int i = 0; i < 12; ++i) {
            // Slot i holds player 11-i, e.g. slot 0 is "Crowded player 11"; a player counted twice
            // would push a name into slot 12.
            QCOMPARE(slots[size_t(i)].name, "Crowded player " + QByteArray::number(11 - i));
        }
        QVERIFY(slots[12].IsEmpty());
    }

    // Replies count only from the queried address and its query port: a server answering from
    // elsewhere stays silent, and a forger's datagrams ahead of the real replies change nothing.
    void repliesCountOnlyFromTheQueryPort_data() {
        QTest::addColumn<int>("how");
        QTest::addColumn<bool>("isAnswered");
        QTest::newRow("from another address") << 0 << false;
        QTest::newRow("from another port") << 1 << false;
        QTest::newRow("forged replies first") << 2 << true;
    }
    void repliesCountOnlyFromTheQueryPort() {
        QFETCH(int, how);
        QFETCH(bool, isAnswered);
        gamesim::SimServer server = Server("Genuine");
        server.answerFromAddress = how == 0 ? QStringLiteral("127.0.0.2") : QString();
        server.answersFromOtherPort = how == 1;
        server.sendsForgeryFirst = how == 2;
        LiveRig rig({server});
        QVERIFY(rig.isStarted);
        // A 300 ms time-out lets the unanswered rows fail well inside kReplyWaitMs.
        rig.cycle.SetTimeoutOverrideMs(300);
        QVERIFY(rig.cycle.StartFullRefresh(0));
        if (isAnswered) {
            QTRY_COMPARE_WITH_TIMEOUT(rig.owner.events, (QStringList{"row 0", "players 0"}),
                                      kReplyWaitMs);
            QCOMPARE(rig.table.entries[0].name, QByteArray("Genuine"));
            // With two players, slot 0 holds "Genuine player 1", so the forged datagrams did not
            // displace the real players list.
            QCOMPARE(rig.table.entries[0].slots[0].name, QByteArray("Genuine player 1"));
            QVERIFY(rig.table.entries[0].ping != "9999");
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(
                rig.owner.status, QStringLiteral("Could not connect to 127.0.0.1"), kReplyWaitMs);
            QCOMPARE(rig.table.entries[0].ping, QByteArray("9999"));
            QCOMPARE(rig.table.entries[0].name, QByteArray("Unknown"));
            QVERIFY(rig.owner.events.isEmpty());
            // The reply from the wrong source never counted as an echo answer, so status was never
            // requested.
            QCOMPARE(rig.simulator.Requests(0), QList<QByteArray>{"\\echo\\Vermix"});
        }
    }

    void informationQueryChangesNoRow() {
        LiveRig rig({Server("Info")});
        QVERIFY(rig.isStarted);
        // An information query sends only status and keeps the raw answer in CapturedReply instead
        // of raising owner events.
        QVERIFY(rig.cycle.StartInformation(0));
        QTRY_VERIFY_WITH_TIMEOUT(rig.cycle.CapturedReply().startsWith("\\gamename\\ut"),
                                 kReplyWaitMs);
        // The test expects exactly 2000 captured bytes from the simulator's reply.
        QCOMPARE(rig.cycle.CapturedReply().size(), 2000);
        QCOMPARE(rig.table.entries[0].name, QByteArray("Info"));
        QVERIFY(rig.owner.events.isEmpty());
        QCOMPARE(rig.simulator.Requests(0), QList<QByteArray>{"\\status\\"});
    }

    // The scripted endpoint keeps the contract of the real one.
    void endpointContract_data() {
        QTest::addColumn<bool>("isReal");
        QTest::newRow("real") << true;
        QTest::newRow("scripted") << false;
    }
    void endpointContract() {
        QFETCH(bool, isReal);
        std::unique_ptr<platform::UdpEndpoint> endpoint =
            isReal ? platform::MakeUdpEndpoint()
                   : std::make_unique<testsupport::ScriptedEndpoint>();
        CountingListener listener;
        endpoint->SetListener(&listener);
        // Before Open, Send fails and Close raises no closed notification.
        QVERIFY(!endpoint->IsOpen());
        QVERIFY(!endpoint->Send("\\status\\"));
        endpoint->Close();
        QCOMPARE(listener.closed, 0);

        endpoint->Open(QStringLiteral("127.0.0.1"), 9);
        QCOMPARE(listener.ready, 1);
        QVERIFY(endpoint->IsOpen());
        char area[16];
        QString source;
        quint16 port = 0;
        // With nothing received, Receive returns -1 and leaves no data notification.
        QCOMPARE(endpoint->Receive(area, sizeof area, &source, &port), qint64(-1));

        endpoint->Close();
        QCOMPARE(listener.closed, 1);
        QVERIFY(!endpoint->IsOpen());
        // A second Close on a closed endpoint must not notify again.
        endpoint->Close();
        QCOMPARE(listener.closed, 1);
        QCOMPARE(listener.data, 0);
        // The listener is declared after the endpoint and so is destroyed first; clearing it keeps
        // the endpoint from holding a pointer to a destroyed listener.
        endpoint->SetListener(nullptr);
    }

    // The simulator itself: loopback only, scenario files, and it ends by itself.
    void simulatorBindsLoopbackOnly_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("isAccepted");
        QTest::newRow("127.0.0.1") << "127.0.0.1" << true;
        QTest::newRow("127.0.0.2") << "127.0.0.2" << true;
        QTest::newRow("any address") << "0.0.0.0" << false;
        QTest::newRow("private network") << "192.168.1.10" << false;
        QTest::newRow("IPv6 loopback") << "::1" << false;
        QTest::newRow("not an address") << "localhost" << false;
    }
    // SetBindAddress accepts only the IPv4 loopback addresses in the rows and rejects the
    // wildcard, a private address, IPv6 loopback and host names.
    void simulatorBindsLoopbackOnly() {
        QFETCH(QString, address);
        gamesim::GameServerSimulator simulator;
        QTEST(simulator.SetBindAddress(address), "isAccepted");
    }

    void simulatorStopsAfterLifetime() {
        gamesim::GameServerSimulator simulator;
        // With a 50 ms lifetime, LifetimeEnded must fire within the 5 s spy wait, after which the
        // simulator no longer runs.
        simulator.SetLifetimeMs(50);
        QSignalSpy ended(&simulator, &gamesim::GameServerSimulator::LifetimeEnded);
        QVERIFY(simulator.StartOnFreePorts({Server("Brief")}));
        QVERIFY(ended.wait(5000));
        QVERIFY(!simulator.IsRunning());
    }

    // delayMs maps to replyDelayMs, numeric frags and team become text such as "-3", and a server
    // given only "silent" is still parsed; an empty server list and non-JSON text are both
    // refused.
    void scenarioFile() {
        QList<gamesim::SimServer> servers;
        QString error;
        QVERIFY2(gamesim::ParseScenario(R"({"servers": [
            {"hostname": "Flags", "gameType": "ZRCTFGame", "password": true, "delayMs": 25,
             "players": [{"name": "Rook", "frags": -3, "ping": 48, "team": 1, "mesh": "None"}]},
            {"silent": true}]})",
                                        &servers, &error),
                 qPrintable(error));
        QCOMPARE(servers.size(), 2);
        QCOMPARE(servers[0].hostName, QByteArray("Flags"));
        QCOMPARE(servers[0].gameType, QByteArray("ZRCTFGame"));
        QVERIFY(servers[0].hasPassword);
        QCOMPARE(servers[0].replyDelayMs, 25);
        QCOMPARE(servers[0].players.size(), 1);
        QCOMPARE(servers[0].players[0].frags, QByteArray("-3"));
        QCOMPARE(servers[0].players[0].team, QByteArray("1"));
        QVERIFY(servers[1].isSilent);
        QVERIFY(!gamesim::ParseScenario("{\"servers\": []}", &servers, &error));
        QVERIFY(!gamesim::ParseScenario("not json", &servers, &error));
    }

    // The scenario's Unicode texts leave as UTF-8 or Windows-1252 bytes.
    void scenarioTextEncoding_data() {
        QTest::addColumn<QByteArray>("server");
        QTest::addColumn<gamesim::TextEncoding>("readerEncoding");
        QTest::addColumn<QByteArray>("hostName");
        QTest::addColumn<QByteArray>("playerName");
        // Shared by the first four rows, which differ only in where the encoding is chosen.
        const QByteArray texts =
            R"("hostname": "Caf\u00e9 \u20ac5", "players": [{"name": "Bj\u00f6rn"}])";
        QTest::newRow("Windows-1252 unless told")
            << "{" + texts + "}" << gamesim::TextEncoding::Cp1252
            << QByteArray(
                   "Caf\xe9 \x80"
                   "5")
            << QByteArray("Bj\xf6rn");
        QTest::newRow("UTF-8 by the scenario key")
            << R"({"textEncoding": "utf8", )" + texts + "}" << gamesim::TextEncoding::Cp1252
            << QByteArray(
                   "Caf\xc3\xa9 \xe2\x82\xac"
                   "5")
            << QByteArray("Bj\xc3\xb6rn");
        QTest::newRow("UTF-8 by the reader's encoding")
            << "{" + texts + "}" << gamesim::TextEncoding::Utf8
            << QByteArray(
                   "Caf\xc3\xa9 \xe2\x82\xac"
                   "5")
            << QByteArray("Bj\xc3\xb6rn");
        QTest::newRow("the scenario key wins over the reader's encoding")
            << R"({"textEncoding": "cp1252", )" + texts + "}" << gamesim::TextEncoding::Utf8
            << QByteArray(
                   "Caf\xe9 \x80"
                   "5")
            << QByteArray("Bj\xf6rn");
        QTest::newRow("a character Windows-1252 lacks is sent as ?")
            << QByteArray(R"({"hostname": "\u65e5\ud83d\ude00!", "players": [{"name": "\u0416"}]})")
            << gamesim::TextEncoding::Cp1252
            << QByteArray(
                   "?"
                   "?!")
            << QByteArray("?");
    }
    // Each row's server object is wrapped in a servers array; the fourth argument is the reader's
    // encoding, which a textEncoding key in the scenario overrides.
    void scenarioTextEncoding() {
        QFETCH(QByteArray, server);
        QFETCH(gamesim::TextEncoding, readerEncoding);
        QList<gamesim::SimServer> servers;
        QString error;
        QVERIFY2(gamesim::ParseScenario("{\"servers\": [" + server + "]}", &servers, &error,
                                        readerEncoding),
                 qPrintable(error));
        QCOMPARE(servers.size(), 1);
        QTEST(servers[0].hostName, "hostName");
        QCOMPARE(servers[0].players.size(), 1);
        QTEST(servers[0].players[0].name, "playerName");
    }

    void unknownTextEncodingIsRefused() {
        QList<gamesim::SimServer> servers;
        QString error;
        // An unknown encoding is refused in a scenario, with an error that names the key, and by
        // the program's --text-encoding option with exit code 2.
        QVERIFY(!gamesim::ParseScenario(R"({"servers": [{"textEncoding": "latin9"}]})", &servers,
                                        &error));
        QVERIFY2(error.contains("textEncoding"), qPrintable(error));
        QProcess refused;
        // KV_BUILD_DIR locates the built simulator program.
        refused.start(qEnvironmentVariable("KV_BUILD_DIR") + "/tools/kv-gamesim",
                      {"--text-encoding", "latin9"});
        QVERIFY(refused.waitForFinished(10000));
        QCOMPARE(refused.exitCode(), 2);
    }

    void simulatorProgram() {
        const QString program = qEnvironmentVariable("KV_BUILD_DIR") + "/tools/kv-gamesim";
        QProcess refused;
        // A bind address outside loopback is refused with exit code 2.
        refused.start(program, {"--bind", "10.1.2.3"});
        QVERIFY(refused.waitForFinished(10000));
        QCOMPARE(refused.exitCode(), 2);

        // a free run of ports, found by the in-process simulator and released again
        quint16 base = 0;
        {
            gamesim::GameServerSimulator probe;
            // Starting three servers in-process yields a run of free ports; leaving the block
            // destroys the probe and releases them for the program to bind.
            QVERIFY(probe.StartOnFreePorts({Server("a"), Server("b"), Server("c")}));
            base = probe.GamePort(0);
        }
        QProcess serving;
        // The program is expected to stop by itself after its lifetime and exit with code 0 within
        // the 15 s wait.
        serving.start(program, {"--base-port", QString::number(base), "--lifetime", "1"});
        QVERIFY(serving.waitForFinished(15000));
        QCOMPARE(serving.exitCode(), 0);
        const QStringList lines =
            QString::fromUtf8(serving.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0], QString("serving Kestrava Deathmatch at 127.0.0.1:%1 (queries at %2)")
                               .arg(base)
                               .arg(base + 1));
    }
};

// No GUI application is created; the core event loop, run by the QTRY macros and waits, delivers
// the socket and timer events, and the moc include builds the Q_OBJECT class defined in this file.
QTEST_GUILESS_MAIN(TestQueryLive)
#include "test_query_live.moc"
