// The engine behind vantor-query on scripted endpoints, manual timers and a manual clock: results
// in the order servers were added whatever order they complete in, servers listed without a
// query in their place, and the retries of a step within its time-out.

#include <QCoreApplication>
#include <QTest>

#include "fakes/manual_clock.h"
#include "fakes/manual_timer.h"
#include "fakes/scripted_endpoint.h"
#include "monitor/query/headless_query.h"
#include "monitor/query/protocol.h"
#include "tests/support/scripted_query_services.h"

using namespace monitor;

namespace {

const QString kAddress = QStringLiteral("127.0.0.1");
const QByteArray kEchoReply = "\\echo_replay\\Vermix";

ServerEntry Entry(int gamePort) {
    ServerEntry entry;
    entry.address = kAddress.toLatin1();
    entry.port = QByteArray::number(gamePort);
    return entry;
}

// Slot i of the engine gets endpoint i and timers 2i (time-out) and 2i + 1 (give-up).
struct Rig {
    Rig() : query(testsupport::ScriptedQueryServices(endpoints, timers, clock)) {
        query.SetResultHandler([this](const ServerResult& result) { results << result; });
        query.SetFinishedHandler([this] { ++finishedCount; });
    }

    testsupport::ScriptedEndpoint* EndpointOf(int gamePort) {
        return testsupport::OpenEndpointAt(endpoints, gamePort);
    }

    void Answer(int gamePort, const QByteArray& datagram) {
        EndpointOf(gamePort)->Deliver(datagram, kAddress, quint16(gamePort + 1));
    }

    void AnswerAll(int gamePort, const QByteArray& name, bool isPlayerListWhole = true) {
        Answer(gamePort, kEchoReply);
        Answer(gamePort,
               "\\hostname\\" + name + "\\numplayers\\1\\maxplayers\\8\\queryid\\1.1\\final\\");
        Answer(gamePort, "\\player_0\\" + name + " player\\frags_0\\1\\queryid\\2." +
                             (isPlayerListWhole ? "1" : "2") + "\\final\\");
    }

    testsupport::ManualClock clock;
    std::vector<testsupport::ScriptedEndpoint*> endpoints;
    std::vector<testsupport::ManualTimer*> timers;
    HeadlessQuery query;
    QList<ServerResult> results;
    int finishedCount = 0;
};

void Settle() {
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::processEvents();
    }
}

int SentCount(const testsupport::ScriptedEndpoint& endpoint, QByteArrayView request) {
    int count = 0;
    for (const auto& sent : endpoint.SentDatagrams()) {
        count += sent.datagram == request ? 1 : 0;
    }
    return count;
}

}  // namespace

class TestHeadlessQuery : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void resultsInTheOrderAdded() {
        Rig rig;
        rig.query.Add(Entry(7000));
        rig.query.AddUnqueried(Entry(80));
        rig.query.Add(Entry(7100));
        rig.query.Start();
        Settle();
        QVERIFY(rig.results.isEmpty());  // the first server has not answered yet

        rig.AnswerAll(7100, "Second", false);  // its player list misses a part
        Settle();
        QVERIFY(rig.results.isEmpty());
        rig.AnswerAll(7000, "First");
        Settle();
        QCOMPARE(rig.results.size(), 2);
        QCOMPARE(rig.results[0].index, 0);
        QCOMPARE(rig.results[0].entry.name, QByteArray("First"));
        QCOMPARE(rig.results[0].entry.slots[0].name, QByteArray("First player"));
        QCOMPARE(rig.results[1].index, 1);
        QCOMPARE(rig.results[1].entry.port, QByteArray("80"));
        QVERIFY(!rig.results[1].isAnswered);
        QCOMPARE(rig.finishedCount, 0);

        // the incomplete player list gives up after the give-up time and is handed over empty
        for (testsupport::ManualTimer* timer : rig.timers) {
            if (timer->IsEnabled() && timer->Interval() > monitor::kQueryTimeoutMs) {
                timer->Fire();
            }
        }
        Settle();
        QCOMPARE(rig.results.size(), 3);
        QCOMPARE(rig.results[2].entry.name, QByteArray("Second"));
        QVERIFY(rig.results[2].isAnswered);
        QVERIFY(!rig.results[2].arePlayersComplete);
        QVERIFY(rig.results[2].entry.slots[0].IsEmpty());
        QCOMPARE(rig.finishedCount, 1);
        QVERIFY(!rig.query.IsEveryServerAnswering());  // the unqueried one
    }

    void nothingAddedFinishesAtOnce() {
        Rig rig;
        rig.query.Start();
        Settle();
        QCOMPARE(rig.finishedCount, 1);
        QVERIFY(rig.query.IsEveryServerAnswering());
    }

    // With N retries the request leaves again at each N+1-th of the time-out; the step fails
    // at the full time-out as without retries.
    void retriesWithinTheTimeout_data() {
        QTest::addColumn<int>("answeredAfterSends");  // 0: never answered
        QTest::newRow("second request answered") << 2;
        QTest::newRow("last request answered") << 3;
        QTest::newRow("never answered") << 0;
    }
    void retriesWithinTheTimeout() {
        QFETCH(int, answeredAfterSends);
        Rig rig;
        rig.query.SetTimeoutMs(3000);
        rig.query.SetRetries(2);
        rig.query.Add(Entry(7000));
        rig.query.Start();
        Settle();
        testsupport::ScriptedEndpoint& endpoint = *rig.EndpointOf(7000);
        testsupport::ManualTimer& timeout = *rig.timers[0];
        QCOMPARE(timeout.Interval(), 1000);
        QCOMPARE(SentCount(endpoint, kEchoRequest), 1);
        for (int sends = 1; sends <= 3; ++sends) {
            if (sends == answeredAfterSends) {
                rig.clock.AdvanceMs(7);
                break;
            }
            rig.clock.AdvanceMs(1000);
            timeout.Fire();
            Settle();
            if (sends < 3) {
                QCOMPARE(SentCount(endpoint, kEchoRequest), sends + 1);
            }
        }
        if (answeredAfterSends == 0) {
            QCOMPARE(SentCount(endpoint, kEchoRequest), 3);
            QCOMPARE(rig.results.size(), 1);
            QVERIFY(!rig.results[0].isAnswered);
            QCOMPARE(rig.results[0].entry.ping, QByteArray("9999"));
            return;
        }
        rig.Answer(7000, kEchoReply);
        Settle();
        // timed from the request that was answered; the next step has its own retries
        QCOMPARE(rig.EndpointOf(7000)->SentDatagrams().constLast().datagram,
                 kStatusRequest.toByteArray());
        rig.clock.AdvanceMs(1000);
        timeout.Fire();
        QCOMPARE(SentCount(*rig.EndpointOf(7000), kStatusRequest), 2);
        rig.Answer(7000, "\\hostname\\Lossy\\numplayers\\0\\maxplayers\\8\\queryid\\1.1\\final\\");
        rig.Answer(7000, "\\queryid\\2.1\\final\\");
        Settle();
        QCOMPARE(rig.results.size(), 1);
        QVERIFY(rig.results[0].isAnswered);
        QCOMPARE(rig.results[0].entry.name, QByteArray("Lossy"));
        QCOMPARE(rig.results[0].entry.ping, QByteArray("7"));
    }
};

QTEST_GUILESS_MAIN(TestHeadlessQuery)
#include "test_headless_query.moc"
