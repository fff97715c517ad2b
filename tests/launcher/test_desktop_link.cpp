// The launcher's shortcut to itself: where the desktop is, what the entry holds, replacing an
// older one, and failures reported instead of success.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "launcher/front/desktop_link.h"
#include "platform/file_ops.h"

using launcher::msLink;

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
    QString Home() const { return m_home->path() + QLatin1Char('/'); }

    std::unique_ptr<QTemporaryDir> m_home;
    QByteArray m_oldHome;
    QByteArray m_oldConfigHome;
};

void TestDesktopLink::init() {
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    m_oldHome = qgetenv("HOME");
    m_oldConfigHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", m_home->path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (Home() + ".config").toLocal8Bit());
    QVERIFY(QDir(Home()).mkpath(".config"));
}

void TestDesktopLink::cleanup() {
    qputenv("HOME", m_oldHome);
    if (m_oldConfigHome.isNull()) {
        qunsetenv("XDG_CONFIG_HOME");
    } else {
        qputenv("XDG_CONFIG_HOME", m_oldConfigHome);
    }
    m_home.reset();
}

void TestDesktopLink::desktopFolderFollowsUserDirectories_data() {
    QTest::addColumn<QByteArray>("userDirs");  // empty: no user-dirs.dirs
    QTest::addColumn<QString>("folder");       // below HOME

    QTest::newRow("default name") << QByteArray() << "Desktop";
    QTest::newRow("translated name")
        << QByteArray("XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n") << "Schreibtisch";
    QTest::newRow("name with blanks")
        << QByteArray("XDG_DESKTOP_DIR=\"$HOME/Mon bureau\"\n") << "Mon bureau";
}

void TestDesktopLink::desktopFolderFollowsUserDirectories() {
    QFETCH(QByteArray, userDirs);
    QFETCH(QString, folder);
    QVERIFY(QDir(Home()).mkpath(folder));
    if (!userDirs.isEmpty()) {
        QVERIFY(platform::WriteWholeFile(Home() + ".config/user-dirs.dirs", userDirs));
    }
    QString error;
    QCOMPARE(QDir::cleanPath(msLink().SpecialFolderPath(&error)), Home() + folder);
    QVERIFY(error.isEmpty());
}

void TestDesktopLink::missingDesktopFolderIsReported() {
    QString error;
    QCOMPARE(msLink().SpecialFolderPath(&error), QString());
    QCOMPARE(error, QStringLiteral("Could not get the location of a special folder"));
}

void TestDesktopLink::shortcutStartsLauncherInItsFolder_data() {
    QTest::addColumn<QString>("launcherFolder");  // below HOME
    QTest::addColumn<QByteArray>("exec");
    QTest::addColumn<QByteArray>("path");

    // The folder keeps its trailing separator in Path=, and the target never doubles it.
    QTest::newRow("folder ending in a separator")
        << "Games/UT/System/" << QByteArray("\"HOME/Games/UT/System/Halcyra\"")
        << QByteArray("HOME/Games/UT/System/");
    QTest::newRow("separator inserted")
        << "Games/UT/System" << QByteArray("\"HOME/Games/UT/System/Halcyra\"")
        << QByteArray("HOME/Games/UT/System");
    QTest::newRow("blanks and quotes in the folder")
        << "My \"UT\" Games/System/"
        << QByteArray("\"HOME/My \\\\\"UT\\\\\" Games/System/Halcyra\"")
        << QByteArray("HOME/My \"UT\" Games/System/");
}

void TestDesktopLink::shortcutStartsLauncherInItsFolder() {
    QFETCH(QString, launcherFolder);
    QFETCH(QByteArray, exec);
    QFETCH(QByteArray, path);
    const QByteArray home = Home().toUtf8();
    exec.replace("HOME/", home);
    path.replace("HOME/", home);
    QVERIFY(QDir(Home()).mkpath("Desktop"));

    QString error;
    QVERIFY(msLink().CreateShortcut(Home() + launcherFolder, "Halcyra", Home() + "Desktop",
                                    "Kestrava Beta 5.2", &error));
    QVERIFY(error.isEmpty());
    const QString file = Home() + "Desktop/Kestrava Beta 5.2.desktop";
    QCOMPARE(platform::ReadWholeFile(file).value_or(QByteArray()),
             "[Desktop Entry]\nType=Application\nName=Kestrava Beta 5.2\n"
             "Comment=Kestrava Beta 5.2\nExec=" +
                 exec + "\nPath=" + path + "\nTerminal=false\n");
    // Desktops only trust entries marked executable.
    QVERIFY(QFile::permissions(file) & QFileDevice::ExeOwner);
    QVERIFY(QFile::permissions(file) & QFileDevice::ExeOther);
}

void TestDesktopLink::secondUseReplacesShortcut() {
    QVERIFY(QDir(Home()).mkpath("Desktop"));
    const QString file = Home() + "Desktop/Kestrava Beta 5.2.desktop";
    QVERIFY(platform::WriteWholeFile(file, "[Desktop Entry]\nName=Something older\n"));

    for (int use = 0; use < 2; ++use) {
        QString error;
        QVERIFY(msLink().CreateShortcut(Home() + "System/", "Halcyra", Home() + "Desktop",
                                        "Kestrava Beta 5.2", &error));
        const QByteArray written = platform::ReadWholeFile(file).value_or(QByteArray());
        QVERIFY(written.contains("Name=Kestrava Beta 5.2\n"));
        QVERIFY(!written.contains("Something older"));
    }
    QCOMPARE(QDir(Home() + "Desktop").entryList(QDir::Files | QDir::Hidden),
             QStringList{"Kestrava Beta 5.2.desktop"});
}

void TestDesktopLink::failedWritesAreReported() {
    QString error;
    // No desktop folder: nothing is written anywhere else instead.
    QVERIFY(!msLink().CreateShortcut(Home() + "System/", "Halcyra", QString(), "Kestrava Beta 5.2",
                                     &error));
    QCOMPARE(error, QStringLiteral("Could not create a shortcut in "));
    QVERIFY(!QFile::exists("Kestrava Beta 5.2.desktop"));
    QVERIFY(!QFile::exists("/Kestrava Beta 5.2.desktop"));

    QVERIFY(!msLink().CreateShortcut(Home() + "System/", "Halcyra", Home() + "Gone",
                                     "Kestrava Beta 5.2", &error));
    QCOMPARE(error, QStringLiteral("Could not create a shortcut in ") + Home() + "Gone");

    // A folder in the way of the entry: the write itself fails.
    QVERIFY(QDir(Home()).mkpath("Desktop/Kestrava Beta 5.2.desktop"));
    QVERIFY(!msLink().CreateShortcut(Home() + "System/", "Halcyra", Home() + "Desktop",
                                     "Kestrava Beta 5.2", &error));
    QCOMPARE(error, QStringLiteral("IPersistFile->Save() Error"));
}

QTEST_GUILESS_MAIN(TestDesktopLink)
#include "test_desktop_link.moc"
