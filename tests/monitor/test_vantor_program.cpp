// The Vantor program itself: one instance per user.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "tests/support/game_folder.h"

// Each test starts the built Vantor binary as a child process with an environment of its own, and
// judges it only by exit status, standard output and the files it leaves in a game folder.
class TestVantorProgram : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void helpAndVersionWithoutDisplay_data();
    void helpAndVersionWithoutDisplay();
    void secondStartEndsSilently();
    void startRemovesLeftoversOfItsWrites();
};

// Each row pairs a command-line argument with a piece of text that the answer on standard output
// must contain.
void TestVantorProgram::helpAndVersionWithoutDisplay_data() {
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("output");
    QTest::newRow("help") << "--help"
                          << "--system-folder";
    QTest::newRow("version") << "--version"
                             << "Vantor ";
}

// From a terminal with no display reachable (over ssh, in a script) the command line is still
// answered.
void TestVantorProgram::helpAndVersionWithoutDisplay() {
    QFETCH(QString, argument);
    QFETCH(QString, output);
    // The path is built from KV_BUILD_DIR; when no executable Vantor is there, the test is skipped
    // rather than failed.
    const QString program = qEnvironmentVariable("KV_BUILD_DIR") + "/monitor/Vantor";
    if (!QFileInfo(program).isExecutable()) {
        QSKIP("the Vantor program is not built in this build folder");
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The xcb platform with neither DISPLAY nor WAYLAND_DISPLAY set leaves no display to connect
    // to, so a pass shows these arguments are answered before a display is needed.
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    QProcess vantor;
    vantor.setProcessEnvironment(env);
    vantor.start(program, {argument});
    // A false result here means the program hung or never started within 30 s.
    QVERIFY(vantor.waitForFinished(30000));
    QCOMPARE(vantor.exitStatus(), QProcess::NormalExit);
    QCOMPARE(vantor.exitCode(), 0);
    QVERIFY(QString::fromLocal8Bit(vantor.readAllStandardOutput()).contains(output));
}

void TestVantorProgram::secondStartEndsSilently() {
    const QString program = qEnvironmentVariable("KV_BUILD_DIR") + "/monitor/Vantor";
    if (!QFileInfo(program).isExecutable()) {
        QSKIP("the Vantor program is not built in this build folder");
    }
    // A runtime folder of our own, so the lock is this test's alone.
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    // Read, write and search for the owner alone (mode 0700), as a per-user runtime folder has.
    QFile::setPermissions(runtime.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the first instance open its window without a display, and both
    // starts share this XDG_RUNTIME_DIR, and with it the lock.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_RUNTIME_DIR", runtime.path());

    testsupport::GameFolder folder;
    // With only KVUser.ini, a start that gets as far as its window writes Vantor.ini.
    QVERIFY(folder.Write("KVUser.ini", "[Engine]\r\n"));
    const QStringList arguments = {"--system-folder", folder.System()};

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(program, arguments);
    QVERIFY(first.waitForStarted(10000));
    // Vantor.ini appearing shows the first instance got past its start to its window; removing it
    // at once means a later Vantor.ini could come only from the second start.
    QTRY_VERIFY_WITH_TIMEOUT(folder.Exists("Vantor.ini"), 30000);
    QVERIFY(QFile::remove(folder.Path("Vantor.ini")));

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(program, arguments);
    QVERIFY(second.waitForFinished(30000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    // An empty standard output is what silently means here; the first instance still running shows
    // the second did not take its place.
    QCOMPARE(second.readAllStandardOutput(), QByteArray());
    QVERIFY(!folder.Exists("Vantor.ini"));  // it never got to its window
    QCOMPARE(first.state(), QProcess::Running);

    // The first instance has no end of its own in this test, so it is killed and then waited for.
    first.kill();
    QVERIFY(first.waitForFinished(10000));
}

// A write killed at the wrong moment leaves its complete temporary file; the next start takes
// it away, and leaves every file of the player's own beside it, whatever its name.
void TestVantorProgram::startRemovesLeftoversOfItsWrites() {
    const QString program = qEnvironmentVariable("KV_BUILD_DIR") + "/monitor/Vantor";
    if (!QFileInfo(program).isExecutable()) {
        QSKIP("the Vantor program is not built in this build folder");
    }
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    QFile::setPermissions(runtime.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_RUNTIME_DIR", runtime.path());

    testsupport::GameFolder folder;
    const QByteArray list = "[Halcyra.Servers]\r\nServer01=10.0.0.1:7777 A\r\n";
    QVERIFY(folder.Write("Vantor.ini", list));
    // Named after Vantor.ini with a leading dot, a marker and a random tail, and holding a
    // complete list that has one server more than Vantor.ini.
    const QString leftover = ".Vantor.ini.kv-unfinished-q3ZtR8aWm1Kx";
    QVERIFY(folder.Write(leftover, list + "Server02=10.0.0.2:7777 B\r\n"));
    // Relative to the system folder this one lies in the neighbouring Help folder, so the start
    // must clean up there too.
    const QString logoLeftover = "../Help/.Logo.bup.kv-unfinished-Zx81Qa0pLm3N";
    QVERIFY(folder.Write(logoLeftover, "BM"));
    const QStringList copies = folder.WritePlayersCopies();
    // An empty list of copies would make the check after the start prove nothing.
    QVERIFY(!copies.isEmpty());
    QVERIFY(folder.Write("KVUser.ini", "[Engine]\r\n"));

    QProcess vantor;
    vantor.setProcessEnvironment(env);
    vantor.start(program, {"--system-folder", folder.System()});
    QVERIFY(vantor.waitForStarted(10000));
    // Polls for up to 30 s until both leftovers are gone; the program never ends by itself, so it
    // is killed afterwards.
    QTRY_VERIFY_WITH_TIMEOUT(!folder.Exists(leftover) && !folder.Exists(logoLeftover), 30000);
    QCOMPARE(folder.PlayersCopiesChanged(copies), QStringList());
    vantor.kill();
    QVERIFY(vantor.waitForFinished(10000));
}

// A QCoreApplication main: the test process itself opens no window.
QTEST_GUILESS_MAIN(TestVantorProgram)
#include "test_vantor_program.moc"
