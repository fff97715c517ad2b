// Desktop entries: exact file contents, quoting of odd folder names, mode, replacement, and
// where the desktop folder is.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/desktop_shortcut.h"
#include "platform/file_ops.h"
#include "tests/support/desktop_exec.h"
#include "tests/support/file_bytes.h"

using platform::DesktopEntry;

// All test functions share one temporary folder. init only checks that it exists, so each test
// uses file and folder names of its own.
class TestDesktopShortcut : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { QVERIFY(m_dir.isValid()); }

    void execValueQuotesAndEscapes_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        // exec is the Exec value as it stands in the written file, with both the quoting and the
        // string-value escaping applied.
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain path is still quoted")
            << "/games/UT/System/Halcyra" << QStringList() << "\"/games/UT/System/Halcyra\"";
        QTest::newRow("blanks stay inside the quotes")
            << "/home/zed/Unreal Tournament/System/Halcyra" << QStringList()
            << "\"/home/zed/Unreal Tournament/System/Halcyra\"";
        // Two layers apply here. Inside the Exec quotes a backslash goes before ", ` and $, and
        // the file's string escaping then doubles that backslash. So the file holds \\" for one
        // quote character.
        QTest::newRow("quote, backquote and dollar take an escaped backslash")
            << "/g/a\"b`c$d/Halcyra" << QStringList() << "\"/g/a\\\\\"b\\\\`c\\\\$d/Halcyra\"";
        QTest::newRow("backslash is escaped twice")
            << "/g/a\\b/Halcyra" << QStringList() << "\"/g/a\\\\\\\\b/Halcyra\"";
        QTest::newRow("arguments quoted one by one")
            << "/opt/kv/Halcyra" << QStringList{"--system-folder", "/g/UT 99/System/"}
            << "\"/opt/kv/Halcyra\" \"--system-folder\" \"/g/UT 99/System/\"";
        // A percent starts a field code in Exec, so a literal one is written as %%.
        QTest::newRow("percent in an argument doubled")
            << "/opt/kv/Halcyra" << QStringList{"--system-folder", "/g/100%fun/"}
            << "\"/opt/kv/Halcyra\" \"--system-folder\" \"/g/100%%fun/\"";
        // A launcher that looks the program up before expanding would search for "100%%".
        QTest::newRow("percent in the program: started through env")
            << "/g/100%/Halcyra" << QStringList() << "env \"/g/100%%/Halcyra\"";
    }

    void execValueQuotesAndEscapes() {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(QString, exec);
        // Only the returned string is compared; nothing is written to disk here.
        QCOMPARE(platform::DesktopExecValue(program, arguments), exec);
    }

    // Whatever the folder is called, a desktop reading the entry runs exactly this program
    // with exactly these arguments.
    void execValueReadsBackAsTheArgumentList_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("plain") << "/opt/kv/Halcyra" << QStringList{"--system-folder", "/g/System/"};
        // Shell characters have no special meaning inside Exec quotes. The round trip shows that
        // each one comes back exactly as written.
        QTest::newRow("shell characters")
            << "/g/$(rm -rf ~)/`x`;|&<>*?#'/Halcyra"
            << QStringList{"--system-folder", "/g/a \"b\" $HOME \\ `c`/"};
        QTest::newRow("escapes of string values")
            << "/g/tab\there/Halcyra" << QStringList{"--system-folder", "/g/\\n\\s/"};
        QTest::newRow("percent everywhere")
            << "/g/%f %u/Halcyra" << QStringList{"--system-folder", "/g/%%/%F/"};
    }

    void execValueReadsBackAsTheArgumentList() {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        const std::optional<QStringList> parsed =
            testsupport::ParseDesktopExec(platform::DesktopExecValue(program, arguments));
        QVERIFY(parsed.has_value());
        QStringList expected = QStringList{program} + arguments;
        // A program path with a percent is started through env, and env then comes first in the
        // list that is read back.
        if (program.contains('%')) {
            expected.prepend("env");
        }
        QCOMPARE(*parsed, expected);
    }

    void writesTheWholeEntryExecutable() {
        const QString folder = m_dir.filePath("Desk top");
        QVERIFY(QDir().mkpath(folder));
        // The entry is written over an older, longer file, so any tail left from it would show in
        // the byte comparison.
        const QString path = folder + "/Kestrava Beta 5.2.desktop";
        QVERIFY(platform::WriteWholeFile(path, "an older, longer shortcut file\n"));
        DesktopEntry entry;
        entry.name = "Kestrava Beta 5.2";
        entry.comment = "Start \"Kestrava\"\tnow";
        entry.program = "/home/zed/UT \"99\"\\x/System/Halcyra";
        entry.workingFolder = "/home/zed/UT \"99\"\\x/System/";
        const auto result = platform::WriteDesktopEntry(folder, "Kestrava Beta 5.2.desktop", entry);
        QVERIFY2(result.IsOk(), qPrintable(result.Message()));
        // Comment and Path take only the string escaping: the tab becomes \t and a backslash is
        // doubled. Exec also takes the quoting, so its backslash ends up as four and each quote as
        // \\".
        QCOMPARE(testsupport::FileBytes(path, "<missing>"),
                 QByteArray("[Desktop Entry]\n"
                            "Type=Application\n"
                            "Name=Kestrava Beta 5.2\n"
                            "Comment=Start \"Kestrava\"\\tnow\n"
                            "Exec=\"/home/zed/UT \\\\\"99\\\\\"\\\\\\\\x/System/Halcyra\"\n"
                            "Path=/home/zed/UT \"99\"\\\\x/System/\n"
                            "Terminal=false\n"));
        const auto mode = QFile::permissions(path);
        const auto expected = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                              QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                              QFileDevice::ExeGroup | QFileDevice::ReadOther |
                              QFileDevice::ExeOther;
        // The User bits are masked out because Qt reports them for the current user, not for the
        // owner. What is left must be exactly 0755.
        QCOMPARE(mode & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
                 expected);
    }

    void missingFolderFailsWithReason() {
        // The folder is never created for the entry. A missing desktop folder gives a failed
        // result that carries a message.
        const auto result =
            platform::WriteDesktopEntry(m_dir.filePath("no desktop"), "x.desktop", DesktopEntry{});
        QVERIFY(!result);
        QVERIFY(!result.Message().isEmpty());
    }

    void readOnlyFolderFailsWithReason() {
        const QString folder = m_dir.filePath("locked");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const auto result = platform::WriteDesktopEntry(folder, "x.desktop", DesktopEntry{});
        // Checked before write access is restored. A user that could write into the locked folder
        // anyway skips this test instead of failing it.
        const bool created = QFile::exists(folder + "/x.desktop");
        // Write access is restored before any check can end the test, so the shared temporary
        // folder can still be removed.
        QFile::setPermissions(
            folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        if (created) {
            QSKIP("this user can write into a read-only folder");
        }
        QVERIFY(!result);
        QVERIFY(!result.Message().isEmpty());
    }

    void desktopFolderFollowsTheUserDirectories() {
        // HOME and XDG_CONFIG_HOME are changed for this process only. Both are put back before any
        // check, because a failing QCOMPARE returns at once.
        const QByteArray oldHome = qgetenv("HOME");
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
        const QString home = m_dir.filePath("home");
        QVERIFY(QDir().mkpath(home + "/.config"));
        QVERIFY(platform::WriteWholeFile(home + "/.config/user-dirs.dirs",
                                         "# written by xdg-user-dirs-update\n"
                                         "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"));
        qputenv("HOME", QFile::encodeName(home));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + "/.config"));

        const QString missing = platform::DesktopFolder();  // named, but not there yet
        QVERIFY(QDir().mkpath(home + "/Schreibtisch"));
        const QString present = platform::DesktopFolder();

        qputenv("HOME", oldHome);
        // A variable that was unset comes back as a null array. It is unset again here rather than
        // set to an empty value.
        if (oldConfig.isNull()) {
            qunsetenv("XDG_CONFIG_HOME");
        } else {
            qputenv("XDG_CONFIG_HOME", oldConfig);
        }
        // A desktop folder that is named but does not exist gives an empty string, not its name.
        QCOMPARE(missing, QString());
        QCOMPARE(present, home + "/Schreibtisch");
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestDesktopShortcut)
#include "test_desktop_shortcut.moc"
