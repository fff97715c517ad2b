// The monitor's settings operations on Vantor.ini, the player profile and the user files.
#include <QDir>
#include <QFileInfo>
#include <QTest>

#include "kestrava/logo_swap.h"
#include "monitor/settings/monitor_settings.h"
#include "tests/support/game_folder.h"
#include "tests/support/profile_variants.h"
#include "tests/support/recording_prompter.h"

using kestrava::UserFile;
using monitor::MonitorSettings;
using monitor::PlayerIdentity;
using monitor::ServerEntry;
using monitor::ServerTable;
using testsupport::GameFolder;
using testsupport::RecordingPrompter;

namespace {

// Tests for the monitor's settings layer, run by Qt Test against files it writes into a
// GameFolder. Each test that touches files builds its own GameFolder, so no file carries over
// between slots. MonitorSettings takes the folder's System() path and a RecordingPrompter, which
// records every message shown, so tests can count the messages and compare their text. The free
// functions (ReadServerLine, MakeServerLine, LoadServerList, SetTeamPair, TeamRowOf) are called
// directly. Each *_data slot adds columns and rows, and the slot of the same name QFETCHes them
// and runs once per row.
QByteArray ServersSection(const QList<QByteArray>& values) {
    QByteArray text = "[Halcyra.Servers]\r\n";
    for (int i = 0; i < values.size(); ++i) {
        text += monitor::kServerPlaces.Key(i + 1) + "=" + values[i] + "\r\n";
    }
    return text;
}

// Prefixes the profile section header and a Firstrun line. Callers must end each of their own
// lines with \r\n, because the text is appended as is.
QByteArray Profile(const QByteArray& lines) {
    return "[Halcyra.KestravaBeta52]\r\nFirstrun=Beta52\r\n" + lines;
}

// Sets only the three fields that a stored server line holds. Ping and player slots keep their
// defaults.
ServerEntry Entry(const QByteArray& address, const QByteArray& port, const QByteArray& name) {
    ServerEntry entry;
    entry.address = address;
    entry.port = port;
    entry.name = name;
    return entry;
}

}  // namespace

// Qt Test runs these private slots in declaration order. A slot named X_data supplies the rows for
// slot X.
class TestSettings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void keyNames();
    void numberedSection();
    void listReading_data();
    void listReading();
    void makeServerLine_data();
    void makeServerLine();
    void loadStopsAtFirstGapAndKeepsPlayers();
    void loadWithoutFileLeavesTable();
    void saveWritesWholeSectionInOrder();
    void saveFailureKeepsOldFile_data();
    void saveFailureKeepsOldFile();
    void unreadableListIsToldAndNotOverwritten();
    void skinOptions_data();
    void skinOptions();
    void team_data();
    void team();
    void profileInAnyFormIsReadAndKept_data();
    void profileInAnyFormIsReadAndKept();
    void storeTeamNeverCreatesProfile();
    void userFileChoiceAtStart_data();
    void userFileChoiceAtStart();
    void applyUserFileChoice_data();
    void applyUserFileChoice();
    void nicknameIsFirstOfList();
    void readsGameFilesInAnyCase();
};

// Key(n) pads the place number to two digits, so 1 gives "Server01" and 10 gives "Server10", and
// both lists use the same scheme.
void TestSettings::keyNames() {
    QCOMPARE(monitor::kServerPlaces.Key(1), QByteArray("Server01"));
    QCOMPARE(monitor::kServerPlaces.Key(9), QByteArray("Server09"));
    QCOMPARE(monitor::kServerPlaces.Key(10), QByteArray("Server10"));
    QCOMPARE(monitor::kServerPlaces.Key(20), QByteArray("Server20"));
    QCOMPARE(monitor::kNickPlaces.Key(1), QByteArray("Nick01"));
    QCOMPARE(monitor::kNickPlaces.Key(10), QByteArray("Nick10"));
}

// Reads up to the first gap or over every place, writes in place order, and sees names past the
// capacity whatever their case.
void TestSettings::numberedSection() {
    // Capacity 3 means places Item01 to Item03. The section and key in the text are matched
    // without regard to case. Item02 sits under [Other], so it does not count for this section.
    const monitor::NumberedSection places("Test.Places", "Item", 3);
    const QByteArray text =
        "[test.places]\r\nitem01=a\r\nItem03=c\r\nITEM04=d\r\n[Other]\r\nItem02=x\r\n";
    // Item02 is absent from the section, so reading stops after "a" and Item03 is never reached.
    QCOMPARE(places.ReadUpToGap(text), QList<QByteArray>{"a"});
    // ReadAll fills a place that has no key with an empty value, so it keeps the positions of
    // later places.
    QCOMPARE(places.ReadAll(text), (QList<QByteArray>{"a", "", "c"}));
    // ITEM04 is above capacity 3 and has a value.
    QVERIFY(places.HasValuePastCapacity(text));
    // Item04 holds only a space here, which does not count as a value past capacity.
    QVERIFY(!places.HasValuePastCapacity("[Test.Places]\r\nItem04= \r\nItem03=c\r\n"));

    // Flattens each write to "section key=value" so that whole write lists compare in one
    // QCOMPARE.
    const auto keysAndValues = [](const std::vector<platform::IniValue>& writes) {
        QList<QByteArray> out;
        for (const platform::IniValue& write : writes) {
            out.append(write.section + ' ' + write.key + '=' + write.value);
        }
        return out;
    };
    QCOMPARE(keysAndValues(places.Writes({"a"}, false)), QList<QByteArray>{"Test.Places Item01=a"});
    // With padding on, every place up to capacity is written: one value gives Item01=a plus empty
    // Item02 and Item03.
    QCOMPARE(
        keysAndValues(places.Writes({"a"}, true)),
        (QList<QByteArray>{"Test.Places Item01=a", "Test.Places Item02=", "Test.Places Item03="}));
    // Four values against capacity 3: "d" has no place and is not written.
    QCOMPARE(keysAndValues(places.Writes({"a", "b", "c", "d"}, true)),
             (QList<QByteArray>{"Test.Places Item01=a", "Test.Places Item02=b",
                                "Test.Places Item03=c"}));
}

// Each row gives a raw Server value and the address, port and name the list reading should produce
// from it.
void TestSettings::listReading_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<QByteArray>("port");
    QTest::addColumn<QByteArray>("name");

    QTest::newRow("full line") << QByteArray("10.0.0.1:7777 My Server") << QByteArray("10.0.0.1")
                               << QByteArray("7777") << QByteArray("My Server");
    QTest::newRow("no name") << QByteArray("10.0.0.1:7777") << QByteArray("10.0.0.1")
                             << QByteArray("7777") << QByteArray();
    QTest::newRow("no colon") << QByteArray("10.0.0.1") << QByteArray("10.0.0.1") << QByteArray()
                              << QByteArray();
    QTest::newRow("no address") << QByteArray(":7777 Foo") << QByteArray() << QByteArray("7777")
                                << QByteArray("Foo");
    // The byte after the port is skipped whatever it is. Here 'X' separates the port from the name
    // just as a space would.
    QTest::newRow("separator skipped unread")
        << QByteArray("1.2.3.4:7777XName") << QByteArray("1.2.3.4") << QByteArray("7777")
        << QByteArray("Name");
    QTest::newRow("port is four characters, whatever they are")
        << QByteArray("1.2.3.4:77a7 N") << QByteArray("1.2.3.4") << QByteArray("77a7")
        << QByteArray("N");
    // A 60-byte name is kept only up to 48 bytes.
    QTest::newRow("name cut to 48")
        << QByteArray("1.2.3.4:7777 " + QByteArray(60, 'n')) << QByteArray("1.2.3.4")
        << QByteArray("7777") << QByteArray(48, 'n');
    // 47 'n' plus the two-byte é is 49 bytes. The cut at 48 falls inside é, so the whole character
    // goes and 47 bytes remain.
    QTest::newRow("name cut to 48 drops a UTF-8 character the cut falls in")
        << QByteArray("1.2.3.4:7777 " + QByteArray(47, 'n') + "\xc3\xa9") << QByteArray("1.2.3.4")
        << QByteArray("7777") << QByteArray(47, 'n');
    QTest::newRow("control character ends the scan")
        << QByteArray("1.2.3.4:7777 Na\tme") << QByteArray("1.2.3.4") << QByteArray("7777")
        << QByteArray("Na");
    QTest::newRow("8-bit name kept") << QByteArray("1.2.3.4:7777 Caf\xe9") << QByteArray("1.2.3.4")
                                     << QByteArray("7777") << QByteArray("Caf\xe9");
    QTest::newRow("address over 20 characters kept to 20")
        << QByteArray(QByteArray(30, '1') + ":7777 N") << QByteArray(20, '1') << QByteArray("7777")
        << QByteArray("N");
    // Position 121 is past the scanned length, so no colon is found. The address is still kept to
    // 20, and there is no port or name.
    QTest::newRow("colon beyond the 99 scanned characters")
        << QByteArray(QByteArray(120, '1') + ":7777 N") << QByteArray(20, '1') << QByteArray()
        << QByteArray();
    // 80 digits, a colon, four port characters and a space take 86 characters. Only 13 of the 99
    // scanned are left for the name.
    QTest::newRow("name ends at the 99th character")
        << QByteArray(QByteArray(80, '1') + ":7777 " + QByteArray(40, 'n')) << QByteArray(20, '1')
        << QByteArray("7777") << QByteArray(13, 'n');
    // As in the tab row, the leading 0x01 is a control byte and ends the scan before any field is
    // read.
    QTest::newRow("binary") << QByteArray("\x01\xff:7777 x", 9) << QByteArray() << QByteArray()
                            << QByteArray();
}

void TestSettings::listReading() {
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, address);
    QFETCH(QByteArray, port);
    QFETCH(QByteArray, name);
    // The three fields are compared separately, so a failing row shows which one differs.
    const monitor::StoredServer line = monitor::ReadServerLine(value, monitor::kListReading);
    QCOMPARE(line.address, address);
    QCOMPARE(line.port, port);
    QCOMPARE(line.name, name);
}

// Each row gives an entry and the exact Server value written for it. The widths differ from
// reading: the name is cut at 49 bytes, not 48.
void TestSettings::makeServerLine_data() {
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<QByteArray>("port");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("line");

    QTest::newRow("never queried")
        << QByteArray("192.168.0.10") << QByteArray("7777") << QByteArray("Unknown")
        << QByteArray("192.168.0.10:7777 Unknown");
    // The port is cut to four characters, so "12345" is written as "1234".
    QTest::newRow("five-digit port keeps four") << QByteArray("1.2.3.4") << QByteArray("12345")
                                                << QByteArray("N") << QByteArray("1.2.3.4:1234 N");
    // A three-digit port ends the line with no trailing space or name.
    QTest::newRow("three-digit port ends the line") << QByteArray("1.2.3.4") << QByteArray("777")
                                                    << QByteArray("N") << QByteArray("1.2.3.4:777");
    QTest::newRow("name cut to 49")
        << QByteArray("1.2.3.4") << QByteArray("7777") << QByteArray(60, 'n')
        << QByteArray("1.2.3.4:7777 " + QByteArray(49, 'n'));
    // A name is stored as the server sent it, in its own encoding.
    QTest::newRow("Windows-1252 name kept whole")
        << QByteArray("1.2.3.4") << QByteArray("7777") << QByteArray("Caf\xe9 Bar")
        << QByteArray("1.2.3.4:7777 Caf\xe9 Bar");
    QTest::newRow("UTF-8 name kept whole") << QByteArray("1.2.3.4") << QByteArray("7777")
                                           << QByteArray(
                                                  "M\xc3\xbcnchner \xe2\x82\xac"
                                                  "5")
                                           << QByteArray(
                                                  "1.2.3.4:7777 M\xc3\xbcnchner \xe2\x82\xac"
                                                  "5");
    // 48 'n' plus é is 50 bytes. The cut at 49 would split é, so it is dropped whole and 48 bytes
    // remain.
    QTest::newRow("width never splits a UTF-8 sequence")
        << QByteArray("1.2.3.4") << QByteArray("7777") << QByteArray(48, 'n') + "\xc3\xa9"
        << QByteArray("1.2.3.4:7777 " + QByteArray(48, 'n'));
    QTest::newRow("a byte below 32 ends the name")
        << QByteArray("1.2.3.4") << QByteArray("7777") << QByteArray("Z\xfcrich\x1bX")
        << QByteArray("1.2.3.4:7777 Z\xfcrich");
    // Only bytes below 32 end the name. DEL is 127 and is kept along with what follows it.
    QTest::newRow("DEL stays in the name")
        << QByteArray("1.2.3.4") << QByteArray("7777") << QByteArray("Z\xfcrich\x7fX")
        << QByteArray("1.2.3.4:7777 Z\xfcrich\x7fX");
    // \r is below 32 and ends the name there, so "Server02=B" cannot turn into a second key in the
    // file.
    QTest::newRow("line break cannot reach the file")
        << QByteArray("1.2.3.4") << QByteArray("7777") << QByteArray("A\r\nServer02=B")
        << QByteArray("1.2.3.4:7777 A");
    // An empty name still leaves the space after the port, unlike the short-port row above.
    QTest::newRow("empty name") << QByteArray("1.2.3.4") << QByteArray("7777") << QByteArray()
                                << QByteArray("1.2.3.4:7777 ");
}

void TestSettings::makeServerLine() {
    QFETCH(QByteArray, address);
    QFETCH(QByteArray, port);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, line);
    QCOMPARE(monitor::MakeServerLine(Entry(address, port, name)), line);
}

// The file has a gap at Server02, so Server03 sits beyond it.
void TestSettings::loadStopsAtFirstGapAndKeepsPlayers() {
    GameFolder folder;
    QVERIFY(folder.Write("Vantor.ini", ServersSection({"1.1.1.1:7777 A", "", "3.3.3.3:7777 C"})));
    // The table is filled with a ping, a player, a sixth entry and a count of 6, to show which of
    // these a load clears.
    ServerTable table;
    table.entries[0].ping = "42";
    table.entries[0].slots[0].name = "Rook";
    table.entries[5].address = "9.9.9.9";
    table.count = 6;
    QVERIFY(monitor::LoadServerList(folder.System(), table));
    // Loading stopped at the empty Server02, so "C" was never read and only one entry counts.
    QCOMPARE(table.count, 1);
    QCOMPARE(table.entries[0].name, QByteArray("A"));
    // The ping and the address of entry 5 are cleared, while the player slot below survives.
    QCOMPARE(table.entries[0].ping, QByteArray());
    QCOMPARE(table.entries[5].address, QByteArray());
    // Players are kept by position: a reload is not a refresh.
    QCOMPARE(table.entries[0].slots[0].name, QByteArray("Rook"));

    // The next save leaves only A.
    RecordingPrompter prompter;
    // The save rewrites the whole section from the table. Server03 is emptied, so C disappears
    // from the file.
    QVERIFY(MonitorSettings(folder.System(), prompter).SaveServerList(table, 1));
    ServerTable again;
    QVERIFY(monitor::LoadServerList(folder.System(), again));
    QCOMPARE(again.count, 1);
    QVERIFY(!folder.Read("Vantor.ini").contains("3.3.3.3"));
}

// Without Vantor.ini the load returns false, changes nothing in the table and does not create the
// file.
void TestSettings::loadWithoutFileLeavesTable() {
    GameFolder folder;
    ServerTable table;
    table.entries[0].address = "1.2.3.4";
    table.count = 1;
    QVERIFY(!monitor::LoadServerList(folder.System(), table));
    QCOMPARE(table.count, 1);
    QCOMPARE(table.entries[0].address, QByteArray("1.2.3.4"));
    QVERIFY(!folder.Exists("Vantor.ini"));
}

// The file starts with a comment line and another section, followed by four old server places, to
// show what a save keeps and what it overwrites.
void TestSettings::saveWritesWholeSectionInOrder() {
    GameFolder folder;
    QVERIFY(folder.Write("Vantor.ini", "; mine\r\n[Halcyra.User]\r\nUser=KVUser\r\n" +
                                           ServersSection({"old:1111 x", "old:2222 y", "a", "b"})));
    ServerTable table;
    table.entries[0] = Entry("10.0.0.1", "7777", "First");
    table.entries[1] = Entry("10.0.0.2", "7778", "Second");
    RecordingPrompter prompter;
    // Only the first two entries are saved, because the count passed is 2.
    QVERIFY(MonitorSettings(folder.System(), prompter).SaveServerList(table, 2));

    // Lines before the servers section come back byte for byte. Old places 3 and 4 are blanked,
    // and the section is padded out to Server20.
    QByteArray expected =
        "; mine\r\n[Halcyra.User]\r\nUser=KVUser\r\n[Halcyra.Servers]\r\n"
        "Server01=10.0.0.1:7777 First\r\nServer02=10.0.0.2:7778 Second\r\n"
        "Server03=\r\nServer04=\r\n";
    for (int n = 5; n <= 20; ++n) {
        expected += monitor::kServerPlaces.Key(n) + "=\r\n";
    }
    QCOMPARE(folder.Read("Vantor.ini"), expected);
    // A save that succeeds shows no message.
    QVERIFY(prompter.shown.isEmpty());
}

void TestSettings::saveFailureKeepsOldFile_data() {
    QTest::addColumn<bool>("tooLargeToRead");
    // A folder where the file should be stands for a target that cannot be written (the tests
    // may run with rights that ignore file modes).
    QTest::newRow("target cannot be written") << false;
    QTest::newRow("stored file too large to read") << true;
}

// Each row makes the save fail in its own way. The checks after it require false, one message
// naming Vantor.ini, and the old content still in place.
void TestSettings::saveFailureKeepsOldFile() {
    QFETCH(bool, tooLargeToRead);
    GameFolder folder;
    QByteArray before;
    if (tooLargeToRead) {
        // 17 MiB (17,825,792 bytes) pushes the file past the size the settings code will read; the
        // next test checks the "larger than" message.
        before = ServersSection({"1.1.1.1:7777 Kept"}) + QByteArray(17 * 1024 * 1024, ';');
        QVERIFY(folder.Write("Vantor.ini", before));
    } else {
        // Creates a folder named Vantor.ini, so the save target exists but is not a file.
        QVERIFY(QDir().mkpath(folder.Path("Vantor.ini")));
    }
    ServerTable table;
    table.entries[0] = Entry("10.0.0.1", "7777", "New");
    RecordingPrompter prompter;
    QVERIFY(!MonitorSettings(folder.System(), prompter).SaveServerList(table, 1));
    QCOMPARE(prompter.shown.size(), 1);
    QVERIFY(prompter.shown[0].text.contains("Vantor.ini"));
    if (tooLargeToRead) {
        // Only the size is compared, which is enough to show the 17 MiB file was not rewritten.
        QCOMPARE(folder.Read("Vantor.ini").size(), before.size());
    } else {
        QVERIFY(QFileInfo(folder.Path("Vantor.ini")).isDir());
    }
}

// The member LoadServerList shows the problem through the prompter, where the free function above
// takes no prompter.
void TestSettings::unreadableListIsToldAndNotOverwritten() {
    GameFolder folder;
    const QByteArray before =
        ServersSection({"1.1.1.1:7777 Kept"}) + QByteArray(17 * 1024 * 1024, '\0');
    QVERIFY(folder.Write("Vantor.ini", before));
    RecordingPrompter prompter;
    MonitorSettings settings(folder.System(), prompter);
    ServerTable table;
    // It returns true but loads no entries and shows one message with the full path.
    QVERIFY(settings.LoadServerList(table));
    QCOMPARE(table.count, 0);
    QCOMPARE(prompter.shown.size(), 1);
    QVERIFY2(prompter.shown[0].text.contains(folder.Path("Vantor.ini") + ": it is larger than"),
             qPrintable(prompter.shown[0].text));
    // Saving the empty table is refused, so a list that could not be read is never replaced by an
    // empty one. The file stays byte for byte.
    QVERIFY(!settings.SaveServerList(table, 0));
    QCOMPARE(folder.Read("Vantor.ini"), before);
}

// NumSkin from 1 to 19 turns the options on. 0, 20, -1, an absent key or text gives none, while
// SkinType is still read in every row.
void TestSettings::skinOptions_data() {
    QTest::addColumn<QByteArray>("profile");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("skinType");
    QTest::addColumn<QByteArray>("options");
    QTest::addColumn<QString>("message");

    // The keys use mixed spelling, "skin" in lower case, to show that keys are matched without
    // regard to case.
    const QByteArray all =
        "SkinType=Hesk\r\nClass=Halcyra.KVM1\r\nskin=KVM1Skins.Hesk\r\n"
        "Face=KVM1Skins.Tessik\r\nVoice=Halcyra.VoxMale1\r\n";
    // Options come in the order Class, Skin, Face, Voice, each prefixed by '?'. The order does not
    // follow the order of the lines in the file.
    const QByteArray allOptions =
        "?Class=Halcyra.KVM1?Skin=KVM1Skins.Hesk?Face=KVM1Skins.Tessik?Voice=Halcyra.VoxMale1";
    QTest::newRow("19 gives options")
        << Profile("NumSkin=19\r\n" + all) << true << QByteArray("Hesk") << allOptions << QString();
    QTest::newRow("1 gives options")
        << Profile("NumSkin=1\r\n" + all) << true << QByteArray("Hesk") << allOptions << QString();
    QTest::newRow("0 gives none, type kept") << Profile("NumSkin=0\r\n" + all) << true
                                             << QByteArray("Hesk") << QByteArray() << QString();
    QTest::newRow("20 gives none") << Profile("NumSkin=20\r\n" + all) << true << QByteArray("Hesk")
                                   << QByteArray() << QString();
    QTest::newRow("-1 gives none") << Profile("NumSkin=-1\r\n" + all) << true << QByteArray("Hesk")
                                   << QByteArray() << QString();
    QTest::newRow("empty NumSkin gives none")
        << Profile(all) << true << QByteArray("Hesk") << QByteArray() << QString();
    // Face is empty, so it is left out, while the others keep their order. SKIN is found in upper
    // case too.
    QTest::newRow("empty values leave their options out")
        << Profile("NumSkin=3\r\nSkinType=X\r\nClass=C\r\nFace=\r\nVoice=V\r\nSKIN=S\r\n") << true
        << QByteArray("X") << QByteArray("?Class=C?Skin=S?Voice=V") << QString();
    // A value that is not a number makes the load return false and shows the parse message.
    QTest::newRow("not a number") << Profile("NumSkin=x1\r\n" + all) << false << QByteArray("Hesk")
                                  << QByteArray() << QString("'x1' is not a valid integer value");
}

void TestSettings::skinOptions() {
    QFETCH(QByteArray, profile);
    QFETCH(bool, ok);
    QFETCH(QByteArray, skinType);
    QFETCH(QByteArray, options);
    QFETCH(QString, message);
    GameFolder folder;
    QVERIFY(folder.Write("Halcyra.1st", profile));
    RecordingPrompter prompter;
    PlayerIdentity identity;
    // The stale value shows that every row replaces the options, even with an empty string when
    // NumSkin is out of range.
    identity.skinOptions = "?stale";
    QCOMPARE(MonitorSettings(folder.System(), prompter).LoadSkinOptions(identity), ok);
    QCOMPARE(identity.skinType, skinType);
    QCOMPARE(identity.skinOptions, options);
    // A damaged value names its file and key.
    const QString named =
        message + "\n(the value of NumSkin in " + folder.System() + "Halcyra.1st)";
    QCOMPARE(prompter.Texts(), message.isEmpty() ? QStringList() : QStringList{named});
}

// 255 maps to row 0 (no team), and numbers 0 to 3 map to rows 1 to 4. Any other number still
// succeeds but gives row -1, and only a value that is not a number fails.
void TestSettings::team_data() {
    QTest::addColumn<QByteArray>("team");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("row");

    QTest::newRow("255 is no team") << QByteArray("255") << true << 0;
    QTest::newRow("0 is red") << QByteArray("0") << true << 1;
    QTest::newRow("3 is gold") << QByteArray("3") << true << 4;
    QTest::newRow("4 names no team") << QByteArray("4") << true << -1;
    QTest::newRow("-1 names no team") << QByteArray("-1") << true << -1;
    QTest::newRow("254 names no team") << QByteArray("254") << true << -1;
    QTest::newRow("empty is not a number") << QByteArray() << false << -1;
    QTest::newRow("text is not a number") << QByteArray("red") << false << -1;
}

void TestSettings::team() {
    QFETCH(QByteArray, team);
    QFETCH(bool, ok);
    QFETCH(int, row);
    GameFolder folder;
    // The key is written as TEAM, so the lookup must ignore case.
    const QByteArray profile = Profile("TEAM=" + team + "\r\n");
    QVERIFY(folder.Write("Halcyra.1st", profile));
    RecordingPrompter prompter;
    // 99 is never a valid result, so each row proves LoadTeam writes the row, -1 included, even
    // when it fails.
    int teamRow = 99;
    QCOMPARE(MonitorSettings(folder.System(), prompter).LoadTeam(&teamRow), ok);
    QCOMPARE(teamRow, row);
    QCOMPARE(prompter.shown.size(), ok ? 0 : 1);
    if (!ok) {
        // The message names the key as Team whatever its spelling in the file, and quotes the bad
        // value.
        QCOMPARE(prompter.shown[0].text,
                 QString("'%1' is not a valid integer value\n(the value of Team in %2)")
                     .arg(QString::fromLatin1(team), folder.Path("Halcyra.1st")));
    }
    QCOMPARE(folder.Read("Halcyra.1st"), profile);  // reading never writes
}

// The profile is read and written back as the game's ini reader takes it: any line end, a
// byte-order mark, stray NUL bytes. A new team changes its value and nothing else of the file.
void TestSettings::profileInAnyFormIsReadAndKept_data() {
    QTest::addColumn<QByteArray>("profile");
    // Each variant is a name and profile pair, and must hold SkinType Hesk and Team=2.
    for (const auto& [name, profile] : testsupport::MarkedProfileVariants()) {
        QTest::newRow(name) << profile;
    }
}

void TestSettings::profileInAnyFormIsReadAndKept() {
    QFETCH(QByteArray, profile);
    GameFolder folder;
    QVERIFY(folder.Write("Halcyra.1st", profile));
    RecordingPrompter prompter;
    MonitorSettings settings(folder.System(), prompter);
    PlayerIdentity identity;
    QVERIFY(settings.LoadSkinOptions(identity));
    QCOMPARE(identity.skinType, QByteArray("Hesk"));
    int teamRow = -1;
    QVERIFY(settings.LoadTeam(&teamRow));
    // Team 2 maps to row 3 under the row mapping tested in team.
    QCOMPARE(teamRow, 3);

    // Row 2 maps to team number 1, just as row 3 gives "2" in storeTeamNeverCreatesProfile.
    monitor::SetTeamPair(identity, 2);
    QVERIFY(settings.StoreTeam(identity));
    // FF FE opens a UTF-16 little-endian profile. There each ASCII character is followed by a zero
    // byte, which the lambda adds.
    const bool utf16 = profile.startsWith("\xFF\xFE");
    const auto encoded = [utf16](QByteArrayView ascii) {
        QByteArray out;
        for (const char c : ascii) {
            out += c;
            if (utf16) {
                out += '\0';
            }
        }
        return out;
    };
    QByteArray expected = profile;
    expected.replace(encoded("Team=2"), encoded("Team=1"));
    // replace is case sensitive, so this fails first if a variant does not spell the key exactly
    // as Team=2.
    QVERIFY(expected != profile);
    QCOMPARE(folder.Read("Halcyra.1st"), expected);
    QCOMPARE(prompter.shown.size(), 0);
}

// With no profile, StoreTeam reports success and creates no file.
void TestSettings::storeTeamNeverCreatesProfile() {
    GameFolder folder;
    RecordingPrompter prompter;
    MonitorSettings settings(folder.System(), prompter);
    PlayerIdentity identity;
    monitor::SetTeamPair(identity, 3);
    // Row 3 gives team number "2" and its name together.
    QCOMPARE(identity.teamNumber, QByteArray("2"));
    QCOMPARE(identity.teamName, QByteArray("Green Team"));
    QVERIFY(settings.StoreTeam(identity));
    QVERIFY(!folder.Exists("Halcyra.1st"));

    QVERIFY(folder.Write("Halcyra.1st", Profile("team=255\r\nskin=S\r\n")));
    QVERIFY(settings.StoreTeam(identity));
    // Only the value changes. The lower-case key spelling and the skin line stay as they were.
    QCOMPARE(folder.Read("Halcyra.1st"), Profile("team=2\r\nskin=S\r\n"));

    // Row 5 is outside the known rows, so both the number and the name are cleared.
    monitor::SetTeamPair(identity, 5);
    QCOMPARE(identity.teamNumber, QByteArray());
    QCOMPARE(identity.teamName, QByteArray());
    // TeamRowOf is the inverse mapping. A number with no row gives -1.
    QCOMPARE(monitor::TeamRowOf("255"), 0);
    QCOMPARE(monitor::TeamRowOf("2"), 3);
    QCOMPARE(monitor::TeamRowOf("7"), -1);
}

// Each row sets whether Vantor.ini and KVUser.ini exist, then gives the choice expected at start
// and the Vantor.ini content expected afterwards.
void TestSettings::userFileChoiceAtStart_data() {
    QTest::addColumn<QByteArray>("settings");  // "-" for no Vantor.ini
    QTest::addColumn<bool>("kvUserExists");
    QTest::addColumn<UserFile>("choice");
    QTest::addColumn<QByteArray>("settingsAfter");  // "-" for still no Vantor.ini

    QTest::newRow("no files: nothing made")
        << QByteArray("-") << false << UserFile::Standard << QByteArray("-");
    // If only KVUser.ini exists, the mod file is chosen and that choice is written to a new
    // Vantor.ini.
    QTest::newRow("only KVUser.ini: settings made")
        << QByteArray("-") << true << UserFile::Mod
        << QByteArray("[Halcyra.User]\r\nUser=KVUser\r\n");
    QTest::newRow("stored KVUser")
        << QByteArray("[Halcyra.User]\r\nUser=KVUser\r\n") << true << UserFile::Mod
        << QByteArray("[Halcyra.User]\r\nUser=KVUser\r\n");
    // The stored value is compared with its case: "kvuser" is not taken as the mod file, and the
    // file is left alone.
    QTest::newRow("letter case counts")
        << QByteArray("[Halcyra.User]\r\nUser=kvuser\r\n") << true << UserFile::Standard
        << QByteArray("[Halcyra.User]\r\nUser=kvuser\r\n");
    // Without a User value the standard file is chosen, even though KVUser.ini exists, and nothing
    // is written.
    QTest::newRow("no value is the standard file")
        << QByteArray("[Halcyra.Nicks]\r\n") << true << UserFile::Standard
        << QByteArray("[Halcyra.Nicks]\r\n");
}

void TestSettings::userFileChoiceAtStart() {
    QFETCH(QByteArray, settings);
    QFETCH(bool, kvUserExists);
    QFETCH(UserFile, choice);
    QFETCH(QByteArray, settingsAfter);
    GameFolder folder;
    if (settings != "-") {
        QVERIFY(folder.Write("Vantor.ini", settings));
    }
    if (kvUserExists) {
        // Only the existence of KVUser.ini matters here, not its content.
        QVERIFY(folder.Write("KVUser.ini", "[Engine]\r\n"));
    }
    RecordingPrompter prompter;
    PlayerIdentity identity;
    MonitorSettings(folder.System(), prompter).LoadUserFileChoice(identity);
    QCOMPARE(identity.userFileChoice, choice);
    if (settingsAfter == "-") {
        QVERIFY(!folder.Exists("Vantor.ini"));
    } else {
        QCOMPARE(folder.Read("Vantor.ini"), settingsAfter);
    }
}

// "blocked" means that User.ini exists but a folder stands where KVUser.ini would be copied to.
void TestSettings::applyUserFileChoice_data() {
    QTest::addColumn<UserFile>("choice");
    QTest::addColumn<QString>("present");  // "user", "kvuser", "both", "none", "blocked"
    QTest::addColumn<UserFile>("settledChoice");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("messages");

    QTest::newRow("standard") << UserFile::Standard << "both" << UserFile::Standard
                              << QByteArray("User") << 0;
    QTest::newRow("mod file present")
        << UserFile::Mod << "kvuser" << UserFile::Mod << QByteArray("KVUser") << 0;
    QTest::newRow("mod file copied from User.ini")
        << UserFile::Mod << "user" << UserFile::Mod << QByteArray("KVUser") << 0;
    QTest::newRow("nothing to copy falls back")
        << UserFile::Mod << "none" << UserFile::Standard << QByteArray("User") << 0;
    // The copy fails, so the choice falls back to the standard file and one message explains why.
    QTest::newRow("failed copy falls back and is told")
        << UserFile::Mod << "blocked" << UserFile::Standard << QByteArray("User") << 1;
}

void TestSettings::applyUserFileChoice() {
    QFETCH(UserFile, choice);
    QFETCH(QString, present);
    QFETCH(UserFile, settledChoice);
    QFETCH(QByteArray, name);
    QFETCH(int, messages);
    GameFolder folder;
    // The trailing non-text bytes make the copy check below byte exact.
    const QByteArray user = QByteArray("[DefaultPlayer]\r\nName=Player\r\n\x01\xff");
    if (present == "user" || present == "both" || present == "blocked") {
        QVERIFY(folder.Write("User.ini", user));
    }
    if (present == "kvuser" || present == "both") {
        QVERIFY(folder.Write("KVUser.ini", "mine"));
    }
    if (present == "blocked") {
        // Something that is not a file stands where the copy would go.
        QVERIFY(QDir().mkpath(folder.Path("KVUser.ini")));
    }
    RecordingPrompter prompter;
    PlayerIdentity identity;
    MonitorSettings(folder.System(), prompter).ApplyUserFileChoice(identity, choice);
    QCOMPARE(identity.userFileChoice, settledChoice);
    QCOMPARE(identity.userFileName, name);
    QCOMPARE(prompter.shown.size(), messages);
    if (present == "user") {
        // With only User.ini present, the mod file is made as a byte-for-byte copy of it.
        QCOMPARE(folder.Read("KVUser.ini"), user);
    }
    if (present == "kvuser" || present == "both") {
        // An existing KVUser.ini is never overwritten by the copy.
        QCOMPARE(folder.Read("KVUser.ini"), QByteArray("mine"));
    }
}

void TestSettings::nicknameIsFirstOfList() {
    GameFolder folder;
    RecordingPrompter prompter;
    MonitorSettings settings(folder.System(), prompter);
    PlayerIdentity identity;
    identity.nickname = "Kept";
    settings.LoadNickname(identity);  // no Vantor.ini: unchanged
    QCOMPARE(identity.nickname, QByteArray("Kept"));
    // Section and key are matched without regard to case, and Nick01 gives the nickname.
    QVERIFY(folder.Write("Vantor.ini", "[halcyra.nicks]\r\nnick01=Zed\r\nNick02=Ann\r\n"));
    settings.LoadNickname(identity);
    QCOMPARE(identity.nickname, QByteArray("Zed"));
    QVERIFY(folder.Write("Vantor.ini", "[Halcyra.Nicks]\r\nNick02=Ann\r\n"));
    // Nick01 is absent, so the nickname is cleared even though Nick02 holds a value: only the
    // first place is read.
    settings.LoadNickname(identity);
    QCOMPARE(identity.nickname, QByteArray());
}

// A game folder copied from Windows: the monitor's files are found whatever their case, and a
// file it replaces keeps its name.
void TestSettings::readsGameFilesInAnyCase() {
    GameFolder folder;
    // The files are created with cases that differ from the names the monitor looks for. The help
    // folders sit one level above System().
    QVERIFY(folder.Write("vantor.INI", ServersSection({"1.1.1.1:7777 A"})));
    QVERIFY(folder.Write("user.ini", "[Engine.Input]\r\n"));
    QVERIFY(folder.Write("../help/logo.bmp", "game"));
    QVERIFY(folder.Write("../KV_HELP/Togo.BMP", "mod"));
    RecordingPrompter prompter;
    MonitorSettings settings(folder.System(), prompter);

    ServerTable table;
    QVERIFY(settings.LoadServerList(table));
    QCOMPARE(table.entries[0].name, QByteArray("A"));
    QVERIFY(settings.SaveServerList(table, 1));
    PlayerIdentity identity;
    settings.ApplyUserFileChoice(identity, UserFile::Mod);
    QCOMPARE(identity.userFileChoice, UserFile::Mod);
    QCOMPARE(folder.Read("KVUser.ini"), QByteArray("[Engine.Input]\r\n"));
    // SwapLogo puts the mod logo in place of help/logo.bmp, and RestoreLogo brings back the game's
    // bytes.
    QVERIFY(kestrava::SwapLogo(folder.System()));
    QCOMPARE(folder.Read("../help/logo.bmp"), QByteArray("mod"));
    kestrava::RestoreLogo(folder.System());
    QCOMPARE(folder.Read("../help/logo.bmp"), QByteArray("game"));

    // The save wrote into vantor.INI rather than creating a second file spelled Vantor.ini.
    const QStringList names = QDir(folder.System()).entryList(QDir::Files);
    QVERIFY2(!names.contains("Vantor.ini") && names.contains("vantor.INI"),
             qPrintable(names.join(' ')));
    // Name filters match without regard to case unless QDir::CaseSensitive is set, so this also
    // finds any other spelling of help.
    QCOMPARE(QDir(folder.Root()).entryList({"help"}, QDir::Dirs), QStringList{"help"});
    // After the restore, the help folder holds only logo.bmp, with no extra file left behind.
    QCOMPARE(QDir(folder.Root() + "help").entryList(QDir::Files), QStringList{"logo.bmp"});
}

// Builds a main that runs every slot under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
