// Ini reads and writes compared byte for byte against small before/after fixtures.

#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/file_ops.h"
#include "platform/ini_file.h"
#include "tests/support/file_bytes.h"

using platform::IniFile;
using namespace Qt::Literals::StringLiterals;

namespace {

// True when the folder refuses new files (false when running as a user who can write anyway).
bool FolderRefusesWrites(const QString& folder) {
    QFile probe(folder + "/probe");
    if (probe.open(QIODevice::WriteOnly)) {
        probe.remove();
        return false;
    }
    return true;
}

// The file bytes of text in UTF-16LE with its byte-order mark.
QByteArray Utf16Le(QStringView text) {
    QByteArray bytes = "\xFF\xFE";
    for (const QChar c : text) {
        bytes += char(c.unicode() & 0xFF);
        bytes += char(c.unicode() >> 8);
    }
    return bytes;
}

}  // namespace

class TestIniFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { QVERIFY(m_dir.isValid()); }

    void writesKeepEveryOtherByte_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("after");

        QTest::newRow("value replaced in place")
            << QByteArray("; top\r\n[A]\r\nx=1\r\ny=2\r\n\r\n[B]\r\nx=3\r\n") << QByteArray("A")
            << QByteArray("x") << QByteArray("long value")
            << QByteArray("; top\r\n[A]\r\nx=long value\r\ny=2\r\n\r\n[B]\r\nx=3\r\n");
        QTest::newRow("names match ignoring ASCII case and blanks around the key")
            << QByteArray("[Halcyra.Servers]\r\n  Server1 = old\r\n")
            << QByteArray("halcyra.SERVERS") << QByteArray("SERVER1") << QByteArray("new")
            << QByteArray("[Halcyra.Servers]\r\n  Server1 =new\r\n");
        QTest::newRow("non-ASCII letters are not folded")
            << QByteArray("[S]\r\n\xc4=1\r\n") << QByteArray("S") << QByteArray("\xe4")
            << QByteArray("2") << QByteArray("[S]\r\n\xc4=1\r\n\xe4=2\r\n");
        QTest::newRow("repeated key: only the first is replaced")
            << QByteArray("[Core.System]\r\nPaths=a\r\nPaths=b\r\n") << QByteArray("Core.System")
            << QByteArray("paths") << QByteArray("z")
            << QByteArray("[Core.System]\r\nPaths=z\r\nPaths=b\r\n");
        QTest::newRow("repeated section: the first one is written")
            << QByteArray("[A]\r\nk=1\r\n[A]\r\nm=2\r\n") << QByteArray("A") << QByteArray("m")
            << QByteArray("3") << QByteArray("[A]\r\nk=1\r\nm=3\r\n[A]\r\nm=2\r\n");
        QTest::newRow("new key after the last key line, before blanks and comments")
            << QByteArray("[A]\r\nx=1\r\n; note\r\ny=2\r\n\r\n; about B\r\n[B]\r\n")
            << QByteArray("A") << QByteArray("z") << QByteArray("3")
            << QByteArray("[A]\r\nx=1\r\n; note\r\ny=2\r\nz=3\r\n\r\n; about B\r\n[B]\r\n");
        QTest::newRow("new key in a section without keys goes after its header")
            << QByteArray("[A]\r\n\r\n[B]\r\nk=v\r\n") << QByteArray("A") << QByteArray("k")
            << QByteArray("v") << QByteArray("[A]\r\nk=v\r\n\r\n[B]\r\nk=v\r\n");
        QTest::newRow("header with blanks around it")
            << QByteArray("  [A]  \r\nx=1\r\n") << QByteArray("A") << QByteArray("x")
            << QByteArray("2") << QByteArray("  [A]  \r\nx=2\r\n");
        QTest::newRow("new key after an unterminated last line")
            << QByteArray("[A]\r\nx=1") << QByteArray("A") << QByteArray("y") << QByteArray("2")
            << QByteArray("[A]\r\nx=1\r\ny=2\r\n");
        QTest::newRow("new section appended at the end")
            << QByteArray("[A]\r\nx=1\r\n\r\n") << QByteArray("B") << QByteArray("y")
            << QByteArray("2") << QByteArray("[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
        QTest::newRow("new section after a file without a final line end")
            << QByteArray("[A]\r\nx=1") << QByteArray("B") << QByteArray("y") << QByteArray("2")
            << QByteArray("[A]\r\nx=1\r\n[B]\r\ny=2\r\n");
        QTest::newRow("new key after a last line ending in a lone CR")
            << QByteArray("[A]\r\nx=1\r") << QByteArray("A") << QByteArray("y") << QByteArray("2")
            << QByteArray("[A]\r\nx=1\r\ny=2\r\n");
        QTest::newRow("LF-only lines stay LF, new lines end in CR LF")
            << QByteArray("[A]\nx=1\ny=2\n\n[B]\nz=3\n") << QByteArray("A") << QByteArray("w")
            << QByteArray("4") << QByteArray("[A]\nx=1\ny=2\nw=4\r\n\n[B]\nz=3\n");
        QTest::newRow("LF-only value replaced without touching the line end")
            << QByteArray("[A]\nx=1\n") << QByteArray("A") << QByteArray("x") << QByteArray("22")
            << QByteArray("[A]\nx=22\n");
        QTest::newRow("empty value written")
            << QByteArray("[A]\r\nx=1\r\n") << QByteArray("A") << QByteArray("x") << QByteArray()
            << QByteArray("[A]\r\nx=\r\n");
        QTest::newRow("CR-only lines: value replaced in place")
            << QByteArray("[A]\rx=1\ry=2\r[B]\rx=3\r") << QByteArray("A") << QByteArray("x")
            << QByteArray("22") << QByteArray("[A]\rx=22\ry=2\r[B]\rx=3\r");
        QTest::newRow("CR-only lines: new key after the section's last key")
            << QByteArray("[A]\rx=1\r[B]\rx=3\r") << QByteArray("A") << QByteArray("z")
            << QByteArray("3") << QByteArray("[A]\rx=1\r\nz=3\r\n[B]\rx=3\r");
        QTest::newRow("UTF-8 byte-order mark kept")
            << QByteArray("\xEF\xBB\xBF[A]\r\nx=1\r\n") << QByteArray("A") << QByteArray("x")
            << QByteArray("2") << QByteArray("\xEF\xBB\xBF[A]\r\nx=2\r\n");
        QTest::newRow("UTF-16LE with its mark: written in UTF-16LE, every other unit kept")
            << Utf16Le(u"[A]\r\nName=Café\r\nx=1\r\n[B]\r\n") << QByteArray("A")
            << QByteArray("Player") << QByteArray("Bj\xC3\xB6rn")
            << Utf16Le(u"[A]\r\nName=Café\r\nx=1\r\nPlayer=Björn\r\n[B]\r\n");
        QTest::newRow("NUL bytes are no text: never hiding a line, kept where they stand")
            << QByteArray("\0[A]\r\nx\0=1\r\n\0", 14) << QByteArray("A") << QByteArray("x")
            << QByteArray("2") << QByteArray("\0[A]\r\nx\0=2\r\n\0", 14);
        QTest::newRow("8-bit bytes and trailing blanks kept")
            << QByteArray("[A]\r\nname=\xff\xfe old  \r\n") << QByteArray("A")
            << QByteArray("other") << QByteArray(" v=w  ")
            << QByteArray("[A]\r\nname=\xff\xfe old  \r\nother= v=w  \r\n");
    }

    void writesKeepEveryOtherByte() {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, section);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, after);
        const QString path = m_dir.filePath("t.ini");
        QVERIFY(platform::WriteWholeFile(path, before));
        IniFile ini(path);
        const platform::Result written = ini.WriteString(section, key, value);
        QVERIFY2(written.IsOk(), qPrintable(written.Message()));
        QCOMPARE(testsupport::FileBytes(path, "<missing>"), after);
        QCOMPARE(ini.ReadString(section, key, "<default>"), value);
    }

    void readsValuesAsWritten_data() {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("expected");

        const QByteArray file =
            "; comment=not a key\r\n"
            "[URL]\r\n"
            "Port=7777\r\n"
            "Name= spaced value  \r\n"
            "Eq=a=b\r\n"
            "Empty=\r\n"
            "Paths=first\r\n"
            "paths=second\r\n"
            "[Other]\n"
            "Port=1\n"
            "[URL]\r\n"
            "Late=ignored\r\n"
            "[Last]\r\n"
            "Tail=no line end";
        QTest::newRow("plain") << file << QByteArray("URL") << QByteArray("Port")
                               << QByteArray("7777");
        QTest::newRow("any case") << file << QByteArray("url") << QByteArray("PORT")
                                  << QByteArray("7777");
        QTest::newRow("blanks around the asked key ignored")
            << file << QByteArray("URL") << QByteArray(" Port ") << QByteArray("7777");
        QTest::newRow("value kept with its blanks")
            << file << QByteArray("URL") << QByteArray("Name") << QByteArray(" spaced value  ");
        QTest::newRow("text after the first '='")
            << file << QByteArray("URL") << QByteArray("Eq") << QByteArray("a=b");
        QTest::newRow("empty value is not the default")
            << file << QByteArray("URL") << QByteArray("Empty") << QByteArray("");
        QTest::newRow("first of repeated keys")
            << file << QByteArray("URL") << QByteArray("PATHS") << QByteArray("first");
        QTest::newRow("LF-only section")
            << file << QByteArray("Other") << QByteArray("Port") << QByteArray("1");
        QTest::newRow("second section of the same name unseen")
            << file << QByteArray("URL") << QByteArray("Late") << QByteArray("<default>");
        QTest::newRow("unterminated last line")
            << file << QByteArray("Last") << QByteArray("Tail") << QByteArray("no line end");
        QTest::newRow("missing key")
            << file << QByteArray("URL") << QByteArray("Nope") << QByteArray("<default>");
        QTest::newRow("missing section")
            << file << QByteArray("Nope") << QByteArray("Port") << QByteArray("<default>");
        QTest::newRow("key of another section")
            << file << QByteArray("Last") << QByteArray("Port") << QByteArray("<default>");
        QTest::newRow("comment line is no key")
            << file << QByteArray("") << QByteArray("; comment") << QByteArray("<default>");
    }

    void readsValuesAsWritten() {
        QFETCH(QByteArray, contents);
        QFETCH(QByteArray, section);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, expected);
        const QString path = m_dir.filePath("r.ini");
        QVERIFY(platform::WriteWholeFile(path, contents));
        QCOMPARE(IniFile(path).ReadString(section, key, "<default>"), expected);
        QCOMPARE(platform::IniSnapshot(path).ReadString(section, key, "<default>"), expected);
    }

    void missingFileReadsDefaultAndIsCreatedByWrite() {
        const QString path = m_dir.filePath("new.ini");
        IniFile ini(path);
        QCOMPARE(ini.ReadString("A", "x", "dflt"), QByteArray("dflt"));
        const platform::IniSnapshot before(path);
        QVERIFY(!before.IsRead());
        QCOMPARE(before.ReadString("A", "x", "dflt"), QByteArray("dflt"));
        QVERIFY(!QFile::exists(path));
        QVERIFY(ini.WriteString("A", "x", "1"));
        QVERIFY(ini.WriteString("A", "y", "2"));
        QCOMPARE(testsupport::FileBytes(path, "<missing>"), QByteArray("[A]\r\nx=1\r\ny=2\r\n"));
        // A snapshot keeps the text it read; a later write shows in the next one.
        const platform::IniSnapshot after(path);
        QVERIFY(ini.WriteString("A", "x", "3"));
        QCOMPARE(after.ReadString("A", "x"), QByteArray("1"));
        QCOMPARE(platform::IniSnapshot(path).ReadString("A", "x"), QByteArray("3"));
    }

    void refusesWhatCannotBeReadBack_data() {
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("CR LF in value")
            << QByteArray("A") << QByteArray("x") << QByteArray("1\r\n[Evil]\r\ny=2");
        QTest::newRow("LF in value") << QByteArray("A") << QByteArray("x") << QByteArray("1\nz");
        QTest::newRow("CR in value") << QByteArray("A") << QByteArray("x") << QByteArray("1\rz");
        QTest::newRow("NUL in value")
            << QByteArray("A") << QByteArray("x") << QByteArray("1\0z", 3);
        QTest::newRow("'=' in key") << QByteArray("A") << QByteArray("x=y") << QByteArray("1");
        QTest::newRow("empty key") << QByteArray("A") << QByteArray(" ") << QByteArray("1");
        QTest::newRow("comment key") << QByteArray("A") << QByteArray(";y") << QByteArray("1");
        QTest::newRow("line end in section")
            << QByteArray("A]\r\n[B") << QByteArray("x") << QByteArray("1");
    }

    void refusesWhatCannotBeReadBack() {
        QFETCH(QByteArray, section);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, value);
        const QString path = m_dir.filePath("refuse.ini");
        const QByteArray before = "[A]\r\nx=0\r\n";
        QVERIFY(platform::WriteWholeFile(path, before));
        IniFile ini(path);
        const platform::Result written = ini.WriteString(section, key, value);
        QVERIFY(!written);
        QVERIFY(!written.Message().isEmpty());
        QCOMPARE(testsupport::FileBytes(path, "<missing>"), before);
    }

    void failedWriteLeavesOldFileWhole() {
        const QString folder = m_dir.filePath("locked");
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + "/t.ini";
        const QByteArray before = "[A]\r\nx=0\r\n";
        QVERIFY(platform::WriteWholeFile(path, before));
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const bool refuses = FolderRefusesWrites(folder);
        if (refuses) {
            IniFile ini(path);
            const platform::Result written = ini.WriteString("A", "x", "1");
            QVERIFY(!written);
            QVERIFY2(written.Message().contains(path), qPrintable(written.Message()));
            QCOMPARE(testsupport::FileBytes(path, "<missing>"), before);
            QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"t.ini"});
        }
        QFile::setPermissions(
            folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        if (!refuses) {
            QSKIP("this user can write into a read-only folder");
        }
    }

    void oversizedFileIsNeitherReadNorWritten() {
        const QString path = m_dir.filePath("huge.ini");
        QByteArray contents = "[A]\r\nx=1\r\n";
        contents.append(platform::kMaxIniBytes, ';');
        QVERIFY(platform::WriteWholeFile(path, contents));
        IniFile ini(path);
        QCOMPARE(ini.ReadString("A", "x", "dflt"), QByteArray("dflt"));
        QVERIFY(!platform::IniSnapshot(path).IsRead());
        QCOMPARE(platform::IniSnapshot(path).ReadString("A", "x", "dflt"), QByteArray("dflt"));
        const platform::Result written = ini.WriteString("A", "x", "2");
        QVERIFY(!written);
        QVERIFY2(written.Message().contains(path), qPrintable(written.Message()));
        QCOMPARE(QFileInfo(path).size(), contents.size());
    }

    // A whole section in one pass: the key lines of its first occurrence in file order, keys
    // trimmed, values as ReadIniValue returns them, comments and lines without '=' left out.
    void sectionReadInOnePass() {
        const QByteArray text =
            "[Other]\r\nk=0\r\n[ sec ]\r\n K1 = v 1 \r\n; note=x\r\nbare\r\nk1=again\r\nk2=\n"
            "k3=n\0ul\r\n[Other]\r\nk3=3\r\n[SEC]\r\nk4=4\r\n"_ba;
        std::vector<std::pair<QByteArray, QByteArray>> found;
        for (const platform::IniValue& value : platform::ReadIniSection(text, "Sec")) {
            found.emplace_back(value.key, value.value);
        }
        const std::vector<std::pair<QByteArray, QByteArray>> expected{
            {"K1", " v 1 "}, {"k1", "again"}, {"k2", ""}, {"k3", "nul"}};
        QCOMPARE(found, expected);
        QCOMPARE(platform::ReadIniValue(text, "Sec", "k1"), QByteArray(" v 1 "));
        QCOMPARE(platform::ReadIniValue(text, "Sec", "k3"), QByteArray("nul"));
        QVERIFY(platform::ReadIniSection(text, "Missing").empty());
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "test_ini_file.moc"
