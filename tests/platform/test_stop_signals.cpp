// SIGINT and SIGTERM reach the event loop as a call, and the process's own handlers come back
// when the watcher ends.

#include <QTest>
#include <csignal>

#include "platform/stop_signals.h"

class TestStopSignals : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void signalsBecomeACall_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGTERM") << SIGTERM;
    }
    void signalsBecomeACall() {
        QFETCH(int, signal);
        struct sigaction before {};
        QCOMPARE(::sigaction(signal, nullptr, &before), 0);
        int calls = 0;
        {
            platform::StopSignals stop([&calls] { ++calls; });
            QVERIFY(stop.IsActive());
            QVERIFY(!platform::StopSignals([] {}).IsActive());  // one at a time
            QCOMPARE(std::raise(signal), 0);
            QCOMPARE(calls, 0);  // not inside the handler: from the event loop
            QTRY_COMPARE(calls, 1);
        }
        struct sigaction now {};
        QCOMPARE(::sigaction(signal, nullptr, &now), 0);
        QVERIFY(now.sa_handler == before.sa_handler);
    }
};

QTEST_GUILESS_MAIN(TestStopSignals)
#include "test_stop_signals.moc"
