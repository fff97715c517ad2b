// Whole-file reads, writes, copies and deletes: a file is either whole or untouched.

#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/file_ops.h"
#include "tests/support/file_bytes.h"

using namespace platform;

// The test functions share one temporary folder. Tests that need a folder no other test has
// touched make their own QTemporaryDir.
class TestFileOps : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { QVERIFY(m_dir.isValid()); }

    void writeCreatesAndReplacesWhole() {
        const QString path = m_dir.filePath("f.bin");
        QVERIFY(WriteWholeFile(path, QByteArray("a much longer first version\r\n")));
        // The second content is shorter than the first and holds a NUL byte. The explicit length 7
        // keeps the byte after the NUL.
        QVERIFY(WriteWholeFile(path, QByteArray("short\0x", 7)));
        QCOMPARE(testsupport::FileBytes(path, "<missing>"), QByteArray("short\0x", 7));
        // Hidden is included so that a dot-named temporary file would be listed too.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"f.bin"});  // no temporary file left behind
    }

    void replacingKeepsTheFileMode() {
        const QString path = m_dir.filePath("mode.ini");
        QVERIFY(WriteWholeFile(path, "1"));
        // The User bits are listed with the owner bits because the read-back reports them for the
        // current user, who owns the file.
        const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                          QFileDevice::WriteUser | QFileDevice::ReadGroup;
        QVERIFY(QFile::setPermissions(path, mode));
        QVERIFY(WriteWholeFile(path, "2"));
        // With no mode given, the new file keeps the mode of the file it replaces, group read
        // included.
        QCOMPARE(QFile::permissions(path), mode);
    }

    void givenModeIsTheNewFilesWhateverTheUmask() {
        // An older file with another mode, and a umask that would strip the wanted bits.
        const QString folder = m_dir.filePath("with mode");
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + "/entry.desktop";
        QVERIFY(WriteWholeFile(path, "old"));
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        // A umask of 077 would strip every group and other bit from a new file. The given mode
        // must still come out whole.
        const mode_t oldMask = ::umask(077);
        const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                          QFileDevice::ReadOther | QFileDevice::ExeOther;
        const platform::Result written = WriteWholeFile(path, "new", mode);
        ::umask(oldMask);
        QVERIFY2(written.IsOk(), qPrintable(written.Message()));
        QCOMPARE(testsupport::FileBytes(path, "<missing>"), QByteArray("new"));
        const auto userBits = QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
        // With the User bits masked off, the mode must be exactly the given one, 0705, not the old
        // 0600 and not trimmed by the umask.
        QCOMPARE(QFile::permissions(path) & ~userBits, mode);
        // The listing also shows that the old file was replaced in place and that no temporary
        // name is left.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"entry.desktop"});
    }

    void writeIntoMissingFolderFailsWithReason() {
        const platform::Result written = WriteWholeFile(m_dir.filePath("no/such/f.bin"), "x");
        QVERIFY(!written);
        // The message names the path that could not be written.
        QVERIFY2(written.Message().contains("no/such/f.bin"), qPrintable(written.Message()));
    }

    // Missing folders are made, the owner's alone; an existing folder counts as made, a file of
    // the name is in the way and fails, saying so.
    void makeFoldersMakesMissingOnesOnly() {
        const QString deep = m_dir.filePath("state/vantor");
        QVERIFY(MakeFolders(deep));
        QVERIFY(QFileInfo(deep).isDir());
        const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                            QFileDevice::WriteOther | QFileDevice::ExeOther;
        // Made folders have no group or other bits at all.
        QCOMPARE(QFile::permissions(deep) & others, QFileDevice::Permissions());
        // A second call on a folder that already exists also succeeds.
        QVERIFY(MakeFolders(deep));

        const QString blocked = m_dir.filePath("blocked");
        QVERIFY(WriteWholeFile(blocked, "a file"));
        // The file itself and a path below it both fail, and both messages name the file, since
        // that is where making the folders stopped.
        for (const QString& path : {blocked, QString(blocked + "/below")}) {
            const Result made = MakeFolders(path);
            QVERIFY(!made);
            QVERIFY2(made.Message().startsWith("Cannot make the folder " + blocked + ": "),
                     qPrintable(made.Message()));
        }
        // The file that was in the way keeps its bytes.
        QCOMPARE(testsupport::FileBytes(blocked, "<missing>"), QByteArray("a file"));
    }

    void readIsBounded_data() {
        QTest::addColumn<qint64>("maxBytes");
        QTest::addColumn<bool>("readable");
        // The limit includes its own value: the 10-byte file reads with maxBytes 10 and fails with
        // 9 or 0.
        QTest::newRow("exactly the limit") << qint64(10) << true;
        QTest::newRow("one byte over the limit") << qint64(9) << false;
        QTest::newRow("no bytes allowed") << qint64(0) << false;
    }

    void readIsBounded() {
        QFETCH(qint64, maxBytes);
        QFETCH(bool, readable);
        const QString path = m_dir.filePath("ten.bin");
        QVERIFY(WriteWholeFile(path, "0123456789"));
        QByteArray data;
        QCOMPARE(ReadWholeFile(path, data, maxBytes).IsOk(), readable);
        // A read that fails gives no partial bytes.
        QCOMPARE(data, readable ? QByteArray("0123456789") : QByteArray());
    }

    void missingAndFolderReadAsMissing() {
        QByteArray data;
        QVERIFY(!ReadWholeFile(m_dir.filePath("none"), data));
        QVERIFY(!ReadWholeFile(m_dir.path(), data));
        // FileExists is false for a folder, while FolderExists is true for it.
        QVERIFY(!FileExists(m_dir.path()));
        QVERIFY(FolderExists(m_dir.path()));
        QVERIFY(WriteWholeFile(m_dir.filePath("empty"), ""));
        QVERIFY(ReadWholeFile(m_dir.filePath("empty"), data));
        // An empty file reads as a success with empty data, unlike a missing one.
        QCOMPARE(data, QByteArray(""));
    }

    void copyIsWholeOrNothing() {
        const QString source = m_dir.filePath("User.ini");
        const QString target = m_dir.filePath("KVUser.ini");
        QVERIFY(WriteWholeFile(source, "[A]\r\nx=1\r\n"));
        QVERIFY(WriteWholeFile(target, "old"));
        QVERIFY(CopyWholeFile(source, target));
        QCOMPARE(testsupport::FileBytes(target, "<missing>"), QByteArray("[A]\r\nx=1\r\n"));

        // A failed copy says which side failed.
        QVERIFY(WriteWholeFile(target, "old"));
        // A missing source fails with a message naming the source, and the target keeps its old
        // bytes.
        const platform::Result noSource = CopyWholeFile(m_dir.filePath("missing.ini"), target);
        QVERIFY2(!noSource && noSource.Message().contains("Cannot read") &&
                     noSource.Message().contains("missing.ini"),
                 qPrintable(noSource.Message()));
        QCOMPARE(testsupport::FileBytes(target, "<missing>"), QByteArray("old"));
        // A target folder that does not exist is reported as a write failure that names the
        // target.
        const platform::Result noTarget = CopyWholeFile(source, m_dir.filePath("no/folder/x.ini"));
        QVERIFY2(!noTarget && noTarget.Message().contains("Cannot write") &&
                     noTarget.Message().contains("x.ini"),
                 qPrintable(noTarget.Message()));
    }

    void deleteCountsMissingAsDeleted() {
        const QString path = m_dir.filePath("gone");
        QVERIFY(WriteWholeFile(path, "x"));
        QVERIFY(DeleteFile(path));
        QVERIFY(!QFile::exists(path));
        // Deleting a file that is already gone still succeeds.
        QVERIFY(DeleteFile(path));
    }

    void readFailureTellsWhy() {
        QVERIFY(WriteWholeFile(m_dir.filePath("ten.bin"), "0123456789"));
        QByteArray data;
        // The limit of 9 is one short of the 10-byte file, and the message states both the file
        // name and the limit.
        QString error = ReadWholeFile(m_dir.filePath("ten.bin"), data, 9).Message();
        QVERIFY2(error.contains("ten.bin") && error.contains("larger than 9 bytes"),
                 qPrintable(error));
        error = ReadWholeFile(m_dir.filePath("none"), data, 9).Message();
        QVERIFY2(error.contains("no such file"), qPrintable(error));
        error = ReadWholeFile(m_dir.path(), data, 9).Message();
        QVERIFY2(error.contains("it is not a file"), qPrintable(error));
    }

    void modeIsSetInTheSameWrite() {
        const QString path = m_dir.filePath("secret.ini");
        QVERIFY(WriteWholeFile(path, "a"));
        // Other-read is added first, so the owner-only mode has a bit to take away.
        QVERIFY(QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ReadOther));
        // The given mode also replaces the mode of an existing file, and the same mode applies to
        // a new file below.
        QVERIFY(WriteWholeFile(path, "b", kOwnerOnlyMode));
        QCOMPARE(QFile::permissions(path), kOwnerOnlyMode);
        QVERIFY(WriteWholeFile(m_dir.filePath("new.ini"), "c", kOwnerOnlyMode));
        QCOMPARE(QFile::permissions(m_dir.filePath("new.ini")), kOwnerOnlyMode);
        QCOMPARE(testsupport::FileBytes(path, "<missing>"), QByteArray("b"));
    }

    // System/ holds the link; Elsewhere/ stands for any place outside it.
    void linksLeavingTheFolderAreNotWritten_data() {
        QTest::addColumn<QString>("linkTarget");  // relative to System/
        QTest::addColumn<bool>("targetExists");
        QTest::addColumn<bool>("written");
        QTest::newRow("to a file outside") << "../Elsewhere/User.ini" << true << false;
        QTest::newRow("dangling, outside") << "../Elsewhere/User.ini" << false << false;
        // <abs> is replaced by the absolute System/ path, so this link leaves the folder by an
        // absolute route.
        QTest::newRow("absolute, outside") << "<abs>../Elsewhere/User.ini" << true << false;
        // hop.ini lies in System/ itself but points outside. The chain of links must be followed
        // for the write to be refused.
        QTest::newRow("to a link that leads outside") << "hop.ini" << false << false;
        QTest::newRow("to a file beside it") << "Real.ini" << true << true;
        // A dangling link whose target would lie inside the folder is written through, which
        // creates the target.
        QTest::newRow("dangling, beside it") << "Real.ini" << false << true;
        QTest::newRow("into a subfolder") << "Saved/Real.ini" << true << true;
    }

    void linksLeavingTheFolderAreNotWritten() {
        QFETCH(QString, linkTarget);
        QFETCH(bool, targetExists);
        QFETCH(bool, written);
        QTemporaryDir dir;
        QDir root(dir.path());
        QVERIFY(root.mkpath("System/Saved") && root.mkpath("Elsewhere"));
        const QString system = dir.filePath("System/");
        // hop.ini is made in every row, but only the row whose link points at it uses it.
        QVERIFY(QFile::link("../Elsewhere/User.ini", system + "hop.ini"));
        linkTarget.replace("<abs>", system);
        // target is the cleaned path the link leads to, so the written bytes can be read back from
        // there.
        const QString target =
            QDir::cleanPath(QDir::isAbsolutePath(linkTarget) ? linkTarget : system + linkTarget);
        if (targetExists) {
            QVERIFY(WriteWholeFile(target, "old"));
        }
        const QString link = system + "User.ini";
        QVERIFY(QFile::link(linkTarget, link));

        const platform::Result result = WriteWholeFile(link, "new");
        const QString error = result.Message();
        QCOMPARE(result.IsOk(), written);

        // Whatever the outcome, User.ini stays a link: the write goes through it or does not
        // happen at all.
        QVERIFY(QFileInfo(link).isSymLink());  // the link itself is never replaced
        if (written) {
            QCOMPARE(testsupport::FileBytes(target, "<missing>"), QByteArray("new"));
        } else {
            QVERIFY2(error.contains(link) && error.contains("outside its folder"),
                     qPrintable(error));
            // The outside file keeps its old bytes, or is still not there.
            QCOMPARE(testsupport::FileBytes(dir.filePath("Elsewhere/User.ini"), "<missing>"),
                     targetExists ? QByteArray("old") : QByteArray("<missing>"));
        }
    }

    // Only what a killed write of one of the named files leaves goes: that exact name, a plain
    // file of ours that nothing writes any more. Anything that merely looks alike stays.
    void writeLeftoversGoOthersStay() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const auto write = [&](const QString& name, const QByteArray& bytes) {
            return WriteWholeFile(dir.filePath(name), bytes).IsOk();
        };
        QVERIFY(write("Vantor.ini", "[Halcyra.Servers]\r\n"));
        // Each leftover is a dot, one of the named files, the kv-unfinished tag and a 12-character
        // suffix. As .vantor.INI shows, the case of the name does not matter.
        const QStringList leftovers = {".Vantor.ini.kv-unfinished-kQzPwe012345",
                                       ".vantor.INI.kv-unfinished-ABCDEFGHIJKL",
                                       ".Halcyra.1st.bak.kv-unfinished-XyzWvu987654"};
        for (const QString& name : leftovers) {
            QVERIFY(write(name, "[Halcyra.Servers]\r\nServer01=1.2.3.4:7777 A\r\n"));
        }
        // An empty leftover is removed as well.
        QVERIFY(write(".Vantor.ini.kv-unfinished-emptyyyyyyyy", {}));
        // Names a person chooses, and the temporary names older versions gave: never removed.
        const QStringList foreign = {"Vantor.ini.kQzPwe",
                                     "Vantor.ini.backup",
                                     "Vantor.ini.before",
                                     "Vantor.ini.mycopy",
                                     "Halcyra.1st.bak.XyzWvu",
                                     ".Vantor.ini.kv-unfinished-kQzPwe01234",
                                     ".Vantor.ini.kv-unfinished-kQzPwe0123456",
                                     ".Vantor.ini.kv-unfinished-kQzPwe01234-",
                                     "Vantor.ini.kv-unfinished-kQzPwe012345",
                                     ".Other.ini.kv-unfinished-kQzPwe012345",
                                     ".Vantor.ini.kv-unfinished-Shared123456",
                                     ".Vantor.ini.kv-unfinished-Opened123456"};
        // Each foreign name differs in one point and stays: a suffix one character short or long,
        // a trailing hyphen, no leading dot, or another base name. Shared and Opened are kept by
        // the hard link and the open file set up below.
        for (const QString& name : foreign) {
            QVERIFY(write(name, "someone else's"));
        }
        // A second name: the file is someone's under that one too.
        QVERIFY(::link(QFile::encodeName(dir.filePath(".Vantor.ini.kv-unfinished-Shared123456"))
                           .constData(),
                       QFile::encodeName(dir.filePath("hard-link")).constData()) == 0);
        // A link named like a leftover stays a link, and the file it points to stays too.
        QVERIFY(QFile::link(dir.filePath("elsewhere"),
                            dir.filePath(".Vantor.ini.kv-unfinished-Linked123456")));
        QVERIFY(write("elsewhere", "a link's target"));
        // A folder named like a leftover stays as well.
        QVERIFY(QDir(dir.path()).mkdir(".Vantor.ini.kv-unfinished-Folder123456"));
        QFile writing(dir.filePath(".Vantor.ini.kv-unfinished-Opened123456"));
        // Held open across the clean-up, so this file counts as a write still in progress and is
        // kept.
        QVERIFY(writing.open(QIODevice::ReadWrite));  // a write still in progress

        const QStringList removed =
            RemoveWriteLeftovers(dir.path(), {"Vantor.ini", "Halcyra.1st.bak"});
        writing.close();

        QStringList expected;
        for (const QString& name :
             leftovers + QStringList{".Vantor.ini.kv-unfinished-emptyyyyyyyy"}) {
            expected.append(dir.filePath(name));
            QVERIFY2(!QFileInfo::exists(dir.filePath(name)), qPrintable(name));
        }
        QStringList sortedRemoved = removed;
        sortedRemoved.sort();
        expected.sort();
        // Both lists are sorted, so the order in which RemoveWriteLeftovers returns its full paths
        // does not matter.
        QCOMPARE(sortedRemoved, expected);
        for (const QString& name : foreign) {
            QCOMPARE(testsupport::FileBytes(dir.filePath(name)), QByteArray("someone else's"));
        }
        QVERIFY(QFileInfo(dir.filePath(".Vantor.ini.kv-unfinished-Linked123456")).isSymLink());
        QVERIFY(QFileInfo(dir.filePath(".Vantor.ini.kv-unfinished-Folder123456")).isDir());
        // The real file beside its leftovers is not touched.
        QCOMPARE(testsupport::FileBytes(dir.filePath("Vantor.ini")),
                 QByteArray("[Halcyra.Servers]\r\n"));
    }

    // A write gives its temporary file a name of the pattern the clean-up takes, and only while
    // the write lasts.
    void writeLeavesOnlyTheFile() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("Vantor.ini");
        QVERIFY(WriteWholeFile(path, "one").IsOk());
        QVERIFY(WriteWholeFile(path, "two").IsOk());
        // Two writes in a row leave no temporary file next to the target.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Vantor.ini"});
        // The suffix given here has twelve characters, the length the clean-up takes.
        const QString name = WriteTemporaryName("Vantor.ini", "q3ZtR8aWm1Kx");
        QCOMPARE(name, QString(".Vantor.ini.kv-unfinished-q3ZtR8aWm1Kx"));
        QVERIFY(WriteWholeFile(dir.filePath(name), "left").IsOk());
        // A file written under that name is the one path the clean-up removes, so the writer's
        // names and the clean-up's pattern agree.
        QCOMPARE(RemoveWriteLeftovers(dir.path(), {"Vantor.ini"}), QStringList{dir.filePath(name)});
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestFileOps)
#include "test_file_ops.moc"
