// The query cycle driven by a scripted endpoint, a manual clock and a manual timer: the request
// sequence, ping, time-outs, scan mode and information capture without any network or waiting.

#include <QTest>

#include "fakes/manual_clock.h"
#include "fakes/manual_timer.h"
#include "fakes/scripted_endpoint.h"
#include "monitor/query/protocol.h"
#include "monitor/query/query_cycle.h"
#include "tests/support/recording_query_owner.h"

using namespace monitor;
using namespace Qt::Literals::StringLiterals;

// Tests the query cycle without a network or real waiting: each test builds a Rig, starts a ping,
// full refresh or information query, then delivers scripted datagrams, moves the manual clock or
// fires the manual timer by hand. The checks cover the server table, the datagrams sent, the timer
// and what the recording owner was told. Entry i is queried at its game port plus one, so port
// 7777 is queried at 7778. The metatype declaration lets MatchState serve as a QTest data column
// read back with QFETCH.
Q_DECLARE_METATYPE(monitor::MatchState)

namespace {

// Every entry uses this address, and the tests deliver replies from it so that they count as
// coming from the queried server.
const QString kAddress = QStringLiteral("127.0.0.1");
// Carries the same token as the echo request "\echo\Vermix"; the echo step accepts this
// echo_replay key as the answer.
const QByteArray kEchoReply = "\\echo_replay\\Vermix";

using testsupport::RecordingOwner;

// Builds a status reply of backslash-separated key/value pairs with 2 of 16 players and queryid
// 1.1, a first part without a final marker; it holds every status field, so the cycle reads it as
// a whole reply.
QByteArray StatusDatagram(const QByteArray& name) {
    return "\\gamename\\ut\\hostname\\" + name +
           "\\mapname\\DM-Deck16][\\gametype\\ZRDMGame\\numplayers\\2\\maxplayers\\16\\password\\"
           "False\\queryid\\1.1";
}

// The index is appended to every key, so PlayerDatagram(2, "High", "9") starts
// "\player_2\High\frags_2\9". Callers append "\final\" themselves when the datagram should end the
// list.
QByteArray PlayerDatagram(int n, const QByteArray& name, const QByteArray& frags) {
    const QByteArray num = QByteArray::number(n);
    return "\\player_" + num + "\\" + name + "\\frags_" + num + "\\" + frags + "\\ping_" + num +
           "\\ 50\\team_" + num + "\\1\\mesh_" + num + "\\Male Commando";
}

// Holds the fakes and the cycle under test; cycle is declared last so every object passed to its
// constructor is built before it.
struct Rig {
    Rig() : cycle(table, endpoint, timer, clock, owner) {
        // The main window routes its timer to the cycle when no other countdown is pending.
        timer.SetHandler([this] { cycle.TimerFired(); });
        // Four entries on one address with game ports 7777, 7787, 7797 and 7807, queried at 7778,
        // 7788, 7798 and 7808; the name "Unknown" shows whether a status reply was written.
        for (int i = 0; i < 4; ++i) {
            table.entries[size_t(i)].address = kAddress.toLatin1();
            table.entries[size_t(i)].port = QByteArray::number(7777 + 10 * i);
            table.entries[size_t(i)].name = "Unknown";
        }
        // Marks the four entries as the ones in use.
        table.count = 4;
    }

    // Keeps only the payloads, in send order, so tests can compare the request sequence without
    // destinations.
    QList<QByteArray> SentData() const {
        QList<QByteArray> data;
        for (const auto& sent : endpoint.SentDatagrams()) {
            data << sent.datagram;
        }
        return data;
    }

    ServerTable table;
    testsupport::ScriptedEndpoint endpoint;
    testsupport::ManualTimer timer;
    testsupport::ManualClock clock;
    RecordingOwner owner;
    QueryCycle cycle;
};

}  // namespace

class TestQueryCycle : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs the whole refresh sequence: an echo to time the ping, a status request, then the
    // properties and players requests, with a 5000 ms countdown per step.
    void fullRefreshRunsEchoStatusPlayers() {
        Rig rig;
        rig.clock.SetNowMs(1000);
        // A leftover player in slot 5 shows that starting a refresh empties the entry's player
        // slots.
        rig.table.entries[2].slots[5].name = "Stale";
        QVERIFY(rig.cycle.StartFullRefresh(2));

        QVERIFY(rig.table.entries[2].slots[5].IsEmpty());
        QCOMPARE(rig.SentData(), QList<QByteArray>{"\\echo\\Vermix"});
        QCOMPARE(rig.endpoint.LastAddress(), kAddress);
        QCOMPARE(rig.endpoint.LastPort(), quint16(7798));  // game port 7797 + 1
        // "9999" stands until the echo reply arrives; a silent server keeps it (see
        // silentServerTimesOut).
        QCOMPARE(rig.table.entries[2].ping, QByteArray("9999"));
        QVERIFY(rig.cycle.State().awaitingReply);
        QVERIFY(rig.timer.IsEnabled());
        QCOMPARE(rig.timer.Interval(), 5000);
        QCOMPARE(rig.owner.status, QString());

        // The echo went out at 1000 ms and the reply is read at 1040 ms, so the stored ping is
        // 1040 − 1000 = 40.
        rig.clock.AdvanceMs(40);
        rig.endpoint.Deliver("\\echo_replay\\Vermix", kAddress);
        QCOMPARE(rig.table.entries[2].ping, QByteArray("40"));
        QCOMPARE(rig.SentData().last(), QByteArray("\\status\\"));
        QCOMPARE(rig.endpoint.LastPort(), quint16(7798));
        QCOMPARE(rig.owner.status, "Connecting to Server " + kAddress);
        QVERIFY(rig.owner.events.isEmpty());

        rig.endpoint.Deliver(StatusDatagram("Alpha"), kAddress);
        QCOMPARE(rig.table.entries[2].name, QByteArray("Alpha"));
        // The player count is numplayers and maxplayers joined by a slash, with a leading space: 2
        // and 16 give " 2/16".
        QCOMPARE(rig.table.entries[2].players, QByteArray(" 2/16"));
        QCOMPARE(rig.table.entries[2].password, QByteArray("False"));
        QCOMPARE(rig.table.entries[2].ping, QByteArray("40"));  // the status step keeps it
        QCOMPARE(rig.owner.events, QStringList{"row 2"});
        QCOMPARE(rig.SentData().last(), QByteArray("\\players\\"));
        QCOMPARE(rig.owner.status, "Connecting to Server " + kAddress);

        // three datagrams, the last one final: the players are shown once, ordered
        rig.endpoint.Deliver(PlayerDatagram(0, "Low", "1"), kAddress);
        // The status switches from "Connecting" to "Connected" with the first player datagram,
        // before the list is complete.
        QCOMPARE(rig.owner.status, "Connected to " + kAddress);
        rig.endpoint.Deliver(PlayerDatagram(1, "Mid", "5"), kAddress);
        QCOMPARE(rig.owner.events, QStringList{"row 2"});
        rig.endpoint.Deliver(PlayerDatagram(2, "High", "9") + "\\final\\", kAddress);
        QCOMPARE(rig.owner.events, (QStringList{"row 2", "players 2"}));
        // Slots are ordered by frags, highest first: High (9) in slot 0, Mid (5) in slot 1, Low
        // (1) in slot 2.
        QCOMPARE(rig.table.entries[2].slots[0].name, QByteArray("High"));
        QCOMPARE(rig.table.entries[2].slots[2].name, QByteArray("Low"));
        QVERIFY(!rig.cycle.State().playersWanted);
        // the game properties went just ahead of the players request
        QCOMPARE(rig.SentData(),
                 (QList<QByteArray>{"\\echo\\Vermix", "\\status\\",
                                    kPropertiesRequest.toByteArray(), "\\players\\"}));
        // each request restarted the countdown
        QCOMPARE(rig.timer.StartCount(), 3);
    }

    // The stored address is cut to its first 16 characters (18 go in, "0127.000.000.000" stays),
    // the port to 5 ("007777" becomes "00777"), and the name ends at the control byte. The port
    // still reads as 7777 first, so the query goes to 7778.
    void storeStatusCutsAddressAndPort() {
        Rig rig;
        rig.table.entries[0].address = "0127.000.000.0001\t";
        rig.table.entries[0].port = "007777";
        // Replies are delivered from the address as entered, before the status reply cuts it, so
        // they match the queried source.
        const QString address = QString::fromLatin1(rig.table.entries[0].address);
        QVERIFY(rig.cycle.StartInformation(0));
        QCOMPARE(rig.endpoint.LastPort(), quint16(7778));
        rig.endpoint.Deliver(StatusDatagram("Name\x01Tail"), address);
        QCOMPARE(rig.table.entries[0].address, QByteArray("0127.000.000.000"));
        QCOMPARE(rig.table.entries[0].port, QByteArray("00777"));
        QCOMPARE(rig.table.entries[0].name, QByteArray("Name"));
    }

    // A ping sends only the echo; its reply stores the elapsed time, raises a row event and closes
    // the endpoint, leaving name and player slots as they were. The capitalised "\ECHO\" key is
    // accepted too.
    void pingStoresElapsedAndShowsRow() {
        Rig rig;
        rig.table.entries[1].slots[0].name = "Kept";
        rig.clock.SetNowMs(500);
        QVERIFY(rig.cycle.StartPing(1));
        QCOMPARE(rig.SentData(), QList<QByteArray>{"\\echo\\Vermix"});
        rig.clock.AdvanceMs(123);
        rig.endpoint.Deliver("\\ECHO\\Vermix", kAddress);
        // Sent at 500 ms and read at 623 ms, so 623 − 500 = 123.
        QCOMPARE(rig.table.entries[1].ping, QByteArray("123"));
        QCOMPARE(rig.owner.events, QStringList{"row 1"});
        QCOMPARE(rig.endpoint.SentDatagrams().size(), 1);
        QVERIFY(!rig.endpoint.IsOpen());
        QCOMPARE(rig.table.entries[1].slots[0].name, QByteArray("Kept"));
        QCOMPARE(rig.table.entries[1].name, QByteArray("Unknown"));
    }

    // A reply read late (a busy event loop) is timed to its arrival, as the endpoint reports it.
    void pingIsTimedToTheReplysArrival() {
        // The last argument of Deliver is the reply's delay as the endpoint reports it: 123 ms on
        // the clock minus 23 gives 100.
        Rig rig;
        rig.clock.SetNowMs(500);
        QVERIFY(rig.cycle.StartPing(1));
        rig.clock.AdvanceMs(123);
        rig.endpoint.Deliver("\\ECHO\\Vermix", kAddress, 0, 23);
        QCOMPARE(rig.table.entries[1].ping, QByteArray("100"));
    }

    // Both a ping and a full refresh must fail the same way when the server stays silent.
    void silentServerTimesOut_data() {
        QTest::addColumn<bool>("isPing");
        QTest::newRow("ping") << true;
        QTest::newRow("full refresh") << false;
    }
    // The time-out reports a failure, leaves the ping at "9999", stops the timer, closes the
    // endpoint and raises no row event. The refresh that follows on the same entry must then run
    // every step, so nothing from the failed query carries over.
    void silentServerTimesOut() {
        QFETCH(bool, isPing);
        Rig rig;
        QVERIFY(isPing ? rig.cycle.StartPing(0) : rig.cycle.StartFullRefresh(0));
        rig.timer.Fire();
        QCOMPARE(rig.owner.status, "Could not connect to " + kAddress);
        QCOMPARE(rig.table.entries[0].ping, QByteArray("9999"));
        QVERIFY(!rig.timer.IsEnabled());
        QVERIFY(!rig.endpoint.IsOpen());
        QVERIFY(rig.owner.events.isEmpty());

        // the next refresh still runs every step
        rig.endpoint.ClearRecords();
        QVERIFY(rig.cycle.StartFullRefresh(0));
        rig.endpoint.Deliver(kEchoReply, kAddress);
        rig.endpoint.Deliver(StatusDatagram("Back"), kAddress);
        rig.endpoint.Deliver(PlayerDatagram(0, "P", "1") + "\\final\\", kAddress);
        QCOMPARE(rig.SentData(),
                 (QList<QByteArray>{"\\echo\\Vermix", "\\status\\",
                                    kPropertiesRequest.toByteArray(), "\\players\\"}));
        QCOMPARE(rig.owner.events, (QStringList{"row 0", "players 0"}));
    }

    // Each of the three start calls must reject the port before opening anything.
    void portNotNumberSendsNothing_data() {
        QTest::addColumn<int>("start");
        QTest::newRow("refresh") << 0;
        QTest::newRow("ping") << 1;
        QTest::newRow("information") << 2;
    }
    // A port that is not a number makes the start return false and reports the conversion error
    // through the owner's events; the endpoint is never opened and nothing is sent.
    void portNotNumberSendsNothing() {
        QFETCH(int, start);
        Rig rig;
        rig.table.entries[0].port = "77a7";
        const bool isStarted = start == 0   ? rig.cycle.StartFullRefresh(0)
                               : start == 1 ? rig.cycle.StartPing(0)
                                            : rig.cycle.StartInformation(0);
        QVERIFY(!isStarted);
        QCOMPARE(rig.owner.events, QStringList{"conversion: '77a7' is not a valid integer value"});
        QCOMPARE(rig.endpoint.OpenCount(), 0);
        QVERIFY(rig.endpoint.SentDatagrams().isEmpty());
    }

    // 65535 is read as a number, but its query port 65536 is beyond the 16-bit range, so the start
    // succeeds, sends nothing and reports a failed connection.
    void portBeyondNetworkRangeIsReported() {
        Rig rig;
        rig.table.entries[0].port = "65535";
        QVERIFY(rig.cycle.StartPing(0));
        QVERIFY(rig.endpoint.SentDatagrams().isEmpty());
        QCOMPARE(rig.owner.status, "Could not connect to " + kAddress);
    }

    // Starting a second refresh while the first awaits a reply drops the first without a failure
    // message: the endpoint is closed once and the new query goes to entry 1's port 7788.
    void newQueryAbandonsWaitingOne() {
        Rig rig;
        QVERIFY(rig.cycle.StartFullRefresh(0));
        QVERIFY(rig.cycle.StartFullRefresh(1));
        QCOMPARE(rig.endpoint.LastPort(), quint16(7788));
        // The whole status history is joined so that no "Could not" message at any point escapes
        // the check, not only the last one.
        QVERIFY(!rig.owner.statusHistory.join(QLatin1Char('|')).contains("Could not"));
        QCOMPARE(rig.endpoint.CloseCount(), 1);
        // only the new query's reply is read; it goes to entry 1 whatever the user selects
        rig.endpoint.Deliver(kEchoReply, kAddress);
        rig.endpoint.Deliver(StatusDatagram("Second"), kAddress);
        QCOMPARE(rig.table.entries[1].name, QByteArray("Second"));
        QCOMPARE(rig.table.entries[0].name, QByteArray("Unknown"));
        QCOMPARE(rig.owner.events, QStringList{"row 1"});
    }

    // Only datagrams from the queried address and its query port count, in every step; the
    // others are dropped without costing the step its time-out.
    void foreignDatagramIsIgnoredInEveryStep_data() {
        // Each step gets three foreign sources: the right address on port 7779 instead of 7778,
        // another address on the query port, and a datagram that cannot be read.
        QTest::addColumn<int>("step");  // datagrams answered before the foreign one arrives
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("sourcePort");
        // The step number is how many genuine replies precede the foreign one: 0 echo, 1 status, 2
        // players.
        const QList<std::pair<int, const char*>> steps{{0, "echo"}, {1, "status"}, {2, "players"}};
        for (const auto& [step, name] : steps) {
            QTest::addRow("%s, same address, other port", name) << step << kAddress << 7779;
            QTest::addRow("%s, other address, query port", name)
                << step << QStringLiteral("127.0.0.2") << 7778;
            // An empty source selects DeliverUnreadable in the test body.
            QTest::addRow("%s, unreadable", name) << step << QString() << 0;
        }
    }
    // A foreign datagram carrying exactly what the step would accept must change nothing, the
    // genuine reply must still complete the step, and a time-out must still follow when no genuine
    // reply comes.
    void foreignDatagramIsIgnoredInEveryStep() {
        QFETCH(int, step);
        QFETCH(QString, source);
        QFETCH(int, sourcePort);
        Rig rig;
        rig.clock.SetNowMs(1000);
        QVERIFY(rig.cycle.StartFullRefresh(0));
        // Entry 0 is queried at 7778, one below the 7779 of the "other port" rows.
        QCOMPARE(rig.endpoint.LastPort(), quint16(7778));
        const QList<QByteArray> genuine{kEchoReply, StatusDatagram("Genuine"),
                                        PlayerDatagram(0, "Real", "3") + "\\final\\"};
        for (int i = 0; i < step; ++i) {
            rig.endpoint.Deliver(genuine[i], kAddress);
        }
        const QStringList statusBefore = rig.owner.statusHistory;
        const QStringList eventsBefore = rig.owner.events;
        // The forged payload is the same kind the step awaits, so only its source can make the
        // cycle reject it.
        const QByteArray forged = step == 0   ? kEchoReply
                                  : step == 1 ? StatusDatagram("Forged")
                                              : PlayerDatagram(0, "Fake", "99") + "\\final\\";
        // If the forged echo counted, the stored ping would be 7; it must stay "9999".
        rig.clock.AdvanceMs(7);
        if (source.isEmpty()) {
            rig.endpoint.DeliverUnreadable();
        } else {
            rig.endpoint.Deliver(forged, source, quint16(sourcePort));
        }
        QCOMPARE(rig.owner.statusHistory, statusBefore);
        QCOMPARE(rig.owner.events, eventsBefore);
        // echo; status; properties and players
        const QList<int> sentAfterStep{1, 2, 4, 4};
        // Index step gives the datagrams sent before the step's reply, index step + 1 those after
        // it: in the status step 2 become 4 once the status reply brings the properties and
        // players requests.
        QCOMPARE(rig.endpoint.SentDatagrams().size(), sentAfterStep[step]);
        QVERIFY(rig.cycle.State().awaitingReply);
        // Once the echo step is past, the ping is "0" because the genuine echo came at the same
        // clock time, 1000 ms, as the send.
        QCOMPARE(rig.table.entries[0].ping, step == 0 ? QByteArray("9999") : QByteArray("0"));

        // the genuine reply still completes the step ...
        rig.clock.AdvanceMs(5);
        rig.endpoint.Deliver(genuine[step], kAddress);
        QCOMPARE(rig.endpoint.SentDatagrams().size(), sentAfterStep[step + 1]);
        if (step == 0) {
            // The 7 ms before the forged datagram and the 5 ms after it give 12 ms from the send
            // at 1000 ms.
            QCOMPARE(rig.table.entries[0].ping, QByteArray("12"));
        }
        for (int i = step + 1; i < 3; ++i) {
            rig.endpoint.Deliver(genuine[i], kAddress);
        }
        QCOMPARE(rig.table.entries[0].name, QByteArray("Genuine"));
        QCOMPARE(rig.table.entries[0].slots[0].name, QByteArray("Real"));
        QCOMPARE(rig.owner.events, (QStringList{"row 0", "players 0"}));

        // ... and without it the foreign datagram has not cost the time-out
        Rig silent;
        // A fresh rig where the step's genuine reply never comes; firing the timer must still
        // report a failure, so the foreign datagram neither completed the step nor ended the wait.
        QVERIFY(silent.cycle.StartFullRefresh(0));
        for (int i = 0; i < step; ++i) {
            silent.endpoint.Deliver(genuine[i], kAddress);
        }
        if (source.isEmpty()) {
            silent.endpoint.DeliverUnreadable();
        } else {
            silent.endpoint.Deliver(forged, source, quint16(sourcePort));
        }
        silent.timer.Fire();
        QCOMPARE(silent.owner.status, "Could not connect to " + kAddress);
    }

    // Accepted: the echo_replay key, "echo" in any case, or the key anywhere in a longer reply.
    // Rejected: a status reply, a longer key such as "echoes", and an empty datagram.
    void echoStepTakesOnlyAnEchoReply_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("isEcho");
        QTest::newRow("echo_replay key") << kEchoReply << true;
        QTest::newRow("echo key, capitals") << QByteArray("\\ECHO\\Vermix") << true;
        QTest::newRow("key inside a longer reply")
            << QByteArray("\\gamename\\ut\\echo_replay\\x\\final\\") << true;
        QTest::newRow("status reply") << StatusDatagram("Early") << false;
        QTest::newRow("longer key") << QByteArray("\\echoes\\Vermix") << false;
        QTest::newRow("empty datagram") << QByteArray() << false;
    }
    // A rejected datagram leaves the ping at "9999" and the endpoint open; the genuine echo then
    // arrives at 30 + 15 = 45 ms.
    void echoStepTakesOnlyAnEchoReply() {
        QFETCH(QByteArray, reply);
        QFETCH(bool, isEcho);
        Rig rig;
        rig.clock.SetNowMs(100);
        QVERIFY(rig.cycle.StartPing(1));
        rig.clock.AdvanceMs(30);
        rig.endpoint.Deliver(reply, kAddress);
        QCOMPARE(rig.table.entries[1].ping, isEcho ? QByteArray("30") : QByteArray("9999"));
        QCOMPARE(rig.owner.events, isEcho ? QStringList{"row 1"} : QStringList{});
        QCOMPARE(rig.endpoint.IsOpen(), !isEcho);
        // The name stays "Unknown" even when a status reply arrives in the echo step, so a ping
        // never writes status fields.
        QCOMPARE(rig.table.entries[1].name, QByteArray("Unknown"));
        if (!isEcho) {
            rig.clock.AdvanceMs(15);
            rig.endpoint.Deliver(kEchoReply, kAddress);
            QCOMPARE(rig.table.entries[1].ping, QByteArray("45"));
            QCOMPARE(rig.owner.events, QStringList{"row 1"});
        }
    }

    // An information query sends only the status request and copies the first reply datagram into
    // a 2000-byte capture padded with zero bytes. It still writes the entry's fields but raises no
    // row event and sends no players request.
    void informationQueryCapturesWithoutRowRefresh() {
        Rig rig;
        QVERIFY(rig.cycle.StartInformation(0));
        rig.endpoint.Deliver(StatusDatagram("First"), kAddress);
        QVERIFY(rig.cycle.CapturedReply().startsWith(StatusDatagram("First")));

        rig.endpoint.ClearRecords();
        // Entry 3 is queried at 7808; the records were cleared, so only this query's datagrams
        // appear.
        QVERIFY(rig.cycle.StartInformation(3));
        QCOMPARE(rig.SentData(), QList<QByteArray>{"\\status\\"});
        QCOMPARE(rig.owner.status, "Connecting to Server " + kAddress);
        // a new information query starts from an empty capture
        QCOMPARE(rig.cycle.CapturedReply(), QByteArray(2000, '\0'));

        rig.endpoint.Deliver(StatusDatagram("Info"), kAddress);
        // leftJustified pads the reply to 2000 bytes with zero bytes, the shape the capture takes.
        const QByteArray expected = StatusDatagram("Info").leftJustified(2000, '\0');
        QCOMPARE(rig.cycle.CapturedReply(), expected);
        QCOMPARE(rig.table.entries[3].name, QByteArray("Info"));
        QVERIFY(rig.owner.events.isEmpty());  // no row changes
        // The capture flag drops after the first datagram, which is why the later
        // "\hostname\Later\" leaves the capture unchanged.
        QVERIFY(!rig.cycle.State().infoCapture);
        QCOMPARE(rig.SentData(), QList<QByteArray>{"\\status\\"});  // no players request

        // later datagrams of the same reply do not overwrite the capture
        rig.endpoint.Deliver("\\hostname\\Later\\", kAddress);
        QCOMPARE(rig.cycle.CapturedReply(), expected);
    }

    // Scan mode halves the time-out to 2500 ms. On success it raises only "scan next" instead of
    // row and players events. A silent server reports a failure, moves the scan on and leaves the
    // timer running.
    void scanModeShortensTimeoutAndRoutesToScan() {
        Rig rig;
        rig.cycle.SetScanMode(true);
        QVERIFY(rig.cycle.StartFullRefresh(0));
        QCOMPARE(rig.timer.Interval(), 2500);
        rig.endpoint.Deliver(kEchoReply, kAddress);
        rig.endpoint.Deliver(StatusDatagram("Scanned"), kAddress);
        QCOMPARE(rig.table.entries[0].name, QByteArray("Scanned"));
        // A property reply sent before the players list; it must not hold back the step that the
        // list ends.
        rig.endpoint.Deliver("\\NumBots\\0\\queryid\\2.1\\final\\", kAddress);
        rig.endpoint.Deliver(PlayerDatagram(0, "P", "1") + "\\final\\", kAddress);
        QCOMPARE(rig.owner.events, QStringList{"scan next"});

        // a silent server in a scan: reported, scan moves on, timer keeps running
        rig.owner.events.clear();
        QVERIFY(rig.cycle.StartFullRefresh(1));
        rig.timer.Fire();
        QCOMPARE(rig.owner.status, "Could not connect to " + kAddress);
        QCOMPARE(rig.owner.events, QStringList{"scan next"});
        QVERIFY(rig.timer.IsEnabled());
        // a firing with nothing awaited does nothing in a scan
        rig.timer.Fire();
        QCOMPARE(rig.owner.events, QStringList{"scan next"});
        QVERIFY(rig.timer.IsEnabled());
    }

    // Player lists in numbered parts end once every part up to the final one has arrived,
    // whatever the order; at the time-out a list is shown as far as it came. Each row lists the
    // parts in arrival order ("3f": part 3, final; "-": no part number), the number of datagrams
    // read when the list counts as complete (0: never), and the names shown at the end.
    void playerListCompletion_data() {
        // Each arrival is a player datagram whose index matches its position, so every datagram
        // adds a distinct name Pi.
        QTest::addColumn<QStringList>("arrivals");
        QTest::addColumn<int>("completeAfter");
        QTest::addColumn<QStringList>("shown");  // after the time-out where it never completes
        QTest::newRow("in order") << QStringList{"1", "2", "3f"} << 3
                                  << QStringList{"P0", "P1", "P2"};
        QTest::newRow("reversed") << QStringList{"3f", "2", "1"} << 3
                                  << QStringList{"P0", "P1", "P2"};
        QTest::newRow("shuffled") << QStringList{"2", "3f", "1"} << 3
                                  << QStringList{"P0", "P1", "P2"};
        // Part 2 never arrives, so the list never completes; at the time-out all four datagrams'
        // players are shown, repeated parts included.
        QTest::newRow("repeated part, one missing: shown at the time-out")
            << QStringList{"3f", "1", "1", "3f"} << 0 << QStringList{"P0", "P1", "P2", "P3"};
        QTest::newRow("single final part") << QStringList{"1f"} << 1 << QStringList{"P0"};
        QTest::newRow("unnumbered final") << QStringList{"1", "-f"} << 2 << QStringList{"P0", "P1"};
        // Part 64 does not hold back the list: parts 1 and final 1 complete it after two
        // datagrams, and part 64's player is still kept.
        QTest::newRow("part beyond the bound")
            << QStringList{"64", "1f"} << 2 << QStringList{"P0", "P1"};
        // Without part numbers and without a final marker nothing completes, and the time-out
        // shows no list either.
        QTest::newRow("unnumbered without final: never shown")
            << QStringList{"-", "-"} << 0 << QStringList{};
    }
    // Builds each datagram with queryid "7.<part>" unless the part is "-", adds "\final\" when the
    // arrival ends in "f", and records after which datagram the "players 0" event first appears.
    void playerListCompletion() {
        QFETCH(QStringList, arrivals);
        QFETCH(int, completeAfter);
        QFETCH(QStringList, shown);
        Rig rig;
        QVERIFY(rig.cycle.StartFullRefresh(0));
        rig.endpoint.Deliver(kEchoReply, kAddress);
        rig.endpoint.Deliver(StatusDatagram("Alpha"), kAddress);
        int completedAt = 0;
        for (int i = 0; i < arrivals.size(); ++i) {
            QString part = arrivals[i];
            const bool isFinal = part.endsWith(u'f');
            part.remove(u'f');
            QByteArray datagram = PlayerDatagram(i, "P" + QByteArray::number(i), "1");
            if (part != u"-") {
                datagram += "\\queryid\\7." + part.toLatin1();
            }
            if (isFinal) {
                datagram += "\\final\\";
            }
            rig.endpoint.Deliver(datagram, kAddress);
            if (completedAt == 0 && rig.owner.events.contains(QStringLiteral("players 0"))) {
                completedAt = i + 1;
            }
        }
        QCOMPARE(completedAt, completeAfter);
        // arePlayersWhole is set exactly when the list completed before the time-out.
        QCOMPARE(rig.cycle.State().arePlayersWhole, completeAfter > 0);
        // The time-out must not show a completed list a second time, and must show an incomplete
        // one once if any parts came.
        rig.timer.Fire();
        QCOMPARE(rig.owner.events.count(QStringLiteral("players 0")), shown.isEmpty() ? 0 : 1);
        QStringList names;
        // Names are collected from the non-empty slots and sorted, since all frags are 1 and slot
        // order would prove nothing.
        for (const PlayerRecord& slot : rig.table.entries[0].slots) {
            if (!slot.name.isEmpty()) {
                names << QString::fromLatin1(slot.name);
            }
        }
        names.sort();
        if (!shown.isEmpty()) {
            QCOMPARE(names, shown);
            // A list shown at the time-out still counts as a completed query for entry 0.
            QCOMPARE(rig.owner.ended, QStringList{"0 completed"});
        }
    }

    // A status reply read whole whatever order its numbered parts come in; a reply in order
    // ends with its first datagram when that holds every field, as an unnumbered one does.
    void statusReadWholeInAnyOrder_data() {
        // Each row gives the parts in arrival order, the datagram after which the status step ends
        // (0: only at the time-out), and the name, map and player count expected.
        QTest::addColumn<QList<QByteArray>>("parts");  // in the order they arrive
        QTest::addColumn<int>("completesAfter");       // 0: only at the time-out
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("map");
        QTest::addColumn<QByteArray>("players");
        // numplayers 8 and maxplayers 16 give " 8/16".
        const QByteArray info =
            "\\hostname\\Café\\mapname\\DM-"
            "Morpheus\\gametype\\ZRDMGame\\numplayers\\8\\maxplayers\\16";
        const QByteArray rules = "\\password\\False\\timelimit\\20";
        const QByteArray players = PlayerDatagram(0, "Rook", "3") + PlayerDatagram(1, "Bot", "1");
        // Part 1 of 2 holding every status field; read first, it ends the step at once even though
        // part 2 carries the final marker.
        const QByteArray whole1 = "\\gamename\\ut" + info + rules + "\\queryid\\4.1";
        const QByteArray last2 = players + "\\queryid\\4.2\\final\\";
        QTest::newRow("in order: the first part holds every field")
            << QList<QByteArray>{whole1, last2} << 1 << QByteArray("Café")
            << QByteArray("DM-Morpheus") << QByteArray(" 8/16");
        QTest::newRow("last part first")
            << QList<QByteArray>{last2, whole1} << 2 << QByteArray("Café")
            << QByteArray("DM-Morpheus") << QByteArray(" 8/16");
        const QByteArray p1 = "\\gamename\\ut\\queryid\\5.1";
        const QByteArray p2 = info + "\\queryid\\5.2";
        const QByteArray p3 = rules + players + "\\queryid\\5.3\\final\\";
        QTest::newRow("fields spread, reversed")
            << QList<QByteArray>{p3, p2, p1} << 3 << QByteArray("Café") << QByteArray("DM-Morpheus")
            << QByteArray(" 8/16");
        QTest::newRow("fields spread, in order")
            << QList<QByteArray>{p1, p2, p3} << 3 << QByteArray("Café") << QByteArray("DM-Morpheus")
            << QByteArray(" 8/16");
        QTest::newRow("a field in a later part is taken from it")
            << QList<QByteArray>{p2, p1, p3} << 3 << QByteArray("Café") << QByteArray("DM-Morpheus")
            << QByteArray(" 8/16");
        // A reply without status fields stores a single space for name and map, and "  / " for the
        // player count.
        QTest::newRow("unnumbered: read as it came")
            << QList<QByteArray>{players + "\\final\\"} << 1 << QByteArray(" ") << QByteArray(" ")
            << QByteArray("  / ");
        QTest::newRow("a part lost: read at the time-out from what came")
            << QList<QByteArray>{p3, p2} << 0 << QByteArray("Café") << QByteArray("DM-Morpheus")
            << QByteArray(" 8/16");
        QTest::newRow("only the last part came") << QList<QByteArray>{p3} << 0 << QByteArray(" ")
                                                 << QByteArray(" ") << QByteArray("  / ");
    }

    // Completion is detected by the players request becoming the last datagram sent.
    void statusReadWholeInAnyOrder() {
        QFETCH(QList<QByteArray>, parts);
        QFETCH(int, completesAfter);
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, map);
        QFETCH(QByteArray, players);
        Rig rig;
        QVERIFY(rig.cycle.StartFullRefresh(0));
        rig.endpoint.Deliver(kEchoReply, kAddress);
        int completedAt = 0;
        for (int i = 0; i < parts.size(); ++i) {
            rig.endpoint.Deliver(parts[i], kAddress);
            if (completedAt == 0 && rig.SentData().last() == "\\players\\") {
                completedAt = i + 1;
            }
        }
        QCOMPARE(completedAt, completesAfter);
        // Incomplete: the step still waits and no row event has come. The time-out reads what
        // arrived, moves on to the players request, and does not count as a failure because the
        // server answered.
        if (completesAfter == 0) {
            QVERIFY(rig.cycle.State().awaitingReply);
            QVERIFY(rig.owner.events.isEmpty());
            rig.timer.Fire();
            QCOMPARE(rig.SentData().last(), QByteArray("\\players\\"));
            QVERIFY(rig.owner.ended.isEmpty());  // not a failure: the server answered
        }
        // Whatever the order, the row event comes first and exactly once.
        QCOMPARE(rig.owner.events.value(0), QStringLiteral("row 0"));
        QCOMPARE(rig.owner.events.count(QStringLiteral("row 0")), 1);
        QCOMPARE(rig.table.entries[0].name, name);
        QCOMPARE(rig.table.entries[0].map, map);
        QCOMPARE(rig.table.entries[0].players, players);
    }

    // The properties go beside the players request; their reply tells bots, spectators and the
    // clock, never the status fields (its "\NumPlayers\" is no "\numplayers\"), and a server
    // that does not answer them holds nothing up.
    void propertiesBesideThePlayers_data() {
        // The first two MatchState values come from the players list, one human and two bots
        // flagged by "ngsecret_N\bot". The last four match NumSpectators, MaxSpectators,
        // RemainingTime and bOverTime from the property reply, and are empty where no such key
        // came.
        QTest::addColumn<QByteArray>("propertyReply");  // empty: never answered
        QTest::addColumn<bool>("isLate");               // after the players list
        QTest::addColumn<MatchState>("match");
        // NumPlayers 9 here must not replace the status count: the entry keeps " 3/16".
        const QByteArray full =
            "\\NumBots\\2\\NumSpectators\\1\\MaxSpectators\\4\\RemainingTime\\300\\bOverTime\\"
            "False\\NumPlayers\\9\\queryid\\3.1\\final\\";
        QTest::newRow("answered first") << full << false << MatchState{1, 2, 1, 4, 300, false};
        QTest::newRow("answered after the players")
            << full << true << MatchState{1, 2, 1, 4, 300, false};
        QTest::newRow("overtime")
            << QByteArray("\\RemainingTime\\0\\bOverTime\\True\\queryid\\3.1\\final\\") << false
            << MatchState{1, 2, std::nullopt, std::nullopt, 0, true};
        QTest::newRow("names it does not know left out")
            << QByteArray("\\NumSpectators\\0\\queryid\\3.1\\final\\") << false
            << MatchState{1, 2, 0, std::nullopt, std::nullopt, std::nullopt};
        QTest::newRow("old server: no answer")
            << QByteArray() << false << MatchState{1, 2, {}, {}, {}, {}};
    }

    // The status count is raised to 3 so the player count can be told apart from the property
    // reply's NumPlayers 9. The properties arrive before the list, after it, or never.
    void propertiesBesideThePlayers() {
        QFETCH(QByteArray, propertyReply);
        QFETCH(bool, isLate);
        QFETCH(MatchState, match);
        Rig rig;
        QVERIFY(rig.cycle.StartFullRefresh(0));
        rig.endpoint.Deliver(kEchoReply, kAddress);
        QByteArray status = StatusDatagram("Alpha");
        status.replace("numplayers\\2", "numplayers\\3");
        rig.endpoint.Deliver(status, kAddress);
        if (!propertyReply.isEmpty() && !isLate) {
            rig.endpoint.Deliver(propertyReply, kAddress);
        }
        rig.endpoint.Deliver(PlayerDatagram(0, "Rook", "5") + "\\ngsecret_0\\true" +
                                 PlayerDatagram(1, "Bot1", "3") + "\\ngsecret_1\\bot" +
                                 PlayerDatagram(2, "Bot2", "1") + "\\ngsecret_2\\bot\\final\\",
                             kAddress);
        // the refresh ends with the players list, whatever the properties do
        QCOMPARE(rig.owner.events, (QStringList{"row 0", "players 0"}));
        QCOMPARE(rig.owner.ended, QStringList{"0 completed"});
        if (!propertyReply.isEmpty() && isLate) {
            rig.endpoint.Deliver(propertyReply, kAddress);
            // A property reply after the list still updates the match state and raises one more
            // row event.
            QCOMPARE(rig.owner.events, (QStringList{"row 0", "players 0", "row 0"}));
        }
        const ServerEntry& entry = rig.table.entries[0];
        QCOMPARE(entry.match, match);
        QCOMPARE(entry.players, QByteArray(" 3/16"));
        // Bots are flagged from the ngsecret value "bot"; the human has "true".
        QVERIFY(entry.slots[1].isBot && entry.slots[2].isBot && !entry.slots[0].isBot);
        QCOMPARE(entry.slots[1].name, QByteArray("Bot1"));  // the name as sent
        // The step is finished, so a later time-out leaves the completed query and the match state
        // untouched.
        rig.timer.Fire();  // the step's time-out changes nothing any more
        QCOMPARE(rig.owner.ended, QStringList{"0 completed"});
        QCOMPARE(rig.table.entries[0].match, match);
    }

    // A scan moves on to the next server once a step is done, so a step waits for a property
    // reply that comes after the players list, but never past its own time-out.
    void scanStepTakesLateProperties_data() {
        // Each row is a sequence of deliveries and time-outs, the event count at which the scan
        // moved on, and the bot count stored.
        QTest::addColumn<QString>("order");     // p: properties, l: the players list, t: time-out
        QTest::addColumn<int>("movesOnAfter");  // events of the order read when "scan next" came
        QTest::addColumn<int>("bots");          // one listed, NumBots tells two
        // Properties first: the players list ends the step at once, as the second event.
        QTest::newRow("properties first") << u"plt"_s << 2 << 2;
        // Properties after the list: the step is held and ends when they come, again the second
        // event.
        QTest::newRow("properties after the players") << u"lpt"_s << 2 << 2;
        QTest::newRow("old server: moves on at the time-out") << u"lt"_s << 2 << 1;
        // The time-out ends the held step, so properties arriving after it leave the bot count at
        // the one listed.
        QTest::newRow("properties after the time-out are not waited for") << u"ltp"_s << 2 << 1;
    }
    // Runs the scripted order against a scan refresh, noting when "scan next" first appears. In
    // every row the step ends once with a completed query, and the stored bots come from NumBots
    // when it arrived in time.
    void scanStepTakesLateProperties() {
        QFETCH(QString, order);
        QFETCH(int, movesOnAfter);
        QFETCH(int, bots);
        Rig rig;
        rig.cycle.SetScanMode(true);
        QVERIFY(rig.cycle.StartFullRefresh(0));
        rig.endpoint.Deliver(kEchoReply, kAddress);
        rig.endpoint.Deliver(StatusDatagram("Scanned"), kAddress);
        int movedOnAt = 0;
        for (int i = 0; i < order.size(); ++i) {
            if (order[i] == u'p') {
                rig.endpoint.Deliver("\\NumBots\\2\\queryid\\2.1\\final\\", kAddress);
            } else if (order[i] == u'l') {
                rig.endpoint.Deliver(PlayerDatagram(0, "Rook", "5") + "\\ngsecret_0\\true" +
                                         PlayerDatagram(1, "Bot", "1") +
                                         "\\ngsecret_1\\bot\\final\\",
                                     kAddress);
                // The hold applies only when the list arrives before the properties.
                if (rig.cycle.State().isStepHeldForProperties) {
                    // Waiting for the properties costs a round trip or so, not the time-out.
                    QVERIFY(rig.timer.Interval() <= kScanPropertyWaitMs);
                }
            } else {
                rig.timer.Fire();
            }
            if (movedOnAt == 0 && rig.owner.events.contains(u"scan next"_s)) {
                movedOnAt = i + 1;
            }
        }
        QCOMPARE(movedOnAt, movesOnAfter);
        QCOMPARE(rig.owner.events, QStringList{"scan next"});
        QCOMPARE(rig.owner.ended, QStringList{"0 completed"});
        // NumBots 2 replaces the listed count of 1 only when the property reply is read before the
        // step ends.
        QCOMPARE(rig.table.entries[0].match.bots, std::optional<int>(bots));
        QCOMPARE(rig.table.entries[0].match.humans, std::optional<int>(1));
    }

    // The player datagram has neither a part number nor a final marker, so the list never
    // completes. The time-out then keeps "Connected", raises no players event, stops the timer and
    // keeps the player already stored.
    void lostFinalDatagramIsNotReported() {
        Rig rig;
        QVERIFY(rig.cycle.StartFullRefresh(0));
        rig.endpoint.Deliver(kEchoReply, kAddress);
        rig.endpoint.Deliver(StatusDatagram("Alpha"), kAddress);
        rig.endpoint.Deliver(PlayerDatagram(0, "P", "1"), kAddress);
        rig.timer.Fire();
        QCOMPARE(rig.owner.status, "Connected to " + kAddress);
        QCOMPARE(rig.owner.events, QStringList{"row 0"});
        QVERIFY(!rig.timer.IsEnabled());
        QCOMPARE(rig.table.entries[0].slots[0].name, QByteArray("P"));
    }

    // A socket error closes the endpoint, ends the wait and reports a failure; unlike a time-out
    // in a scan, it raises no "scan next".
    void socketErrorIsReportedWithoutScanStep() {
        Rig rig;
        rig.cycle.SetScanMode(true);
        QVERIFY(rig.cycle.StartFullRefresh(0));
        rig.endpoint.FireError();
        QCOMPARE(rig.owner.status, "Could not connect to " + kAddress);
        QVERIFY(!rig.endpoint.IsOpen());
        QVERIFY(!rig.cycle.State().awaitingReply);
        QVERIFY(rig.owner.events.isEmpty());
    }

    // Abandon closes the endpoint and ends the wait without a status message, so a later timer
    // firing finds nothing to report.
    void abandonClosesQuietly() {
        Rig rig;
        QVERIFY(rig.cycle.StartFullRefresh(0));
        rig.cycle.Abandon();
        QVERIFY(!rig.endpoint.IsOpen());
        QVERIFY(!rig.cycle.State().awaitingReply);
        rig.timer.Fire();
        QCOMPARE(rig.owner.status, QString());
        QVERIFY(rig.owner.events.isEmpty());
    }

    // A non-zero override replaces both the 5000 ms and the 2500 ms time-outs; setting it to 0
    // brings back the default, 2500 here because scan mode is still on.
    void timeoutOverrideReplacesBothIntervals() {
        Rig rig;
        rig.cycle.SetTimeoutOverrideMs(800);
        QVERIFY(rig.cycle.StartPing(0));
        QCOMPARE(rig.timer.Interval(), 800);
        rig.cycle.SetScanMode(true);
        QVERIFY(rig.cycle.StartFullRefresh(0));
        QCOMPARE(rig.timer.Interval(), 800);
        rig.cycle.SetTimeoutOverrideMs(0);
        QVERIFY(rig.cycle.StartFullRefresh(0));
        QCOMPARE(rig.timer.Interval(), 2500);
    }
};

// The tests use no widgets, so QTest runs them under a non-GUI application.
QTEST_GUILESS_MAIN(TestQueryCycle)
#include "test_query_cycle.moc"
