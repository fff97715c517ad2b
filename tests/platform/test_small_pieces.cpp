// The small platform pieces: timers and the tick count, whole-number conversion, and the
// program folder.

#include <QDir>
#include <QtTest>
#include <climits>

#include "platform/clock.h"
#include "platform/conversions.h"
#include "platform/program_folder.h"

class TestSmallPieces : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A new timer is disabled with an interval of 1000. Setting an interval alone does not start
    // it. Once enabled it repeats until disabled.
    void timerFiresOnlyWhileEnabled() {
        auto timer = platform::MakeQtTimer();
        int fired = 0;
        timer->SetHandler([&fired] { ++fired; });
        QVERIFY(!timer->IsEnabled());
        QCOMPARE(timer->Interval(), 1000);
        timer->SetInterval(10);
        QTest::qWait(50);
        QCOMPARE(fired, 0);  // a new timer waits to be enabled

        timer->SetEnabled(true);
        // Two firings show that the timer repeats rather than firing once.
        QTRY_VERIFY_WITH_TIMEOUT(fired >= 2, 5000);  // it repeats
        timer->SetEnabled(false);
        // The count is taken after disabling, so any later firing would show up during the 50 ms
        // wait.
        const int firedWhenDisabled = fired;
        QTest::qWait(50);
        QCOMPARE(fired, firedWhenDisabled);
    }

    // The handler disables its own timer through the captured reference, so there is exactly one
    // firing even after a further 30 ms.
    void handlerCanDisableItsTimer() {
        auto timer = platform::MakeQtTimer();
        int fired = 0;
        timer->SetHandler([&] {
            ++fired;
            timer->SetEnabled(false);
        });
        timer->SetInterval(5);
        timer->SetEnabled(true);
        QTRY_COMPARE_WITH_TIMEOUT(fired, 1, 5000);
        QTest::qWait(30);
        QCOMPARE(fired, 1);
    }

    void settingTheSameIntervalDoesNotRestart() {
        // Were every SetInterval a restart, re-setting it more often than it runs out would
        // keep the timer from ever firing.
        auto timer = platform::MakeQtTimer();
        int fired = 0;
        timer->SetHandler([&fired] { ++fired; });
        timer->SetInterval(150);
        timer->SetEnabled(true);
        // qWaitFor polls the predicate repeatedly, and each poll sets the same 150 ms interval and
        // enables the timer again. The test passes only if neither call restarts a running timer.
        QVERIFY(QTest::qWaitFor(
            [&] {
                timer->SetInterval(150);
                timer->SetEnabled(true);
                return fired > 0;
            },
            10000));
    }

    // An enabled timer with an interval of zero never fires. Changing the interval to 5 while
    // enabled starts it.
    void zeroIntervalKeepsTheTimerSilent() {
        auto timer = platform::MakeQtTimer();
        int fired = 0;
        timer->SetHandler([&fired] { ++fired; });
        timer->SetInterval(0);
        timer->SetEnabled(true);
        QTest::qWait(30);
        QCOMPARE(fired, 0);
        timer->SetInterval(5);  // a real interval starts it
        QTRY_VERIFY_WITH_TIMEOUT(fired > 0, 5000);
    }

    void tickCountRunsForward() {
        // The tick count is non-negative and increases. The system clock's NowMs is not behind the
        // first tick reading.
        const qint64 first = platform::TickCountMs();
        QVERIFY(first >= 0);
        QTRY_VERIFY_WITH_TIMEOUT(platform::TickCountMs() > first, 5000);
        QCOMPARE(platform::SystemClock().NowMs() >= first, true);
    }

    // StrToInt accepts one leading blank and a sign, but no trailing character. Values outside int
    // are refused rather than wrapped; for example, "2147483648" is one past INT_MAX.
    void strToInt_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("value");
        QTest::newRow("port") << "7777" << true << 7777;
        QTest::newRow("leading blank") << " 12" << true << 12;
        QTest::newRow("minus") << "-1" << true << -1;
        QTest::newRow("plus") << "+5" << true << 5;
        QTest::newRow("largest") << "2147483647" << true << INT_MAX;
        QTest::newRow("smallest") << "-2147483648" << true << INT_MIN;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("blank") << " " << false << 0;
        QTest::newRow("sign only") << "-" << false << 0;
        QTest::newRow("trailing letter") << "12a" << false << 0;
        QTest::newRow("trailing blank") << "12 " << false << 0;
        QTest::newRow("one past the largest") << "2147483648" << false << 0;
        QTest::newRow("one past the smallest") << "-2147483649" << false << 0;
        QTest::newRow("far too long") << "99999999999999999999999" << false << 0;
    }

    void strToInt() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(int, value);
        // Invalid rows expect nullopt, so their value column is not used.
        const std::optional<int> expected = valid ? std::optional<int>(value) : std::nullopt;
        QCOMPARE(platform::StrToInt(text), expected);
        // The rows are ASCII, so toLatin1 gives the same characters as bytes, and the byte-view
        // overload must agree.
        QCOMPARE(platform::StrToInt(QByteArrayView(text.toLatin1())), expected);
    }

    void notAnIntegerMessage() {
        // The text is quoted in single quotes even when it is empty.
        QCOMPARE(platform::NotAnIntegerMessage(u"77x7"),
                 QString("'77x7' is not a valid integer value"));
        QCOMPARE(platform::NotAnIntegerMessage(u""), QString("'' is not a valid integer value"));
    }

    // With no argument the result is the program's folder plus '/'. An absolute folder is kept as
    // given. A relative one is resolved against the current folder, and '/' is added.
    void programFolderEndsInASlash() {
        QCOMPARE(platform::ProgramFolder(), QCoreApplication::applicationDirPath() + "/");
        QCOMPARE(platform::ProgramFolder("/games/UT/System/"), QString("/games/UT/System/"));
        QCOMPARE(platform::ProgramFolder("relative/System"),
                 QDir::currentPath() + "/relative/System/");
    }

    // Backslashes become slashes, and the name is appended as written; ".." is not resolved.
    void inFolderTakesProgramNames() {
        QCOMPARE(platform::InFolder("/g/System/", u"..\\Help\\Logo.bmp"),
                 QString("/g/System/../Help/Logo.bmp"));
        QCOMPARE(platform::InFolder("/g/System/", u"Vantor.ini"), QString("/g/System/Vantor.ini"));
    }
};

// The timers need an event loop but no window, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(TestSmallPieces)
#include "test_small_pieces.moc"
