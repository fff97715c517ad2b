// Editing the server list: the add and remove dialogs on Vantor.ini and the main list, the
// checks of a typed entry, and the options popup's shifts.
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "monitor/forms/add.h"
#include "monitor/forms/rem.h"
#include "monitor/forms/right.h"
#include "monitor/join/nicknames.h"
#include "monitor/settings/server_list.h"
#include "platform/ini_file.h"
#include "tests/monitor/test_join_fixture.h"
#include "tests/support/session_probe.h"

using monitor::CheckServerEntry;
using monitor::EntryCheck;
using monitor::StoredServer;
using monitor::TfrmAdd;
using monitor::TfrmRem;
using testsupport::MonitorOnFolder;

namespace {

const QStringList kUnqueriedRow{"Unknown",     "----",     " --/--", "----------",
                                "-----------", "10.0.0.1", "7777",   "-----"};

// Servers of Vantor.ini at positions 1 ... 21, empty values included.
QList<QByteArray> StoredServers(const MonitorOnFolder& monitor) {
    // Each call reads Vantor.ini from disk anew, so tests compare what the dialogs actually wrote,
    // not in-memory state.
    const platform::IniFile file(monitor.folder.Path("Vantor.ini"));
    QList<QByteArray> values;
    // 21 positions, one past the 20-server limit, so a server written into a 21st place would show
    // up as a non-empty value.
    for (int position = 1; position <= 21; ++position) {
        values.append(file.ReadString("Halcyra.Servers", monitor::kServerPlaces.Key(position)));
    }
    return values;
}

// Fills an expected list with empty values up to the 21 that StoredServers returns, so a test
// names only the filled places; values are appended, never removed.
QList<QByteArray> Padded(QList<QByteArray> values) {
    while (values.size() < 21) {
        values.append(QByteArray());
    }
    return values;
}

// Looks up a child widget by object name; a missing name aborts the whole test run with qFatal
// instead of returning null to be dereferenced later.
template <typename T>
T* Find(QWidget& dialog, const char* name) {
    T* widget = dialog.findChild<T*>(name);
    if (widget == nullptr) {
        qFatal("no %s", name);
    }
    return widget;
}

// Edit1 is the address field and Edit2 the port field; setText fires the same change handling the
// dialog has for typing.
void TypeEntry(TfrmAdd& add, const QString& address, const QString& port) {
    Find<QLineEdit>(add, "Edit1")->setText(address);
    Find<QLineEdit>(add, "Edit2")->setText(port);
}

// mouseClick sends a press and a release to the button's centre, so clicked is emitted as it would
// be for a user.
void ClickButton(QWidget& dialog, const char* name) {
    QTest::mouseClick(Find<QPushButton>(dialog, name), Qt::LeftButton);
}

}  // namespace

class TestServerListDialogs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void dialogReading_data();
    void dialogReading();
    void checkServerEntry_data();
    void checkServerEntry();
    void addStoresServerAndAppendsRow();
    void refusedEntryKeepsFields_data();
    void refusedEntryKeepsFields();
    void twentyFirstServerIsRefused();
    void pastedLinkFillsBothFields_data();
    void pastedLinkFillsBothFields();
    void hostNameIsStoredAsItsAddress_data();
    void hostNameIsStoredAsItsAddress();
    void removeMiddleOfThree();
    void listsDrawGridLines();
    void removeLastLeavesNoServers();
    void escapeClosesRemoveDialogWithoutRemoving();
    void popupShiftsAndEnds();
    void listChangeIsOneWholeWrite_data();
    void listChangeIsOneWholeWrite();
};

void TestServerListDialogs::dialogReading_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<QByteArray>("port");
    QTest::addColumn<QByteArray>("name");

    QTest::newRow("full line") << QByteArray("10.0.0.1:7777 My Server") << QByteArray("10.0.0.1")
                               << QByteArray("7777") << QByteArray("My Server");
    QTest::newRow("no name") << QByteArray("10.0.0.1:7777") << QByteArray("10.0.0.1")
                             << QByteArray("7777") << QByteArray();
    QTest::newRow("address only") << QByteArray("10.0.0.1") << QByteArray("10.0.0.1")
                                  << QByteArray() << QByteArray();
    // With no colon in the first 18 characters, the 19th character separates whatever it is: "X"
    // ends the 18-character address and "9999" becomes the port.
    QTest::newRow("no colon in 18 characters: the 19th separates")
        << QByteArray("123456789012345678X9999 Far") << QByteArray("123456789012345678")
        << QByteArray("9999") << QByteArray("Far");
    // A tab ends the name, so "Rest" is dropped.
    QTest::newRow("control character ends the name")
        << QByteArray("10.0.0.1:7777 Half\tRest") << QByteArray("10.0.0.1") << QByteArray("7777")
        << QByteArray("Half");
    // A 250-byte name is cut to its first 200 bytes.
    QTest::newRow("name cut to 200")
        << QByteArray("1.2.3.4:7777 " + QByteArray(250, 'n')) << QByteArray("1.2.3.4")
        << QByteArray("7777") << QByteArray(200, 'n');
}

void TestServerListDialogs::dialogReading() {
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, address);
    QFETCH(QByteArray, port);
    QFETCH(QByteArray, name);

    // Only the dialog's reading mode is checked here; the list reading is compared with it in the
    // address tests.
    const StoredServer server = monitor::ReadServerLine(value, monitor::kDialogReading);
    QCOMPARE(server.address, address);
    QCOMPARE(server.port, port);
    QCOMPARE(server.name, name);
}

void TestServerListDialogs::checkServerEntry_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("port");
    QTest::addColumn<EntryCheck>("check");
    QTest::addColumn<QByteArray>("storedPort");

    QTest::newRow("dotted address") << "10.0.0.1"
                                    << "7777" << EntryCheck::Ok << QByteArray("7777");
    // Only the shape is checked, four parts split by three dots, so letters pass as an address.
    QTest::newRow("letters pass") << "a.b.c.d"
                                  << "7777" << EntryCheck::Ok << QByteArray("7777");
    QTest::newRow("two dots") << "10.0.0"
                              << "7777" << EntryCheck::Incorrect << QByteArray();
    QTest::newRow("four dots") << "10.0.0.1.2"
                               << "7777" << EntryCheck::Incorrect << QByteArray();
    QTest::newRow("lowest port") << "10.0.0.1"
                                 << "1000" << EntryCheck::Ok << QByteArray("1000");
    QTest::newRow("highest port") << "10.0.0.1"
                                  << "9999" << EntryCheck::Ok << QByteArray("9999");
    QTest::newRow("port too low") << "10.0.0.1"
                                  << "999" << EntryCheck::Incorrect << QByteArray();
    QTest::newRow("port too high") << "10.0.0.1"
                                   << "10000" << EntryCheck::Incorrect << QByteArray();
    QTest::newRow("port not a number") << "10.0.0.1"
                                       << "77a7" << EntryCheck::NotAnInteger << QByteArray();
    // When both fields are bad, the address fault is reported, Incorrect rather than NotAnInteger.
    QTest::newRow("bad address is told before a bad port")
        << "10.0.0"
        << "77a7" << EntryCheck::Incorrect << QByteArray();
    // A blank before the port is accepted and left out of the stored port, so storedPort differs
    // from the typed text.
    QTest::newRow("blank before the port is not stored")
        << "10.0.0.1"
        << " 7777" << EntryCheck::Ok << QByteArray("7777");
    // A colon in the address is refused because the stored line uses the colon to split address
    // from port.
    QTest::newRow("colon would split the line") << "1:0.0.0.1"
                                                << "7777" << EntryCheck::Incorrect << QByteArray();
    // Sixteen characters is more than the 15 of the longest dotted address, so the length alone
    // refuses it.
    QTest::newRow("longer than a dotted address")
        << "100.100.100.1000"
        << "7777" << EntryCheck::Incorrect << QByteArray();
}

void TestServerListDialogs::checkServerEntry() {
    QFETCH(QString, address);
    QFETCH(QString, port);
    QFETCH(EntryCheck, check);
    QFETCH(QByteArray, storedPort);

    const monitor::CheckedEntry entry = CheckServerEntry(address, port);
    QCOMPARE(entry.check, check);
    // The stored address is the typed text unchanged in Latin-1; only the port can be normalised.
    if (check == EntryCheck::Ok) {
        QCOMPARE(entry.address, address.toLatin1());
        QCOMPARE(entry.port, storedPort);
    }
}

void TestServerListDialogs::addStoresServerAndAppendsRow() {
    MonitorOnFolder monitor({});
    TfrmAdd add(monitor.main->Session(), {}, monitor.main.get());
    add.show();
    // The port field is filled with 7777 when the dialog opens, so typing only an address is
    // enough.
    QCOMPARE(Find<QLineEdit>(add, "Edit2")->text(), "7777");

    Find<QLineEdit>(add, "Edit1")->setText("10.0.0.1");
    ClickButton(add, "btnAdd");

    // The new server takes place 1 with the placeholder name Unknown, since it has not been
    // queried yet.
    QCOMPARE(StoredServers(monitor), Padded({"10.0.0.1:7777 Unknown"}));
    QCOMPARE(monitor.main->RowCount(), 1);
    QCOMPARE(monitor.RowTexts(0), kUnqueriedRow);
    // The session table grows with the file and the main list, so all three agree after an add.
    QCOMPARE(monitor.main->Session().Table().count, 1);
    auto* list = Find<QTreeWidget>(add, "ListView1");
    QCOMPARE(list->topLevelItemCount(), 1);
    QCOMPARE(list->topLevelItem(0)->text(0), "Unknown");
    // After a successful add the address field is cleared and the port reset, ready for the next
    // entry.
    QCOMPARE(Find<QLineEdit>(add, "Edit1")->text(), "");
    QCOMPARE(Find<QLineEdit>(add, "Edit2")->text(), "7777");
    QVERIFY(monitor.prompter.shown.isEmpty());
}

void TestServerListDialogs::refusedEntryKeepsFields_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("message");
    // The "Incorrect Entry!" refusals beep once; the not-an-integer message does not beep.
    QTest::addColumn<int>("beeps");

    QTest::newRow("two dots") << "10.0.0"
                              << "7777"
                              << "Incorrect Entry!" << 1;
    QTest::newRow("port 999") << "10.0.0.1"
                              << "999"
                              << "Incorrect Entry!" << 1;
    QTest::newRow("port 10000") << "10.0.0.1"
                                << "10000"
                                << "Incorrect Entry!" << 1;
    QTest::newRow("port not a number") << "10.0.0.1"
                                       << "abc"
                                       << "'abc' is not a valid integer value" << 0;
}

void TestServerListDialogs::refusedEntryKeepsFields() {
    QFETCH(QString, address);
    QFETCH(QString, port);
    QFETCH(QString, message);
    QFETCH(int, beeps);

    // One stored server is present from the start, so the test can show that a refusal leaves it
    // untouched.
    MonitorOnFolder monitor({"10.0.0.9:7777 Old"});
    TfrmAdd add(monitor.main->Session(), {}, monitor.main.get());
    add.show();
    TypeEntry(add, address, port);
    ClickButton(add, "btnAdd");

    QCOMPARE(monitor.prompter.Texts(), QStringList{message});
    QCOMPARE(monitor.prompter.beeps, beeps);
    QCOMPARE(Find<QLineEdit>(add, "Edit1")->text(), address);
    QCOMPARE(Find<QLineEdit>(add, "Edit2")->text(), port);
    QCOMPARE(StoredServers(monitor), Padded({"10.0.0.9:7777 Old"}));
    QCOMPARE(monitor.main->RowCount(), 1);
}

// Twenty stored servers fill every place, so any further add is refused.
void TestServerListDialogs::twentyFirstServerIsRefused() {
    QList<QByteArray> twenty;
    for (int i = 1; i <= 20; ++i) {
        twenty.append("10.0.0." + QByteArray::number(i) + ":7777 Server " + QByteArray::number(i));
    }
    MonitorOnFolder monitor(twenty);
    TfrmAdd add(monitor.main->Session(), {}, monitor.main.get());
    add.show();
    TypeEntry(add, "10.0.0.21", "7777");
    ClickButton(add, "btnAdd");

    // The limit is checked before the entry is stored; unlike a refused entry, the fields are then
    // cleared and reset.
    QCOMPARE(monitor.prompter.Texts(), QStringList{"Sorry!\nMaximum Servers allowed is 20"});
    QCOMPARE(StoredServers(monitor), Padded(twenty));
    QCOMPARE(monitor.main->RowCount(), 20);
    QCOMPARE(Find<QTreeWidget>(add, "ListView1")->topLevelItemCount(), 20);
    QCOMPARE(Find<QLineEdit>(add, "Edit1")->text(), "");
    QCOMPARE(Find<QLineEdit>(add, "Edit2")->text(), "7777");
}

void TestServerListDialogs::pastedLinkFillsBothFields_data() {
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("port");
    QTest::newRow("game link with path and options")
        << "unreal://10.0.0.5:7790/ZRDM-Obsidian?Name=Rook"
        << "10.0.0.5"
        << "7790";
    // Blanks are trimmed and the host lowercased, as the parser does, before it is put into the
    // address field.
    QTest::newRow("host and port") << " Play.Example.NET:7777 "
                                   << "play.example.net"
                                   << "7777";
    // An address without a port fills only the address field and keeps the default 7777.
    QTest::newRow("an address alone keeps the port") << "10.0.0.5"
                                                     << "10.0.0.5"
                                                     << "7777";
    // Port 99999 is out of range, so nothing is split: the field keeps the pasted text and the
    // port stays at its default.
    QTest::newRow("no server: left as pasted") << "unreal://10.0.0.5:99999"
                                               << "unreal://10.0.0.5:99999"
                                               << "7777";
}

void TestServerListDialogs::pastedLinkFillsBothFields() {
    QFETCH(QString, pasted);
    QFETCH(QString, address);
    QFETCH(QString, port);
    MonitorOnFolder monitor({});
    TfrmAdd add(monitor.main->Session(), {}, monitor.main.get());
    add.show();
    // Only setting the text is needed, no click: the dialog splits the paste as the field changes,
    // and nothing is stored yet.
    Find<QLineEdit>(add, "Edit1")->setText(pasted);
    QCOMPARE(Find<QLineEdit>(add, "Edit1")->text(), address);
    QCOMPARE(Find<QLineEdit>(add, "Edit2")->text(), port);
    QCOMPARE(StoredServers(monitor), Padded({}));
}

void TestServerListDialogs::hostNameIsStoredAsItsAddress_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("stored");  // empty: nothing stored
    QTest::addColumn<QString>("message");    // the start of the message; empty: none
    QTest::newRow("a name that resolves")
        << "localhost:7790" << QByteArray("127.0.0.1:7790 Unknown") << QString();
    QTest::newRow("a name that does not resolve")
        << "unreal://nowhere.invalid:7777" << QByteArray()
        << "The server name nowhere.invalid was not found.\n";
}

void TestServerListDialogs::hostNameIsStoredAsItsAddress() {
    QFETCH(QString, typed);
    QFETCH(QByteArray, stored);
    QFETCH(QString, message);
    MonitorOnFolder monitor({});
    TfrmAdd add(monitor.main->Session(), {}, monitor.main.get());
    add.show();
    Find<QLineEdit>(add, "Edit1")->setText(typed);
    ClickButton(add, "btnAdd");
    // The lookup runs while the event loop continues; the Add button stays disabled until it ends,
    // and QTRY polls for up to 10000 ms.
    QVERIFY(!Find<QPushButton>(add, "btnAdd")->isEnabled());  // until the name is looked up
    QTRY_VERIFY_WITH_TIMEOUT(Find<QPushButton>(add, "btnAdd")->isEnabled(), 10000);
    QCOMPARE(StoredServers(monitor),
             Padded(stored.isEmpty() ? QList<QByteArray>() : QList{stored}));
    QCOMPARE(monitor.main->RowCount(), stored.isEmpty() ? 0 : 1);
    const QStringList texts = monitor.prompter.Texts();
    QCOMPARE(texts.size(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty()) {
        QVERIFY2(texts.constFirst().startsWith(message), qPrintable(texts.constFirst()));
        // After a failed lookup the address field holds the host name taken from the link, not the
        // whole link.
        QCOMPARE(Find<QLineEdit>(add, "Edit1")->text(), QString("nowhere.invalid"));
    }
}

void TestServerListDialogs::removeMiddleOfThree() {
    MonitorOnFolder monitor({"10.0.0.1:7777 A", "10.0.0.2:7777 B", "10.0.0.3:7777 C"});
    // A player name is put on the third server's session entry so the test can see whether entries
    // move with their servers on removal.
    monitor::MonitorSessionProbe::Table(monitor.main->Session()).entries[2].slots[0].name = "Carl";
    TfrmRem rem(monitor.main->Session(), monitor.main.get());
    rem.show();
    auto* list = Find<QTreeWidget>(rem, "ListView1");
    // Item 1 is the middle server, B.
    list->topLevelItem(1)->setSelected(true);

    ClickButton(rem, "btnRemove");

    QCOMPARE(StoredServers(monitor), Padded({"10.0.0.1:7777 A", "10.0.0.3:7777 C"}));
    QCOMPARE(list->topLevelItemCount(), 2);
    QCOMPARE(monitor.main->RowCount(), 2);
    QCOMPARE(monitor.RowTexts(1).at(5), "10.0.0.3");
    // Carl is now at index 1: the session entry moved up with server C instead of being rebuilt or
    // lost.
    QCOMPARE(monitor.main->Session().Table().entries[1].slots[0].name, "Carl");
    // The remove dialog stays open after a removal, so several servers can be removed in turn.
    QVERIFY(rem.isVisible());
    QVERIFY(monitor.prompter.shown.isEmpty());
}

// Both dialogs' lists draw the cell borders (the grid colour appears in their picture).
void TestServerListDialogs::listsDrawGridLines() {
    MonitorOnFolder monitor({"10.0.0.1:7777 A", "10.0.0.2:7777 B"});
    TfrmAdd add(monitor.main->Session(), {}, monitor.main.get());
    TfrmRem rem(monitor.main->Session(), monitor.main.get());
    for (QDialog* dialog : std::initializer_list<QDialog*>{&add, &rem}) {
        dialog->show();
        auto* list = Find<QTreeWidget>(*dialog, "ListView1");
        QCOMPARE(list->topLevelItemCount(), 2);
        // grab renders the viewport into a pixmap, so the test reads the pixels actually drawn.
        const QImage picture = list->viewport()->grab().toImage();
        const QRect firstRow = list->visualItemRect(list->topLevelItem(0));
        int gridPixels = 0;
        for (int x = 0; x < firstRow.width(); ++x) {
            // Counts pixels in the grid colour along the bottom line of the first row.
            gridPixels += picture.pixelColor(x, firstRow.bottom()) == QColor(96, 168, 168);
        }
        // More than half the row width must be in the grid colour, which allows for unpainted
        // ends; the failure message names the dialog.
        QVERIFY2(gridPixels > firstRow.width() / 2, dialog->objectName().toLatin1());
    }
}

void TestServerListDialogs::removeLastLeavesNoServers() {
    MonitorOnFolder monitor({"10.0.0.1:7777 A"});
    TfrmRem rem(monitor.main->Session(), monitor.main.get());
    rem.show();
    Find<QTreeWidget>(rem, "ListView1")->topLevelItem(0)->setSelected(true);

    ClickButton(rem, "btnRemove");
    // The list is empty now; since the prompter holds exactly one text, the first click removed
    // the server without any prompt.
    ClickButton(rem, "btnRemove");  // nothing left to remove

    QCOMPARE(monitor.prompter.Texts(), QStringList{"There are no Servers!"});
    QCOMPARE(StoredServers(monitor), Padded({}));
    QCOMPARE(monitor.main->RowCount(), 0);
}

void TestServerListDialogs::escapeClosesRemoveDialogWithoutRemoving() {
    MonitorOnFolder monitor({"10.0.0.1:7777 A", "10.0.0.2:7777 B"});
    TfrmRem rem(monitor.main->Session(), monitor.main.get());
    rem.show();
    Find<QTreeWidget>(rem, "ListView1")->topLevelItem(0)->setSelected(true);

    // Escape on a QDialog rejects it, so the dialog closes with the selection unused.
    QTest::keyClick(&rem, Qt::Key_Escape);

    QVERIFY(!rem.isVisible());
    QCOMPARE(StoredServers(monitor), Padded({"10.0.0.1:7777 A", "10.0.0.2:7777 B"}));
    QCOMPARE(monitor.main->RowCount(), 2);
}

void TestServerListDialogs::popupShiftsAndEnds() {
    const QList<QByteArray> lines{"10.0.0.1:7777 A", "10.0.0.2:7777 B", "10.0.0.3:7777 C"};
    MonitorOnFolder monitor(lines);
    // The popup is the main form's shared instance, so the test sees the same state a user would.
    monitor::TfrmRight& popup = *monitor.main->Dialogs().frmRight();
    // Follows the steps the main form takes: select the row, give the popup its index, show it,
    // then click; every button must close the popup.
    const auto clickInPopup = [&](int row, const char* button) {
        monitor.Select(row);
        popup.SetServerIndex(row);
        popup.show();
        ClickButton(popup, button);
        QVERIFY(!popup.isVisible());
    };

    // Shifting the first server up or the last one down changes nothing, in the file or in the
    // list.
    clickInPopup(0, "btnShiftUp");
    clickInPopup(2, "btnShiftDn");
    QCOMPARE(StoredServers(monitor), Padded(lines));
    QCOMPARE(monitor.RowTexts(0).at(0), "A");

    // Moving the first server down swaps A and B in both the file and the main list.
    clickInPopup(0, "btnShiftDn");
    QCOMPARE(StoredServers(monitor),
             Padded({"10.0.0.2:7777 B", "10.0.0.1:7777 A", "10.0.0.3:7777 C"}));
    QCOMPARE(monitor.RowTexts(0).at(0), "B");
    // After a move no row is selected.
    QCOMPARE(monitor.main->SelectedIndex(), -1);
}

using ListWrite = std::function<bool(const QString& path, const platform::WholeFileWriter&)>;
// Q_DECLARE_METATYPE lets the std::function type be used as a QTest column.
Q_DECLARE_METATYPE(ListWrite)

void TestServerListDialogs::listChangeIsOneWholeWrite_data() {
    QTest::addColumn<ListWrite>("write");
    QTest::addColumn<QByteArray>("expected");  // the file after a write that goes through

    // The nickname section the test appends after the servers; a server write must keep it as it
    // is.
    const QByteArray nicks = "\r\n[Halcyra.Nicks]\r\nNick01=Zed\r\nNick02=Ann\r\nNick03=Bo\r\n";
    // Ten Nick keys are written, the given names first and the rest empty, while the server
    // section before them stays the same.
    QTest::newRow("nickname list")
        << ListWrite([](const QString& path, const platform::WholeFileWriter& writer) {
               QString error;
               return monitor::WriteNicknames(path, {"Bo", "Zed"}, &error, writer);
           })
        << QByteArray(
               "[Halcyra.Servers]\r\nServer01=10.0.0.1:7777 A\r\n"
               "Server02=10.0.0.2:7777 B\r\nServer03=10.0.0.3:7777 C\r\n"
               "\r\n[Halcyra.Nicks]\r\nNick01=Bo\r\nNick02=Zed\r\nNick03=\r\n"
               "Nick04=\r\nNick05=\r\nNick06=\r\nNick07=\r\nNick08=\r\nNick09=\r\n"
               "Nick10=\r\n");
    // With true, all twenty server keys are written, empty ones included; with false, in the added
    // row, only the given servers are written.
    QTest::newRow("server removed")
        << ListWrite([](const QString& path, const platform::WholeFileWriter& writer) {
               QString error;
               return monitor::WriteStoredServers(path, {"10.0.0.1:7777 A", "10.0.0.3:7777 C"},
                                                  true, &error,
                                                  writer) == monitor::WriteListResult::Written;
           })
        << QByteArray(
               "[Halcyra.Servers]\r\nServer01=10.0.0.1:7777 A\r\n"
               "Server02=10.0.0.3:7777 C\r\nServer03=\r\nServer04=\r\nServer05=\r\n"
               "Server06=\r\nServer07=\r\nServer08=\r\nServer09=\r\nServer10=\r\n"
               "Server11=\r\nServer12=\r\nServer13=\r\nServer14=\r\nServer15=\r\n"
               "Server16=\r\nServer17=\r\nServer18=\r\nServer19=\r\nServer20=\r\n" +
               nicks);
    QTest::newRow("server added") << ListWrite([](const QString& path,
                                                  const platform::WholeFileWriter& writer) {
        QString error;
        return monitor::WriteStoredServers(
                   path,
                   {"10.0.0.1:7777 A", "10.0.0.2:7777 B", "10.0.0.3:7777 C", "10.0.0.4:7777 D"},
                   false, &error, writer) == monitor::WriteListResult::Written;
    })
                                  << QByteArray(
                                         "[Halcyra.Servers]\r\nServer01=10.0.0.1:7777 A\r\n"
                                         "Server02=10.0.0.2:7777 B\r\nServer03=10.0.0.3:7777 C\r\n"
                                         "Server04=10.0.0.4:7777 D\r\n" +
                                         nicks);
}

// Every change of the lists is made in memory and lands in one replacement of the file: a
// failure (or a kill) just before the replace leaves the old file whole, and the one write
// that happens carries the complete new file.
void TestServerListDialogs::listChangeIsOneWholeWrite() {
    QFETCH(ListWrite, write);
    QFETCH(QByteArray, expected);
    MonitorOnFolder monitor({"10.0.0.1:7777 A", "10.0.0.2:7777 B", "10.0.0.3:7777 C"});
    const QString path = monitor.folder.Path("Vantor.ini");
    // A nickname section is appended after the servers, so each write must carry the other list
    // through unchanged.
    QVERIFY(monitor.folder.Write("Vantor.ini", monitor.folder.Read("Vantor.ini") +
                                                   "\r\n[Halcyra.Nicks]\r\nNick01=Zed\r\n"
                                                   "Nick02=Ann\r\nNick03=Bo\r\n"));
    const QByteArray before = monitor.folder.Read("Vantor.ini");

    QList<QByteArray> offered;
    // Records every buffer offered and reports a failure; expecting exactly one recorded buffer
    // proves the whole file is handed over in a single write.
    const platform::WholeFileWriter failing = [&](const QString&, QByteArrayView data) {
        offered.append(data.toByteArray());
        return platform::Result::Failure("disk full");
    };
    QVERIFY(!write(path, failing));
    // The failing writer never touches disk, so the file must be byte for byte as before.
    QCOMPARE(monitor.folder.Read("Vantor.ini"), before);
    QCOMPARE(offered, QList<QByteArray>{expected});

    // With an empty writer the change reaches disk, and the file then equals the buffer the
    // failing run was offered.
    QVERIFY(write(path, {}));
    QCOMPARE(monitor.folder.Read("Vantor.ini"), expected);
}

// QTEST_MAIN creates a QApplication here, since the dialogs are widgets.
QTEST_MAIN(TestServerListDialogs)
#include "test_server_list_dialogs.moc"
