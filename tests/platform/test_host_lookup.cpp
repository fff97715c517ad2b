// Host names looked up off the calling thread: the answer comes from the event loop, never from
// inside Start and never after the lookup is gone; a later Start drops the earlier answer.

#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "platform/host_lookup.h"

class TestHostLookup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void answersFromTheEventLoop_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        QTest::newRow("dotted, no lookup") << "10.1.2.3"
                                           << "10.1.2.3";
        QTest::newRow("localhost from the hosts file") << "localhost"
                                                       << "127.0.0.1";
        QTest::newRow("not a name") << "bad name!"
                                    << "";
    }
    void answersFromTheEventLoop() {
        QFETCH(QString, name);
        QFETCH(QString, address);
        platform::HostLookup lookup;
        int calls = 0;
        platform::HostAnswer answer;
        lookup.Start(name, 10000, [&](const platform::HostAnswer& given) {
            ++calls;
            answer = given;
        });
        QCOMPARE(calls, 0);
        QVERIFY(lookup.IsRunning());
        QTRY_COMPARE_WITH_TIMEOUT(calls, 1, 10000);
        QVERIFY(!lookup.IsRunning());
        QCOMPARE(answer.address, address);
        QCOMPARE(answer.failure.isEmpty(), !address.isEmpty());
    }

    void droppedAnswersNeverCome() {
        int calls = 0;
        {
            platform::HostLookup gone;
            gone.Start(QStringLiteral("localhost"), 10000,
                       [&](const platform::HostAnswer&) { ++calls; });
        }
        platform::HostLookup lookup;
        QString answered;
        lookup.Start(QStringLiteral("localhost"), 10000,
                     [&](const platform::HostAnswer&) { answered = QStringLiteral("first"); });
        lookup.Start(QStringLiteral("10.9.8.7"), 10000,
                     [&](const platform::HostAnswer& given) { answered = given.address; });
        QTRY_COMPARE_WITH_TIMEOUT(answered, QStringLiteral("10.9.8.7"), 10000);
        QTest::qWait(200);
        QCOMPARE(answered, QStringLiteral("10.9.8.7"));
        QCOMPARE(calls, 0);
    }
};

QTEST_GUILESS_MAIN(TestHostLookup)
#include "test_host_lookup.moc"
