// The parallel query engine on scripted endpoints, manual timers and a manual clock: the bound on
// queries in flight, results handed over as each server completes, each ping timed from its own
// echo request, time-outs and the give-up of a reply that never completes.

#include <QCoreApplication>
#include <QTest>
#include <algorithm>

#include "fakes/manual_clock.h"
#include "fakes/manual_timer.h"
#include "fakes/scripted_endpoint.h"
#include "monitor/query/parallel_query.h"
#include "tests/support/scripted_query_services.h"

using namespace monitor;

namespace {

// Used both as every entry's address and as the sender of every datagram delivered to an endpoint.
const QString kAddress = QStringLiteral("127.0.0.1");
// The reply delivered for each server's echo step; the ping is measured up to the moment this is
// delivered.
const QByteArray kEchoReply = "\\echo_replay\\Vermix";

// Carries the final marker, so one datagram completes the status step.
QByteArray StatusDatagram(const QByteArray& name) {
    return "\\hostname\\" + name + "\\numplayers\\1\\maxplayers\\8\\queryid\\1.1\\final\\";
}

// Fields carry index n; without the final marker the players reply stays open, as the give-up test
// needs: n = 1, "Early", false ends after the mesh field.
QByteArray PlayerDatagram(int n, const QByteArray& name, bool isFinal) {
    const QByteArray num = QByteArray::number(n);
    return "\\player_" + num + "\\" + name + "\\frags_" + num + "\\" + num + "\\ping_" + num +
           "\\ 9\\team_" + num + "\\0\\mesh_" + num + "\\Male Commando" +
           (isFinal ? "\\final\\" : "");
}

// The port is the game port as text; the endpoint is later found by this game port.
ServerEntry Entry(int gamePort) {
    ServerEntry entry;
    entry.address = kAddress.toLatin1();
    entry.port = QByteArray::number(gamePort);
    return entry;
}

// Slot i of the engine gets endpoint i and timers 2i (time-out) and 2i + 1 (give-up).
struct Rig {
    // clock, endpoints and timers are declared before query, so they already exist when query's
    // initialiser hands them to the scripted services, which fill the vectors as the engine opens
    // endpoints and timers.
    explicit Rig(int maxInFlight)
        : query(testsupport::ScriptedQueryServices(endpoints, timers, clock), maxInFlight) {
        query.SetResultHandler([this](const ServerResult& result) { results << result; });
        query.SetFinishedHandler([this] { ++finishedCount; });
    }

    // The endpoint currently aimed at a game port's query port, or null.
    testsupport::ScriptedEndpoint* EndpointOf(int gamePort) {
        // Returns null while the server has no open endpoint, as for a queued server that has no
        // slot yet.
        return testsupport::OpenEndpointAt(endpoints, gamePort);
    }

    // Counts only open endpoints; the vector keeps closed ones too.
    int OpenCount() const {
        return int(std::count_if(endpoints.begin(), endpoints.end(),
                                 [](const auto* endpoint) { return endpoint->IsOpen(); }));
    }

    // Answers every step of the server at gamePort at once.
    void AnswerAll(int gamePort, const QByteArray& name) {
        EndpointOf(gamePort)->Deliver(kEchoReply, kAddress);
        EndpointOf(gamePort)->Deliver(StatusDatagram(name), kAddress);
        EndpointOf(gamePort)->Deliver(PlayerDatagram(0, name + " player", true), kAddress);
    }

    testsupport::ManualClock clock;
    std::vector<testsupport::ScriptedEndpoint*> endpoints;
    std::vector<testsupport::ManualTimer*> timers;
    ParallelQuery query;
    QList<ServerResult> results;
    int finishedCount = 0;
};

// Runs the event loop twice, so events posted while the first pass runs are handled as well.
void Settle() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

}  // namespace

class TestQueryParallel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Add returns the running index; with a bound of two, the third server stays queued until a
    // slot frees.
    void boundedInFlightAndResultsAsTheyComplete() {
        Rig rig(2);
        QCOMPARE(rig.query.Add(Entry(7000)), 0);
        QCOMPARE(rig.query.Add(Entry(7100)), 1);
        QCOMPARE(rig.query.Add(Entry(7200)), 2);
        QVERIFY(rig.results.isEmpty());
        Settle();
        QCOMPARE(rig.OpenCount(), 2);
        QCOMPARE(rig.query.InFlight(), 2);
        QCOMPARE(rig.query.Queued(), 1);
        QVERIFY(rig.EndpointOf(7200) == nullptr);

        // the second server finishes first and is handed over first; the third takes its place
        rig.AnswerAll(7100, "Second");
        Settle();
        QCOMPARE(rig.results.size(), 1);
        QCOMPARE(rig.results[0].index, 1);
        QCOMPARE(rig.results[0].entry.name, QByteArray("Second"));
        QVERIFY(rig.results[0].isAnswered);
        QVERIFY(rig.results[0].arePlayersComplete);
        QCOMPARE(rig.results[0].entry.slots[0].name, QByteArray("Second player"));
        // capturedReply is empty because information was not asked for.
        QVERIFY(rig.results[0].capturedReply.isEmpty());
        QVERIFY(rig.EndpointOf(7200) != nullptr);
        QCOMPARE(rig.OpenCount(), 2);
        QCOMPARE(rig.finishedCount, 0);

        rig.AnswerAll(7200, "Third");
        rig.AnswerAll(7000, "First");
        Settle();
        // Results come in the order the servers finished (1, 2, 0), and the finished handler runs
        // once, after the last one.
        QCOMPARE(rig.results.size(), 3);
        QCOMPARE(rig.results[1].index, 2);
        QCOMPARE(rig.results[2].index, 0);
        QCOMPARE(rig.results[2].entry.name, QByteArray("First"));
        QCOMPARE(rig.finishedCount, 1);
        QVERIFY(rig.query.IsFinished());
        QCOMPARE(rig.OpenCount(), 0);
        QCOMPARE(rig.endpoints.size(), size_t(2));  // slots are reused

        // adding after the end starts again
        QCOMPARE(rig.query.Add(Entry(7300)), 3);
        Settle();
        rig.AnswerAll(7300, "Fourth");
        Settle();
        QCOMPARE(rig.results.size(), 4);
        QCOMPARE(rig.finishedCount, 2);
    }

    // Requests go out at 1000 and 1010 ms; the echoes arrive at 1040 and 1045 ms, giving 30 for
    // index 1 and 45 for index 0, stored as text.
    void eachPingTimedFromItsOwnEcho() {
        Rig rig(4);
        rig.clock.SetNowMs(1000);
        rig.query.Add(Entry(7000));
        Settle();
        rig.clock.AdvanceMs(10);
        rig.query.Add(Entry(7100));
        Settle();
        rig.clock.AdvanceMs(30);
        rig.EndpointOf(7100)->Deliver(kEchoReply, kAddress);  // 30 ms after its request
        rig.clock.AdvanceMs(5);
        rig.EndpointOf(7000)->Deliver(kEchoReply, kAddress);  // 45 ms after its request
        for (const int port : {7000, 7100}) {
            rig.EndpointOf(port)->Deliver(StatusDatagram("S"), kAddress);
            rig.EndpointOf(port)->Deliver(PlayerDatagram(0, "P", true), kAddress);
        }
        Settle();
        QCOMPARE(rig.results.size(), 2);
        for (const ServerResult& result : rig.results) {
            QCOMPARE(result.entry.ping, result.index == 0 ? QByteArray("45") : QByteArray("30"));
        }
    }

    // Three slots give timers 0/1, 2/3 and 4/5; the give-up interval is three time-outs: 3 × 400 =
    // 1200.
    void silentAndUnfinishedServers() {
        Rig rig(3);
        rig.query.SetTimeoutMs(400);
        rig.query.Add(Entry(7000));  // silent
        rig.query.Add(Entry(7100));  // players reply never completes
        rig.query.Add(Entry(7200));  // a socket error
        Settle();
        QCOMPARE(rig.timers[0]->Interval(), 400);
        QCOMPARE(rig.timers[1]->Interval(), 1200);  // given up after three time-outs

        // Time-out of slot 0: the silent server is reported unanswered with ping "9999".
        rig.timers[0]->Fire();
        testsupport::ScriptedEndpoint* unfinished = rig.EndpointOf(7100);
        unfinished->Deliver(kEchoReply, kAddress);
        unfinished->Deliver(StatusDatagram("Half"), kAddress);
        unfinished->Deliver(PlayerDatagram(1, "Early", false), kAddress);
        rig.timers[2]->Fire();  // the time-out finds the reply under way: nothing yet
        rig.EndpointOf(7200)->FireError();
        Settle();
        QCOMPARE(rig.results.size(), 2);
        QCOMPARE(rig.query.InFlight(), 1);
        // Give-up of slot 1: the half reply is handed over, with the status and the one player it
        // got.
        rig.timers[3]->Fire();  // give-up
        Settle();
        QCOMPARE(rig.results.size(), 3);

        const ServerResult& silent = rig.results[0];
        QCOMPARE(silent.index, 0);
        QVERIFY(!silent.isAnswered);
        QCOMPARE(silent.entry.ping, QByteArray("9999"));
        QVERIFY(!rig.results[1].isAnswered);
        QCOMPARE(rig.results[1].index, 2);
        const ServerResult& half = rig.results[2];
        QVERIFY(half.isAnswered);
        QVERIFY(!half.arePlayersComplete);
        QCOMPARE(half.entry.name, QByteArray("Half"));
        QCOMPARE(half.entry.slots[1].name, QByteArray("Early"));
        QCOMPARE(rig.finishedCount, 1);
    }

    // With information wanted, a status request follows the refresh, and the result is held back
    // until it is answered.
    void informationFollowsTheRefresh() {
        Rig rig(1);
        rig.query.SetWantsInformation(true);
        rig.query.Add(Entry(7000));
        Settle();
        rig.AnswerAll(7000, "Refreshed");
        Settle();
        QVERIFY(rig.results.isEmpty());
        rig.EndpointOf(7000)->Deliver(StatusDatagram("Informed"), kAddress);
        Settle();
        QCOMPARE(rig.results.size(), 1);
        QCOMPARE(rig.results[0].entry.name, QByteArray("Refreshed"));
        // The captured reply is padded with NUL bytes to 2000 bytes.
        QCOMPARE(rig.results[0].capturedReply,
                 StatusDatagram("Informed").leftJustified(2000, '\0'));
        const QList<testsupport::ScriptedEndpoint::Sent>& sent = rig.endpoints[0]->SentDatagrams();
        QCOMPARE(sent.size(), 5);  // echo, status, properties, players; status
        QCOMPARE(sent.last().datagram, QByteArray("\\status\\"));
    }

    // Cancel closes every endpoint without handing over a result and without calling the finished
    // handler, even though IsFinished turns true.
    void cancelDropsEverything() {
        Rig rig(1);
        rig.query.Add(Entry(7000));
        rig.query.Add(Entry(7100));
        Settle();
        rig.EndpointOf(7000)->Deliver(kEchoReply, kAddress);
        rig.query.Cancel();
        Settle();
        QCOMPARE(rig.OpenCount(), 0);
        QVERIFY(rig.query.IsFinished());
        QVERIFY(rig.results.isEmpty());
        QCOMPARE(rig.finishedCount, 0);
    }
};

QTEST_GUILESS_MAIN(TestQueryParallel)
#include "test_query_parallel.moc"
