// Host names looked up on other threads: answers come from the event loop, once, and a
// cancelled look-up tells nothing. Only names the machine itself knows are looked up.

#include <QtTest>

#include "platform/host_lookup.h"

using platform::HostLookup;

class TestHostLookup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void hostNames_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isHostName");
        QTest::addColumn<bool>("isDotted");
        QTest::newRow("name") << "ut-1.example.net" << true << false;
        QTest::newRow("dotted") << "192.168.0.255" << true << true;
        QTest::newRow("leading zero") << "10.0.0.01" << true << false;
        QTest::newRow("number above 255") << "10.0.0.256" << true << false;
        QTest::newRow("three numbers") << "10.0.1" << true << false;
        QTest::newRow("blank") << "ut server" << false << false;
        QTest::newRow("empty label") << "ut..net" << false << false;
        QTest::newRow("trailing dot") << "ut.net." << false << false;
        QTest::newRow("leading hyphen") << "-ut.net" << false << false;
        QTest::newRow("port") << "1.2.3.4:7777" << false << false;
        QTest::newRow("too long") << QString(254, 'a') << false << false;
        QTest::newRow("empty") << "" << false << false;
    }

    void hostNames() {
        QFETCH(QString, text);
        QFETCH(bool, isHostName);
        QFETCH(bool, isDotted);
        QCOMPARE(platform::IsHostName(text), isHostName);
        QCOMPARE(platform::IsDottedAddress(text), isDotted);
    }

    void answersComeFromTheEventLoopOnce() {
        HostLookup lookup;
        QStringList answers;
        const auto record = [&answers](const QString& address, const QString& failure) {
            answers << (failure.isEmpty() ? address : "failed:" + failure);
        };
        lookup.LookUp("10.1.2.3", 1000, record);
        lookup.LookUp("localhost", 5000, record);
        lookup.LookUp(" ", 1000, record);
        QCOMPARE(answers, QStringList());
        QCOMPARE(lookup.PendingCount(), 3);
        QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 3, 10000);
        QVERIFY(answers.contains("10.1.2.3"));
        QVERIFY(answers.contains("127.0.0.1"));
        QVERIFY(answers.contains("failed:no host name"));
        QCOMPARE(lookup.PendingCount(), 0);
    }

    void cancelledLookupsTellNothing() {
        int answers = 0;
        {
            HostLookup lookup;
            lookup.LookUp("localhost", 5000,
                          [&answers](const QString&, const QString&) { ++answers; });
            lookup.LookUp("10.1.2.3", 5000,
                          [&answers](const QString&, const QString&) { ++answers; });
            lookup.Cancel();
            QCOMPARE(lookup.PendingCount(), 0);
            HostLookup destroyed;
            destroyed.LookUp("localhost", 5000,
                             [&answers](const QString&, const QString&) { ++answers; });
        }
        QTest::qWait(300);
        QCOMPARE(answers, 0);
    }
};

QTEST_GUILESS_MAIN(TestHostLookup)
#include "test_host_lookup.moc"
