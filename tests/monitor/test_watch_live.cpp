// The command-line watch against the game-server simulator on 127.0.0.1, whose scenario
// timeline changes its servers between the watch's rounds: exactly the expected change lines,
// in order, and the end after the set number of rounds.

#include <QCoreApplication>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include "monitor/watch/watch_changes.h"
#include "platform/clock.h"
#include "tools/simulator/game_server_simulator.h"
#include "tools/simulator/scenario.h"

using namespace monitor;
using namespace Qt::Literals::StringLiterals;

namespace {

// Rounds at 0, 1000, 2000 and 3000 ms; every change falls half-way between two rounds.
const QByteArray kScenario =
    "{\n"
    "  \"servers\": [\n"
    "    { \"hostname\": \"ZR Team Arena\", \"map\": \"DM-Deck16][\", \"maxPlayers\": 16,\n"
    "      \"players\": [ { \"name\": \"Amy\", \"frags\": 5 }, { \"name\": \"Rook\", \"frags\": 3 "
    "} ] },\n"
    "    { \"hostname\": \"ZR Duel\", \"map\": \"DM-Pyramid\", \"maxPlayers\": 2,\n"
    "      \"players\": [ { \"name\": \"Kai\" } ] }\n"
    "  ],\n"
    "  \"timeline\": [\n"
    "    { \"atMs\": 2500, \"server\": 1, \"silent\": true },\n"
    "    { \"atMs\": 500, \"server\": 0, \"join\": { \"name\": \"Zed\" } },\n"
    "    { \"atMs\": 1500, \"server\": 0, \"leave\": \"Rook\" },\n"
    "    { \"atMs\": 1500, \"server\": 0, \"map\": \"CTF-Face\" }\n"
    "  ]\n"
    "}";

}  // namespace

// Runs the command-line watch for real against the simulator and checks the exact change lines it
// writes; the only state shared with the simulator is wall-clock time.
class TestWatchLive : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The timeline and the rounds both count from about the same moment, so each scenario change
    // lands between two rounds.
    void timelineGivesEachChangeOnce() {
        QList<gamesim::SimServer> servers;
        QList<gamesim::TimelineStep> timeline;
        QString error;
        // The timeline is parsed from the same scenario text as the servers; on failure, error
        // carries the reason shown by QVERIFY2.
        QVERIFY2(gamesim::ParseScenario(kScenario, &servers, &error, gamesim::TextEncoding::Cp1252,
                                        &timeline),
                 qPrintable(error));
        QCOMPARE(timeline.size(), 4);
        // kScenario lists the 2500 ms step first, so a first step at 500 shows that parsing orders
        // the steps by atMs.
        QCOMPARE(timeline.first().atMs, 500);  // sorted by time

        gamesim::GameServerSimulator simulator;
        // A lifetime of 20000 ms outlasts the 15000 ms guard below, so the simulator cannot stop
        // before the watch does.
        simulator.SetLifetimeMs(20000);
        QVERIFY2(simulator.StartOnFreePorts(servers, &error), qPrintable(error));
        QList<ServerEntry> watched;
        // Each simulated server is watched at its game port, in the simulator's order, so index 0
        // is the arena and 1 the duel.
        for (int i = 0; i < 2; ++i) {
            ServerEntry entry;
            entry.address = "127.0.0.1";
            entry.port = QByteArray::number(simulator.GamePort(i));
            watched.append(entry);
        }

        CommandLineWatch watch(RealQueryServices(), platform::MakeQtTimer());
        watch.SetServers(watched);
        // With 1000 ms between rounds and a limit of 4, rounds start near 0, 1000, 2000 and 3000
        // ms; the 2500 ms silence lets the duel's last round end after the 400 ms timeout.
        watch.SetIntervalMs(1000);
        watch.SetTimeoutMs(400);
        watch.SetRoundLimit(4);
        // A fixed time makes every line's timestamp the same, which the line lambda below writes
        // out literally.
        watch.SetTimeSource([] { return QDateTime(QDate(2026, 5, 1), QTime(12, 0), Qt::UTC); });
        QList<QByteArray> lines;
        watch.SetLineHandler([&lines](const QByteArray& line) { lines << line; });
        QEventLoop loop;
        watch.SetFinishedHandler([&loop] { loop.quit(); });
        // If the watch never finishes, the loop returns 1 after 15 s and the QCOMPARE below fails
        // instead of hanging.
        QTimer::singleShot(15000, &loop, [&loop] { loop.exit(1); });  // bounded
        simulator.PlayTimeline(timeline);
        watch.Start();
        QCOMPARE(loop.exec(), 0);

        const auto line = [&](int server, const QByteArray& rest) -> QByteArray {
            return "{\"time\":\"2026-05-01T12:00:00Z\",\"server\":\"127.0.0.1:" +
                   QByteArray::number(simulator.GamePort(server)) + "\",\"event\":" + rest + "}\n";
        };
        // Traced by round: 0 ms gives both states; 1000 ms sees the join at 500; 2000 ms sees the
        // map change and the leave, both at 1500; 3000 ms finds the duel silent since 2500.
        const QList<QByteArray> expected = {
            line(0,
                 "\"state\",\"up\":true,\"name\":\"ZR Team Arena\",\"map\":\"DM-Deck16][\","
                 "\"players\":\"2/16\",\"humans\":2,\"playerList\":[\"Amy\",\"Rook\"]"),
            line(1,
                 "\"state\",\"up\":true,\"name\":\"ZR Duel\",\"map\":\"DM-Pyramid\","
                 "\"players\":\"1/2\",\"humans\":1,\"playerList\":[\"Kai\"]"),
            line(0, "\"joined\",\"player\":\"Zed\""),
            line(0, "\"players\",\"from\":\"2/16\",\"to\":\"3/16\",\"humans\":3"),
            line(0, "\"map\",\"from\":\"DM-Deck16][\",\"to\":\"CTF-Face\""),
            line(0, "\"left\",\"player\":\"Rook\""),
            line(0, "\"players\",\"from\":\"3/16\",\"to\":\"2/16\",\"humans\":2"),
            line(1, "\"down\""),
        };
        QCOMPARE(lines, expected);
        QCOMPARE(watch.RoundsDone(), 4);
    }
};

QTEST_GUILESS_MAIN(TestWatchLive)
#include "test_watch_live.moc"
