// The launcher's shortcut to itself: where the desktop is, what the entry holds, replacing an
// older one, and failures reported instead of success.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "launcher/front/desktop_link.h"
#include "platform/file_ops.h"
#include "tests/support/desktop_exec.h"
#include "tests/support/file_bytes.h"

using launcher::msLink;

// Checks the launcher's desktop shortcut helper against a scratch home folder: init() gives every
// test a fresh temporary HOME and XDG_CONFIG_HOME, and cleanup() puts the old values back
// afterwards. SpecialFolderPath is checked for the default desktop name, for names read from
// user-dirs.dirs, and for the error text when no desktop folder exists. CreateShortcut is checked
// for the entry text it writes, including a round trip of Exec through the support parser, the
// Path key and the execute bits. It is also checked for replacing an older entry of the same name,
// and for the messages it returns when the target folder is empty, missing or blocked.
class TestDesktopLink : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void desktopFolderFollowsUserDirectories_data();
    void desktopFolderFollowsUserDirectories();
    void missingDesktopFolderIsReported();
    void shortcutStartsLauncherInItsFolder_data();
    void shortcutStartsLauncherInItsFolder();
    void secondUseReplacesShortcut();
    void failedWritesAreReported();

private:
    // Ends with a slash so relative names can be appended directly, e.g. a scratch path "/tmp/x"
    // gives "/tmp/x/" and Home() + "Desktop" gives "/tmp/x/Desktop".
    QString Home() const { return m_home->path() + QLatin1Char('/'); }

    // Recreated in every init() and reset in cleanup(), so each test function starts with an empty
    // home; the unique_ptr lets the folder be deleted at a chosen point.
    std::unique_ptr<QTemporaryDir> m_home;
    QByteArray m_oldHome;
    // A null value here means XDG_CONFIG_HOME was not set before the test, which cleanup() checks.
    QByteArray m_oldConfigHome;
};

void TestDesktopLink::init() {
    m_home = std::make_unique<QTemporaryDir>();
    // If the temporary folder cannot be made, the test stops before any environment variable is
    // changed.
    QVERIFY(m_home->isValid());
    m_oldHome = qgetenv("HOME");
    m_oldConfigHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", m_home->path().toLocal8Bit());
    // Points the configuration folder inside the scratch home, so a user-dirs.dirs written by a
    // test is the one the lookup reads and the real user's file is never consulted.
    qputenv("XDG_CONFIG_HOME", (Home() + ".config").toLocal8Bit());
    // Made up front so a test can write .config/user-dirs.dirs without creating the folder itself.
    QVERIFY(QDir(Home()).mkpath(".config"));
}

void TestDesktopLink::cleanup() {
    qputenv("HOME", m_oldHome);
    // A variable that was unset before is removed again rather than left behind as an empty
    // string.
    if (m_oldConfigHome.isNull()) {
        qunsetenv("XDG_CONFIG_HOME");
    } else {
        qputenv("XDG_CONFIG_HOME", m_oldConfigHome);
    }
    // Deleted only after the environment is restored; destroying the QTemporaryDir removes the
    // scratch home and everything the test wrote there.
    m_home.reset();
}

void TestDesktopLink::desktopFolderFollowsUserDirectories_data() {
    QTest::addColumn<QByteArray>("userDirs");  // empty: no user-dirs.dirs
    QTest::addColumn<QString>("folder");       // below HOME

    QTest::newRow("default name") << QByteArray() << "Desktop";
    // The file uses $HOME, so the row expects it to resolve below the scratch home, e.g.
    // HOME/Schreibtisch.
    QTest::newRow("translated name")
        << QByteArray("XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n") << "Schreibtisch";
    QTest::newRow("name with blanks")
        << QByteArray("XDG_DESKTOP_DIR=\"$HOME/Mon bureau\"\n") << "Mon bureau";
}

void TestDesktopLink::desktopFolderFollowsUserDirectories() {
    QFETCH(QByteArray, userDirs);
    QFETCH(QString, folder);
    // The folder is made before the lookup because, as missingDesktopFolderIsReported shows, the
    // lookup fails when the desktop folder does not exist.
    QVERIFY(QDir(Home()).mkpath(folder));
    if (!userDirs.isEmpty()) {
        QVERIFY(platform::WriteWholeFile(Home() + ".config/user-dirs.dirs", userDirs));
    }
    QString error;
    // cleanPath removes a trailing slash or doubled separators that the returned path may carry,
    // so only the folder itself is compared.
    QCOMPARE(QDir::cleanPath(msLink().SpecialFolderPath(&error)), Home() + folder);
    QVERIFY(error.isEmpty());
}

void TestDesktopLink::missingDesktopFolderIsReported() {
    QString error;
    // Nothing is created in the scratch home here, so not even the default Desktop exists: the
    // result is an empty string and the error text is set.
    QCOMPARE(msLink().SpecialFolderPath(&error), QString());
    QCOMPARE(error, QStringLiteral("Could not get the location of a special folder"));
}

void TestDesktopLink::shortcutStartsLauncherInItsFolder_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("launcherFolder");  // below HOME

    // "HOME/" in these rows is replaced with the scratch home before use, so every program,
    // argument and folder is absolute.
    QTest::newRow("own folder, no arguments")
        << "HOME/Games/UT/System/Halcyra" << QStringList() << "Games/UT/System/";
    QTest::newRow("program elsewhere, given folder")
        << "HOME/bin/Halcyra" << QStringList{"--system-folder", "HOME/Games/UT/System/"}
        << "Games/UT/System/";
    // Blanks, quotes and percent signs all need escaping in an Exec value; parsing Exec back must
    // still give exactly these words.
    QTest::newRow("blanks and quotes in the folder")
        << "HOME/bin/Halcyra" << QStringList{"--system-folder", "HOME/My \"UT\" Games/System/"}
        << "My \"UT\" Games/System/";
    QTest::newRow("percent in the folder")
        << "HOME/bin/Halcyra" << QStringList{"--system-folder", "HOME/UT 100%/System/"}
        << "UT 100%/System/";
}

void TestDesktopLink::shortcutStartsLauncherInItsFolder() {
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QString, launcherFolder);
    program.replace("HOME/", Home());
    arguments.replaceInStrings("HOME/", Home());
    QVERIFY(QDir(Home()).mkpath("Desktop"));

    // The entry's name also becomes the file name with ".desktop" added, as the path checked below
    // shows.
    const platform::Result created = msLink().CreateShortcut(
        program, arguments, Home() + launcherFolder, Home() + "Desktop", "Kestrava Beta 5.2");
    QVERIFY2(created.IsOk(), qPrintable(created.Message()));
    const QString file = Home() + "Desktop/Kestrava Beta 5.2.desktop";
    const QString text = QString::fromUtf8(testsupport::FileBytes(file));
    // The header and the key order up to Exec are compared literally; the keys after Exec are
    // checked one by one below.
    QVERIFY(
        text.startsWith("[Desktop Entry]\nType=Application\nName=Kestrava Beta 5.2\n"
                        "Comment=Kestrava Beta 5.2\nExec="));
    QVERIFY(text.endsWith("\nTerminal=false\n"));
    // Run through the Desktop Entry rules, Exec gives back exactly the program and arguments.
    QCOMPARE(testsupport::ParseDesktopExec(testsupport::DesktopEntryValue(text, "Exec")),
             std::optional<QStringList>(QStringList{program} + arguments));
    // Path must be the launcher folder exactly as given, trailing slash included.
    QCOMPARE(testsupport::DesktopEntryValue(text, "Path"), Home() + launcherFolder);
    // Desktops only trust entries marked executable.
    QVERIFY(QFile::permissions(file) & QFileDevice::ExeOwner);
    QVERIFY(QFile::permissions(file) & QFileDevice::ExeOther);
}

void TestDesktopLink::secondUseReplacesShortcut() {
    QVERIFY(QDir(Home()).mkpath("Desktop"));
    const QString file = Home() + "Desktop/Kestrava Beta 5.2.desktop";
    // A stale entry with the same file name is written first, so the first call has to overwrite
    // it.
    QVERIFY(platform::WriteWholeFile(file, "[Desktop Entry]\nName=Something older\n"));

    // The second pass overwrites an entry the launcher itself wrote.
    for (int use = 0; use < 2; ++use) {
        QVERIFY(msLink().CreateShortcut(Home() + "System/Halcyra", {}, Home() + "System/",
                                        Home() + "Desktop", "Kestrava Beta 5.2"));
        const QByteArray written = testsupport::FileBytes(file);
        QVERIFY(written.contains("Name=Kestrava Beta 5.2\n"));
        QVERIFY(!written.contains("Something older"));
    }
    // Hidden files are listed too, so no temporary or backup file may remain beside the entry
    // after both writes.
    QCOMPARE(QDir(Home() + "Desktop").entryList(QDir::Files | QDir::Hidden),
             QStringList{"Kestrava Beta 5.2.desktop"});
}

void TestDesktopLink::failedWritesAreReported() {
    // No desktop folder: nothing is written anywhere else instead.
    platform::Result created = msLink().CreateShortcut(
        Home() + "System/Halcyra", {}, Home() + "System/", QString(), "Kestrava Beta 5.2");
    // An empty folder argument fails, and the message ends with that empty folder name.
    QVERIFY(!created);
    QCOMPARE(created.Message(), QStringLiteral("Could not create a shortcut in "));
    // Checks both the working folder and the file system root, where an empty folder could
    // otherwise have placed the entry.
    QVERIFY(!QFile::exists("Kestrava Beta 5.2.desktop"));
    QVERIFY(!QFile::exists("/Kestrava Beta 5.2.desktop"));

    created = msLink().CreateShortcut(Home() + "System/Halcyra", {}, Home() + "System/",
                                      Home() + "Gone", "Kestrava Beta 5.2");
    // A folder that does not exist is not created; the failure message names it.
    QVERIFY(!created);
    QCOMPARE(created.Message(),
             QStringLiteral("Could not create a shortcut in ") + Home() + "Gone");

    // A folder in the way of the entry: the write itself fails.
    QVERIFY(QDir(Home()).mkpath("Desktop/Kestrava Beta 5.2.desktop"));
    // The fixed first line, then the reason the write gave.
    created = msLink().CreateShortcut(Home() + "System/Halcyra", {}, Home() + "System/",
                                      Home() + "Desktop", "Kestrava Beta 5.2");
    // The folder with the entry's name makes the write itself fail, which gives a message of
    // exactly two lines.
    QVERIFY(!created);
    const QStringList lines = created.Message().split('\n');
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], QStringLiteral("IPersistFile->Save() Error"));
    // Only the prefix is fixed; the reason after the colon comes from the failed write.
    QVERIFY2(lines[1].startsWith("Cannot write " + Home() + "Desktop/Kestrava Beta 5.2.desktop: "),
             qPrintable(lines[1]));
}

QTEST_GUILESS_MAIN(TestDesktopLink)
#include "test_desktop_link.moc"
