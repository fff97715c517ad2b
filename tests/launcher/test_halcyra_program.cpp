// The Halcyra program itself: its command line, and a real start in a temporary game folder
// that runs the start-up steps (user configuration, desktop shortcut) once the window shows.

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "tests/support/desktop_exec.h"
#include "tests/support/game_folder.h"

// Runs the built Halcyra program as a separate process. initTestCase looks for it under
// KV_BUILD_DIR and skips every test if it is not there. commandLine checks exit codes and standard
// output for help, version and an unknown option, with and without a reachable display. The
// start-up test gives the program a scratch game folder and home and waits for both the desktop
// shortcut and KVUser.ini, then kills it. It then checks the shortcut's Exec and Path, that the
// player's copies are unchanged, that the unfinished leftover is gone and which files System
// holds.
class TestHalcyraProgram : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void commandLine_data();
    void commandLine();
    void startUpStepsRunInTheGivenFolder();

private:
    QString m_program;
};

void TestHalcyraProgram::initTestCase() {
    // With KV_BUILD_DIR unset this becomes "/launcher/Halcyra", which normally is not executable
    // and leads to the skip.
    m_program = qEnvironmentVariable("KV_BUILD_DIR") + "/launcher/Halcyra";
    if (!QFileInfo(m_program).isExecutable()) {
        QSKIP("the Halcyra program is not built in this build folder");
    }
}

void TestHalcyraProgram::commandLine_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");
    QTest::addColumn<bool>("hasDisplay");
    QTest::newRow("help") << QStringList{"--help"} << 0 << "--system-folder" << true;
    QTest::newRow("version") << QStringList{"--version"} << 0 << "Halcyra 5.2" << true;
    // The empty expected output is contained in any output, so only the exit code 2 is really
    // checked.
    QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << "" << true;
    // From a terminal with no display reachable (over ssh, in a script).
    QTest::newRow("help, no display") << QStringList{"--help"} << 0 << "--system-folder" << false;
    QTest::newRow("version, no display") << QStringList{"--version"} << 0 << "Halcyra 5.2" << false;
}

void TestHalcyraProgram::commandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(bool, hasDisplay);
    QProcess process;
    if (!hasDisplay) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // xcb with DISPLAY and WAYLAND_DISPLAY removed leaves no display to connect to; help and
        // version must still answer and exit 0.
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        process.setProcessEnvironment(environment);
    }
    process.start(m_program, arguments);
    // A program that kept waiting for a display would make this 30 s wait fail.
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), exitCode);
    QVERIFY(QString::fromLocal8Bit(process.readAllStandardOutput()).contains(output));
}

void TestHalcyraProgram::startUpStepsRunInTheGivenFolder() {
    testsupport::GameFolder game;
    QVERIFY(game.Write("User.ini", "[Engine.PlayerPawn]\r\nName=Player\r\n"));
    const QStringList copies = game.WritePlayersCopies();
    QVERIFY(!copies.isEmpty());
    // A name shaped like an interrupted write of the launcher's own; the program is expected to
    // remove it at start-up.
    const QString leftover = ".KVUser.ini.kv-unfinished-0aB1cD2eF3gH";
    QVERIFY(game.Write(leftover, "[Engine]\r\n"));
    QTemporaryDir home;
    QVERIFY(QDir(home.path()).mkpath("Desktop"));
    const QString shortcut = home.path() + "/Desktop/Kestrava Beta 5.2.desktop";

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    environment.insert("XDG_CONFIG_HOME", home.path() + "/.config");
    // offscreen lets the window show without a display, and the start-up steps run once it shows.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    process.start(m_program, {"--system-folder", game.System()});
    QVERIFY(process.waitForStarted(30000));

    const QDeadlineTimer deadline(30000);
    // Polls every 20 ms until both files exist, the 30 s deadline passes or the program stops;
    // stopping early fails the running check below.
    while (!(QFile::exists(shortcut) && game.Exists("KVUser.ini")) && !deadline.hasExpired() &&
           process.state() == QProcess::Running) {
        QTest::qWait(20);
    }
    // Taken before kill(), so a program that had already quit is still caught.
    const bool running = process.state() == QProcess::Running;
    process.kill();
    process.waitForFinished(30000);
    QVERIFY(running);
    // KVUser.ini is expected to be made from the User.ini written above.
    QVERIFY(game.Read("KVUser.ini").startsWith("[Engine.PlayerPawn]\r\nName=Player\r\n"));
    QFile entry(shortcut);
    QVERIFY(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    QVERIFY(text.contains("Name=Kestrava Beta 5.2\n"));
    // The shortcut starts this very launcher on the folder it was given, and runs it there.
    QCOMPARE(testsupport::ParseDesktopExec(testsupport::DesktopEntryValue(text, "Exec")),
             std::optional<QStringList>(
                 {QFileInfo(m_program).canonicalFilePath(), "--system-folder", game.System()}));
    QCOMPARE(testsupport::DesktopEntryValue(text, "Path"), game.System());
    // At start-up the launcher writes only its own settings and the user configuration, takes
    // away what an interrupted write of its own left, and keeps every copy of the player's.
    QCOMPARE(game.PlayersCopiesChanged(copies), QStringList());
    QVERIFY(!game.Exists(leftover));
    // Only files are listed, sorted by name, so after removing the player's copies the expected
    // list is in alphabetical order.
    QStringList written = QDir(game.System()).entryList(QDir::Files, QDir::Name);
    for (const QString& copy : copies) {
        written.removeOne(copy);
    }
    QCOMPARE(written, QStringList({"HalcyraLauncher.ini", "KVUser.ini", "User.ini"}));
}

QTEST_GUILESS_MAIN(TestHalcyraProgram)
#include "test_halcyra_program.moc"
