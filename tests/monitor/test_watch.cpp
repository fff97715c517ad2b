// The watch without widgets, on scripted endpoints, manual timers and a manual clock: friends
// appearing, staying, leaving and coming back; a marked full server freeing a slot; a server
// going silent; nothing to watch sending nothing; and the command-line watch's change records.

#include <QCoreApplication>
#include <QTest>
#include <algorithm>

#include "fakes/manual_clock.h"
#include "fakes/manual_timer.h"
#include "fakes/scripted_endpoint.h"
#include "monitor/query/name_pattern.h"
#include "monitor/watch/watch.h"
#include "monitor/watch/watch_changes.h"
#include "tests/support/scripted_query_services.h"

using namespace monitor;
using namespace Qt::Literals::StringLiterals;

namespace {

// Every scripted server answers from this address, and Entry uses it for every stored server.
const QString kAddress = u"127.0.0.1"_s;
constexpr int kServerPort = 7000;
const QByteArray kSilent = "<silent>";

// Builds a server entry at the shared address with the port as decimal text; the name is the one
// stored for it, which the server's own host name replaces once it answers.
ServerEntry Entry(int gamePort, const QByteArray& name = {}) {
    ServerEntry entry;
    entry.address = kAddress.toLatin1();
    entry.port = QByteArray::number(gamePort);
    entry.name = name;
    return entry;
}

// Builds a status reply as backslash-separated key and value pairs; with name X, map M, 2 of 8
// players it gives \hostname\X\mapname\M\numplayers\2\maxplayers\8 and then the queryid and final
// markers.
QByteArray StatusDatagram(const QByteArray& name, const QByteArray& map, int players,
                          int maxPlayers) {
    return "\\hostname\\" + name + "\\mapname\\" + map + "\\numplayers\\" +
           QByteArray::number(players) + "\\maxplayers\\" + QByteArray::number(maxPlayers) +
           "\\queryid\\1.1\\final\\";
}

// Each player's keys end with the player's index, starting at 0, and every player gets 0 frags,
// ping " 9", team 0 and the same mesh; an empty list gives only the closing markers.
QByteArray PlayersDatagram(const QList<QByteArray>& names) {
    QByteArray datagram;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QByteArray n = QByteArray::number(i);
        datagram += "\\player_" + n + "\\" + names[i] + "\\frags_" + n + "\\0\\ping_" + n +
                    "\\ 9\\team_" + n + "\\0\\mesh_" + n + "\\Male Commando";
    }
    return datagram + "\\queryid\\2.1\\final\\";
}

// What one server does in one round.
struct Answer {
    // A silent answer ignores the other fields: its round ends by time-out instead of by replies.
    bool isSilent = false;
    QList<QByteArray> players;
    int maxPlayers = 8;
    QByteArray map = "DM-Deck16][";
    // The host name the server reports; the notices expected below show this name rather than the
    // stored one.
    QByteArray name = "ZR Team Arena";
};

// Builds an answer with the given players and slot count and keeps the default name and map.
Answer Players(const QList<QByteArray>& players, int maxPlayers = 8) {
    Answer answer;
    answer.players = players;
    answer.maxPlayers = maxPlayers;
    return answer;
}

Answer Silent() {
    Answer answer;
    answer.isSilent = true;
    return answer;
}

// The query engine's endpoints and timers (slot i: endpoint i, timers 2i and 2i + 1) and the
// watch's own round timer.
struct Rig {
    // The endpoint and timer vectors are handed over by reference, so the query engine's endpoints
    // and timers appear in them in the slot order given above.
    QueryServices Services() {
        return testsupport::ScriptedQueryServices(endpoints, timers, clock);
    }

    // Keeps a raw pointer so tests can fire the round timer after the Watch has taken ownership;
    // the pointer stays usable only while that Watch lives.
    std::unique_ptr<platform::Timer> RoundTimer() {
        auto timer = std::make_unique<testsupport::ManualTimer>();
        roundTimer = timer.get();
        return timer;
    }

    // Returns null when no endpoint is open for that port, which the tests use to show that a
    // server was never queried.
    testsupport::ScriptedEndpoint* EndpointOf(int gamePort) {
        return testsupport::OpenEndpointAt(endpoints, gamePort);
    }

    // Counts datagrams sent by every endpoint opened so far, closed ones included, so a count
    // taken before and after an action shows whether anything new went out.
    int SentCount() const {
        int count = 0;
        for (const testsupport::ScriptedEndpoint* endpoint : endpoints) {
            count += int(endpoint->SentDatagrams().size());
        }
        return count;
    }

    // Lets the engine start its queries, answers each server as told, and lets the round end.
    void Play(const QList<std::pair<int, Answer>>& answers) {
        // The engine opens its endpoints in queued steps, so events are processed before any reply
        // is delivered.
        Settle();
        for (const auto& [port, answer] : answers) {
            testsupport::ScriptedEndpoint* endpoint = EndpointOf(port);
            QVERIFY(endpoint != nullptr);
            if (answer.isSilent) {
                // The silent server's slot is the index of its endpoint; timer 2 × slot is the
                // first of that slot's two timers.
                const auto slot = std::find(endpoints.begin(), endpoints.end(), endpoint);
                timers[size_t(2 * (slot - endpoints.begin()))]->Fire();  // the echo times out
                continue;
            }
            // The echo reply, the status and the player list are delivered in that order, as one
            // full answer from each server.
            endpoint->Deliver("\\echo_replay\\Vermix", kAddress);
            endpoint->Deliver(StatusDatagram(answer.name, answer.map, int(answer.players.size()),
                                             answer.maxPlayers),
                              kAddress);
            endpoint->Deliver(PlayersDatagram(answer.players), kAddress);
        }
        // Processing events after the replies lets the round finish before the caller checks
        // notices.
        Settle();
    }

    // Four fixed passes of processEvents; queued work that needs more passes than that will not
    // have run yet.
    static void Settle() {
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::processEvents();
        }
    }

    testsupport::ManualClock clock;
    std::vector<testsupport::ScriptedEndpoint*> endpoints;
    std::vector<testsupport::ManualTimer*> timers;
    testsupport::ManualTimer* roundTimer = nullptr;
};

struct NoticeRecorder final : WatchObserver {
    // Keeps only the notice text, in the order notices arrive.
    void Notice(const WatchNotice& notice) override { notices << notice.Text(); }
    void MarksChanged() override { ++marksChanged; }
    QStringList notices;
    int marksChanged = 0;
};

}  // namespace

using Rounds = QList<Answer>;

class TestWatch : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the friend pattern, one answer per round and how many notices each round
    // should add.
    void friendNotices_data() {
        QTest::addColumn<QString>("friendName");
        QTest::addColumn<Rounds>("rounds");
        QTest::addColumn<QList<int>>("noticesPerRound");
        const Answer zed = Players({"Zed", "Amy"});
        const Answer none = Players({"Amy"});
        QTest::newRow("appears once, stays quiet")
            << u"Zed"_s << Rounds{none, zed, zed, zed} << QList<int>{0, 1, 0, 0};
        // One round without the friend is not enough for the friend to count as gone, so the
        // return gives no second notice.
        QTest::newRow("gone one round, back: no new notice")
            << u"Zed"_s << Rounds{zed, none, zed, zed} << QList<int>{1, 0, 0, 0};
        // Two rounds in a row without the friend make the return count as new.
        QTest::newRow("gone two rounds, back: one new notice")
            << u"Zed"_s << Rounds{zed, none, none, zed, zed} << QList<int>{1, 0, 0, 1, 0};
        // A silent round counts like a round without the friend.
        QTest::newRow("server silent one round")
            << u"Zed"_s << Rounds{zed, Silent(), zed} << QList<int>{1, 0, 0};
        QTest::newRow("server silent two rounds, back with the friend")
            << u"Zed"_s << Rounds{zed, Silent(), Silent(), zed} << QList<int>{1, 0, 0, 1};
        QTest::newRow("case ignored") << u"zED"_s << Rounds{zed} << QList<int>{1};
        QTest::newRow("Windows-1252 name decoded")
            << u"zoë"_s << Rounds{Players({"Zo\xEB"})} << QList<int>{1};
        QTest::newRow("UTF-8 name decoded")
            << u"ZOË"_s << Rounds{Players({"Zo\xC3\xAB"})} << QList<int>{1};
        QTest::newRow("part of a name is not the friend")
            << u"Ze"_s << Rounds{zed} << QList<int>{0};
        QTest::newRow("clan tag pattern")
            << u"[zr]*"_s << Rounds{Players({"[ZR]Kai"})} << QList<int>{1};
        // Each matching player gets a notice: [ZR]Kai and [ZR]Amy fit, Rook does not, so two.
        QTest::newRow("each player fitting the pattern is told")
            << u"[ZR]*"_s << Rounds{Players({"[ZR]Kai", "Rook", "[ZR]Amy"})} << QList<int>{2};
    }

    // "A game is on" at 3 humans, over rounds of one stored server.
    void gameOn_data() {
        QTest::addColumn<Rounds>("rounds");
        QTest::addColumn<QList<int>>("noticesPerRound");
        const Answer two = Players({"Amy", "Kai"});
        const Answer three = Players({"Amy", "Kai", "Rook"});
        const Answer four = Players({"Amy", "Kai", "Rook", "Zed"});
        // The notice fires on the round that reaches three humans; staying at or above three gives
        // no more notices.
        QTest::newRow("reaching N, then staying")
            << Rounds{two, three, four, three} << QList<int>{0, 1, 0, 0};
        QTest::newRow("below for one round and back: no new notice")
            << Rounds{three, two, three} << QList<int>{1, 0, 0};
        QTest::newRow("below for two rounds and back: told again")
            << Rounds{three, two, two, three} << QList<int>{1, 0, 0, 1};
        QTest::newRow("silent two rounds counts as below")
            << Rounds{three, Silent(), Silent(), three} << QList<int>{1, 0, 0, 1};
        QTest::newRow("one below, one silent, back: told again")
            << Rounds{three, two, Silent(), three} << QList<int>{1, 0, 0, 1};
        QTest::newRow("never enough") << Rounds{two, two} << QList<int>{0, 0};
    }
    // Stored servers alone do not start the watch; setting a game-on threshold does.
    void gameOn() {
        QFETCH(Rounds, rounds);
        QFETCH(QList<int>, noticesPerRound);
        Rig rig;
        NoticeRecorder recorder;
        Watch watch(rig.Services(), rig.RoundTimer());
        watch.SetObserver(&recorder);
        watch.SetStoredServers({Entry(kServerPort, "Stored name")});
        QVERIFY(!watch.IsRunning());
        watch.SetGameOnHumans(3);
        QVERIFY(watch.IsRunning());
        // The first round starts as soon as the watch does, and each later round starts only when
        // the round timer fires.
        for (qsizetype i = 0; i < rounds.size(); ++i) {
            if (i > 0) {
                rig.roundTimer->Fire();
            }
            const qsizetype before = recorder.notices.size();
            rig.Play({{kServerPort, rounds[i]}});
            QCOMPARE(recorder.notices.size() - before, noticesPerRound[i]);
        }
        // The notice names the host name the server reported, not the stored name.
        if (!recorder.notices.isEmpty()) {
            QVERIFY2(recorder.notices.first().startsWith(u"A game is on at ZR Team Arena: "_s),
                     qPrintable(recorder.notices.first()));
        }
    }

    // The friend list's and the Player box's patterns.
    void namePattern_data() {
        // Each row gives a pattern, a player name and whether they should match.
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("matches");
        const auto row = [](const char* tag, const QString& pattern, const QString& name,
                            bool matches) { QTest::newRow(tag) << pattern << name << matches; };
        row("plain name, case ignored", u"zed"_s, u"ZED"_s, true);
        row("plain name is the whole name", u"Zed"_s, u"Zedd"_s, false);
        row("blanks around both ignored", u" Zed "_s, u"Zed  "_s, true);
        row("clan tag", u"[ZR]*"_s, u"[zr]Kai"_s, true);
        row("clan tag elsewhere is not it", u"[ZR]*"_s, u"Kai[ZR]"_s, false);
        row("star matches nothing", u"Kai*"_s, u"Kai"_s, true);
        row("star in the middle", u"K*i"_s, u"Kestrava Ai"_s, true);
        row("star needs the ending", u"K*i"_s, u"Kestrava"_s, false);
        row("question mark is one character", u"K?i"_s, u"Kai"_s, true);
        row("question mark is not none", u"K?i"_s, u"Ki"_s, false);
        // The first star has to give back characters for the second "a" to match at the end, so
        // the match needs backtracking.
        row("two stars, backtracking", u"*a*a"_s, u"banana"_s, true);
        row("two stars, no match", u"*a*b"_s, u"banana"_s, false);
        row("star alone matches all", u"*"_s, u"anyone"_s, true);
        row("non-ASCII folded", u"ZOË*"_s, u"zoëlle"_s, true);
        // An empty pattern has nothing to match but an empty name.
        row("empty pattern matches only empty", u""_s, u"Kai"_s, false);
    }
    void namePattern() {
        QFETCH(QString, pattern);
        QFETCH(QString, name);
        QFETCH(bool, matches);
        QCOMPARE(NamePattern(pattern).Matches(name), matches);
    }
    void friendNotices() {
        QFETCH(QString, friendName);
        QFETCH(Rounds, rounds);
        QFETCH(QList<int>, noticesPerRound);
        Rig rig;
        NoticeRecorder recorder;
        Watch watch(rig.Services(), rig.RoundTimer());
        // Friends make the stored servers worth watching, so the watch runs with the 60-second
        // default interval.
        watch.SetObserver(&recorder);
        watch.SetStoredServers({Entry(kServerPort, "Stored name")});
        watch.SetFriends({friendName});
        QVERIFY(watch.IsRunning());
        QCOMPARE(rig.roundTimer->Interval(), 60000);
        for (qsizetype i = 0; i < rounds.size(); ++i) {
            if (i > 0) {
                rig.roundTimer->Fire();
            }
            const qsizetype before = recorder.notices.size();
            rig.Play({{kServerPort, rounds[i]}});
            // Every played round must be complete before the notices are counted.
            QVERIFY2(!watch.Rounds().IsRoundInFlight(), qPrintable(u"round %1"_s.arg(i)));
            QCOMPARE(recorder.notices.size() - before, noticesPerRound[i]);
        }
        // The exact notice text is checked only for the plain friend name used by most rows.
        if (!recorder.notices.isEmpty() && friendName == u"Zed"_s) {
            QCOMPARE(recorder.notices.first(), u"Zed is playing on ZR Team Arena"_s);
        }
    }

    void slotFreesOnMarkedServer() {
        Rig rig;
        NoticeRecorder recorder;
        Watch watch(rig.Services(), rig.RoundTimer());
        watch.SetObserver(&recorder);
        // Five seconds is below the allowed range, so the timer gets the shortest interval of 30
        // seconds.
        watch.SetIntervalSeconds(5);  // below the range: the shortest interval
        QCOMPARE(rig.roundTimer->Interval(), 30000);
        // Stored servers with no friends and no threshold are not watched.
        watch.SetStoredServers({Entry(kServerPort)});  // stored only: nothing to watch
        QVERIFY(!watch.IsRunning());

        const ServerEntry full = Entry(7100, "Full House");
        // Marking a server notifies the observer once and starts the watch for that server alone.
        watch.MarkSlot(full);
        QVERIFY(watch.IsMarked(full));
        QCOMPARE(recorder.marksChanged, 1);
        QVERIFY(watch.IsRunning());
        // The server is full at 2 of 2, so this round gives no notice.
        rig.Play({{7100, Players({"A", "B"}, 2)}});
        QVERIFY(rig.EndpointOf(kServerPort) == nullptr);  // only the marked server is queried
        rig.roundTimer->Fire();
        // A silent round neither frees the slot nor clears the mark.
        rig.Play({{7100, Silent()}});
        QVERIFY(recorder.notices.isEmpty());
        QVERIFY(watch.IsMarked(full));

        rig.roundTimer->Fire();
        // At 1 of 2, the slot counts as free: one notice, the mark is cleared and the observer is
        // notified a second time.
        rig.Play({{7100, Players({"A"}, 2)}});
        QCOMPARE(recorder.notices, QStringList{u"A player slot is free on ZR Team Arena"_s});
        QVERIFY(!watch.IsMarked(full));
        QCOMPARE(recorder.marksChanged, 2);
        QVERIFY(!watch.IsRunning());  // the mark ended and nothing else is watched
        // After the watch stops, firing its timer must not start a round.
        const int sent = rig.SentCount();
        rig.roundTimer->Fire();
        rig.Settle();
        QCOMPARE(rig.SentCount(), sent);
    }

    void nothingWatchedSendsNothing() {
        Rig rig;
        Watch watch(rig.Services(), rig.RoundTimer());
        // Two stored servers and nothing else to watch: no round and no timer.
        watch.SetStoredServers({Entry(kServerPort), Entry(7100)});
        rig.Settle();
        QVERIFY(!watch.IsRunning());
        QVERIFY(!rig.roundTimer->IsEnabled());

        // friends but nowhere to show a notice: still nothing
        watch.SetAllowed(false);
        watch.SetFriends({u"Zed"_s});
        rig.Settle();
        QVERIFY(!watch.IsRunning());

        // allowed, then the last friend removed while a round is under way
        watch.SetAllowed(true);
        QVERIFY(watch.IsRunning());
        rig.Settle();
        // The round just started has already sent queries.
        const int sent = rig.SentCount();
        QVERIFY(sent > 0);
        // Removing the last friend mid-round stops the watch, disables its timer and closes every
        // endpoint it had opened.
        watch.SetFriends({});
        QVERIFY(!watch.IsRunning());
        QVERIFY(!rig.roundTimer->IsEnabled());
        QCOMPARE(std::count_if(rig.endpoints.begin(), rig.endpoints.end(),
                               [](const auto* endpoint) { return endpoint->IsOpen(); }),
                 0);
        rig.roundTimer->Fire();
        rig.Settle();
        QCOMPARE(rig.SentCount(), sent);
        // No more than the two stored servers' endpoints were ever opened, so no later round
        // started.
        QVERIFY(rig.endpoints.size() <= 2);
    }

    void changeRecords() {
        Rig rig;
        // The command-line watch queries the servers it is given and writes one line for each
        // change.
        CommandLineWatch watch(rig.Services(), rig.RoundTimer());
        watch.SetServers({Entry(kServerPort), Entry(7100)});
        watch.SetIntervalMs(1000);
        // After five rounds the watch should report that it finished and stop its timer.
        watch.SetRoundLimit(5);
        watch.SetTimeSource(
            [] { return QDateTime(QDate(2026, 12, 17), QTime(20, 15, 2), Qt::UTC); });
        QList<QByteArray> lines;
        watch.SetLineHandler([&lines](const QByteArray& line) { lines << line; });
        int finished = 0;
        watch.SetFinishedHandler([&finished] { ++finished; });
        watch.Start();

        // Plays one round and fires the timer to start the next one, returning only the lines that
        // round wrote.
        const auto roundLines = [&](const QList<std::pair<int, Answer>>& answers) {
            lines.clear();
            rig.Play(answers);
            rig.roundTimer->Fire();
            return lines;
        };
        Answer moved = Players({"Amy", "Zed"});
        moved.map = "CTF-Face";
        const QByteArray head = "{\"time\":\"2026-12-17T20:15:02Z\",\"server\":\"127.0.0.1:";
        // The first round writes a full state line for each server; the player list comes out
        // sorted even though Zed was sent first, and the silent server is only marked as down.
        QCOMPARE(roundLines({{7000, Players({"Zed", "Amy"})}, {7100, Silent()}}),
                 (QList<QByteArray>{
                     head + "7000\",\"event\":\"state\",\"up\":true,\"name\":\"ZR Team Arena\","
                            "\"map\":\"DM-Deck16][\",\"players\":\"2/"
                            "8\",\"humans\":2,\"playerList\":[\"Amy\",\"Zed\"]}"
                            "\n",
                     head + "7100\",\"event\":\"state\",\"up\":false}"
                            "\n"}));
        // the same again: nothing
        QCOMPARE(roundLines({{7000, Players({"Zed", "Amy"})}, {7100, Silent()}}),
                 QList<QByteArray>{});
        // Leavings come before joinings, each in name order, then the count change; the server
        // that was silent and now answers writes an up line with its full state.
        QCOMPARE(
            roundLines({{7000, Players({"Amy", "Rook", "Kai"})}, {7100, Players({})}}),
            (QList<QByteArray>{
                head + "7000\",\"event\":\"left\",\"player\":\"Zed\"}"
                       "\n",
                head + "7000\",\"event\":\"joined\",\"player\":\"Kai\"}"
                       "\n",
                head + "7000\",\"event\":\"joined\",\"player\":\"Rook\"}"
                       "\n",
                head + "7000\",\"event\":\"players\",\"from\":\"2/8\",\"to\":\"3/8\",\"humans\":3}"
                       "\n",
                head + "7100\",\"event\":\"up\",\"name\":\"ZR Team Arena\",\"map\":\"DM-Deck16][\","
                       "\"players\":\"0/8\",\"humans\":0,\"playerList\":[]}"
                       "\n"}));
        // A map change comes first; the silent server writes a down line, and only once.
        QCOMPARE(
            roundLines({{7000, moved}, {7100, Silent()}}),
            (QList<QByteArray>{
                head + "7000\",\"event\":\"map\",\"from\":\"DM-Deck16][\",\"to\":\"CTF-Face\"}"
                       "\n",
                head + "7000\",\"event\":\"left\",\"player\":\"Kai\"}"
                       "\n",
                head + "7000\",\"event\":\"left\",\"player\":\"Rook\"}"
                       "\n",
                head + "7000\",\"event\":\"joined\",\"player\":\"Zed\"}"
                       "\n",
                head + "7000\",\"event\":\"players\",\"from\":\"3/8\",\"to\":\"2/8\",\"humans\":2}"
                       "\n",
                head + "7100\",\"event\":\"down\"}"
                       "\n"}));
        // Four rounds are done; the fifth writes nothing, which shows that an unchanged round
        // stays silent even when it is the last.
        QCOMPARE(finished, 0);
        QCOMPARE(roundLines({{7000, moved}, {7100, Silent()}}), QList<QByteArray>{});
        QCOMPARE(finished, 1);
        QCOMPARE(watch.RoundsDone(), 5);
        QVERIFY(!rig.roundTimer->IsEnabled());
    }

    void lineEscapesTexts() {
        WatchChange change;
        change.kind = WatchChange::Kind::Joined;
        change.address = "10.0.0.1";
        change.port = "7777";
        change.player = "\"Q\\\x01\xE9";
        QCOMPARE(WatchChangeLine(change, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC)),
                 QByteArray("{\"time\":\"2026-01-02T03:04:05Z\",\"server\":\"10.0.0.1:7777\","
                            "\"event\":\"joined\",\"player\":\"\\\"Q\\\\\\u0001"
                            "\xC3\xA9\"}\n"));
    }
};

QTEST_GUILESS_MAIN(TestWatch)
#include "test_watch.moc"
