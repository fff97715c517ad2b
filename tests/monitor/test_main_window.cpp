// Vantor's main window offscreen: start-up from the settings files, rows, caption, selection,
// list changes, tray and quitting.
#include <QAction>
#include <QFrame>
#include <QMenu>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include "monitor/forms/info.h"
#include "monitor/forms/right.h"
#include "monitor/forms/scan.h"
#include "tests/support/monitor_fixture.h"
#include "tests/support/session_probe.h"
#include "tools/simulator/game_server_simulator.h"

using testsupport::ColumnTexts;
using testsupport::MonitorFixture;
using testsupport::RowTexts;
using testsupport::ServerSection;

using namespace Qt::Literals::StringLiterals;

// QTest data columns need a registered metatype, so TextEncoding has to be declared before
// accentedTextsOfEitherEncoding_data can use it as a column.
Q_DECLARE_METATYPE(gamesim::TextEncoding)

namespace {

// The nine column texts of a server that has not been queried yet: the stored name, dashes for
// ping, players, map and game type, then the address and the port, dashes for the password, and an
// empty last column. There are nine entries to match the nine headers of ListView1.
const QStringList kPlaceholderRow(const QString& name, const QString& address,
                                  const QString& port) {
    return {name, "----", " --/--", "----------", "-----------", address, port, "-----", ""};
}

// Prefixes the given key lines with the Halcyra.1st section header and its Firstrun line, so that
// each test only has to write the keys it varies.
QByteArray Profile(const QByteArray& lines) {
    return "[Halcyra.KestravaBeta52]\r\nFirstrun=Beta52\r\n" + lines;
}

// Reads every header caption of a list, one per column.
QStringList HeaderTexts(const QTreeWidget* list) {
    QStringList texts;
    for (int column = 0; column < list->columnCount(); ++column) {
        texts << list->headerItem()->text(column);
    }
    return texts;
}

// Reads every header section width of a list, one per column, for comparison with the fixed
// layout.
QList<int> HeaderWidths(const QTreeWidget* list) {
    QList<int> widths;
    for (int column = 0; column < list->columnCount(); ++column) {
        widths << list->header()->sectionSize(column);
    }
    return widths;
}

}  // namespace

// Each slot starts its own MonitorFixture, so no state from the settings files or the session
// carries over from one test to the next.
class TestMainWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void storedServersGivePlaceholderRows();
    void secondLineWithoutAddressGivesOneRow();
    void toolbarAndLists();
    void caption_data();
    void caption();
    void formCaptions_data();
    void formCaptions();
    void passwordNeverShown();
    void startUpFiles_data();
    void startUpFiles();
    void conversionFailureSkipsRemainingSteps();
    void selectingRowsShowsCachedPlayers();
    void rightButtonOpensOptionsForSelectedRowOnly();
    void gridToggle();
    void removeAndShiftKeepPlayersWithTheirServers();
    void refreshAndPingOfSelectedServer();
    void accentedTextsOfEitherEncoding_data();
    void accentedTextsOfEitherEncoding();
    void trayCloseSavesListCloseBoxDoesNot();
    void trayMinimiseKeepsWindowReachable_data();
    void trayMinimiseKeepsWindowReachable();
    void notificationAreaAskedOnceTheWindowIsOnScreen();
    void badSettingsFilesNeverLoseTheList_data();
    void badSettingsFilesNeverLoseTheList();
};

// The third name ends in byte 0xE9, which is not valid UTF-8 on its own, so the monitor reads it
// as Windows-1252 and shows é. QString::fromLatin1 gives the same character because the two
// encodings agree on that byte. With no row selected, the player list is empty, the status line
// reads "Not Selected", the index is -1 and no message is shown.
void TestMainWindow::storedServersGivePlaceholderRows() {
    MonitorFixture fx;
    QVERIFY(fx.folder.Write(
        "Vantor.ini",
        ServerSection({"10.0.0.1:7777 Alpha", "10.0.0.2:7778 Unknown", "10.0.0.3:7779 Caf\xe9"})));
    monitor::TfrmMain& w = fx.Start();
    QCOMPARE(w.RowCount(), 3);
    QCOMPARE(RowTexts(w.ListView1(), 0), kPlaceholderRow("Alpha", "10.0.0.1", "7777"));
    QCOMPARE(RowTexts(w.ListView1(), 1), kPlaceholderRow("Unknown", "10.0.0.2", "7778"));
    // A stored name is a server's text: bytes that are no UTF-8 are read as Windows-1252.
    QCOMPARE(RowTexts(w.ListView1(), 2),
             kPlaceholderRow(QString::fromLatin1("Caf\xe9"), "10.0.0.3", "7779"));
    QCOMPARE(w.ListView2()->topLevelItemCount(), 0);
    QCOMPARE(w.StatusText(), QString("Not Selected"));
    QCOMPARE(w.SelectedIndex(), -1);
    QVERIFY(fx.prompter.shown.isEmpty());
}

// The second line has no address. Reading stops there, so only the first line becomes a row and
// the third line is never reached.
void TestMainWindow::secondLineWithoutAddressGivesOneRow() {
    MonitorFixture fx;
    QVERIFY(fx.folder.Write("Vantor.ini",
                            ServerSection({"10.0.0.1:7777 A", ":7778 B", "10.0.0.3:7779 C"})));
    QCOMPARE(fx.Start().RowCount(), 1);
}

// Checks the toolbar's fixed layout. Fifteen 23×22 buttons sit at the given x offsets inside
// Panel1, with vertical separator lines between the groups. The only extra tool button is btnFind.
// The two lists have exactly the captions and widths shown, and the window has fixed limits on its
// size.
void TestMainWindow::toolbarAndLists() {
    MonitorFixture fx;
    monitor::TfrmMain& w = fx.Start();
    struct Button {
        int x;  // left edge in the toolbar
        const char* name;
        const char* tip;
    };
    const QList<Button> buttons = {
        {8, "btnAbout", "About Vantor "},
        {52, "btnAddSvr", "Add a Server"},
        {80, "btnRemSvr", "Remove a Server"},
        {124, "btnScanAll", "Refresh all Servers"},
        {152, "btnScan1", "Refresh Selected Server"},
        {180, "btnPing", "Ping Server"},
        {224, "btnNick", "Nicknames "},
        {252, "btnTeam", "Choose a Team Color"},
        {280, "btnPass", "Enter Game Password"},
        {324, "btnSpec", "Join Server as a Spectator"},
        {352, "btnJoin", "Go kick some ass."},
        {396, "btnUser", "Select a User.ini file"},
        {424, "btnGrid", "Toggle Grid Lines"},
        {468, "btnTray", "Minimize to System Tray "},
        {496, "btnQuit", "Quit Vantor"},
    };
    auto* toolbar = w.findChild<QFrame*>("Panel1");
    QVERIFY(toolbar != nullptr);
    for (const Button& expected : buttons) {
        QToolButton* button = w.ToolButton(expected.name);
        QVERIFY2(button != nullptr, expected.name);
        QCOMPARE(button->toolTip(), QString(expected.tip));
        QVERIFY2(!button->icon().isNull(), expected.name);
        QCOMPARE(button->parentWidget(), toolbar);
        QCOMPARE(button->geometry().x(), expected.x);
        QCOMPARE(button->size(), QSize(23, 22));
    }
    QList<int> separators;
    for (const QFrame* frame : toolbar->findChildren<QFrame*>(Qt::FindDirectChildrenOnly)) {
        if (frame->frameShape() == QFrame::VLine) {
            separators << frame->geometry().x();
        }
    }
    std::sort(separators.begin(), separators.end());
    QCOMPARE(separators, QList<int>({40, 112, 212, 312, 384, 456}));
    // The extra one is btnFind, which is checked on its own below.
    QCOMPARE(w.findChildren<QToolButton*>().size(), buttons.size() + 1);

    // The finder's button comes last and stays whole at the window's least width.
    QToolButton* find = w.ToolButton("btnFind");
    QCOMPARE(find->toolTip(), QString("Find Servers"));
    QVERIFY(!find->icon().isNull());
    // QTRY is needed because the toolbar only takes the new width once the resize has gone through
    // the event loop.
    w.resize(w.minimumWidth(), w.height());
    QTRY_COMPARE(toolbar->width(), 535);
    QVERIFY(toolbar->contentsRect().contains(find->geometry()));
    QVERIFY(find->geometry().left() > w.ToolButton("btnQuit")->geometry().right());

    QCOMPARE(HeaderTexts(w.ListView1()),
             QStringList({"Server Name", "Ping", "Players", "Map Name", "Game Type", "IP Address",
                          "Port", "Password", ""}));
    QCOMPARE(HeaderWidths(w.ListView1()), QList<int>({225, 40, 49, 110, 95, 100, 40, 60, 100}));
    QCOMPARE(HeaderTexts(w.ListView2()),
             QStringList({"Players", "Frags", "Ping", "Team", "Skin  Mesh"}));
    QCOMPARE(HeaderWidths(w.ListView2()), QList<int>({180, 45, 40, 50, 180}));
    for (const QTreeWidget* list : {w.ListView1(), w.ListView2()}) {
        QCOMPARE(list->palette().color(QPalette::Base), QColor(0, 128, 128));
        QCOMPARE(list->palette().color(QPalette::Text), QColor(Qt::white));
    }
    // The least width of the window, 535, equals the toolbar width checked above, which is why
    // btnFind still fits entirely inside the toolbar.
    QCOMPARE(w.minimumWidth(), 535);
    QCOMPARE(w.maximumWidth(), 750);
    QCOMPARE(w.minimumHeight(), 350);

    QCOMPARE(w.TrayIcon1()->toolTip(), QString("Vantor - DblClick to Restore"));
    QStringList items;
    for (const QAction* action : w.PopupMenu1()->actions()) {
        items << action->text();
    }
    // Other tests trigger these actions by position: 0 is Restore, 1 is Close and 2 is Cancel.
    // This order has to stay as it is.
    QCOMPARE(items, QStringList({"Restore", "Close", "Cancel", "Friends..."}));
}

// The caption is built as "Vantor", then the nickname, the skin type, the team and the user file,
// each joined with " - " and each left out when it is unset. The rows show team 0 as Red Team, 3
// as Gold Team and 255 as No Team, while 9 names no team and gives no segment.
void TestMainWindow::caption_data() {
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QByteArray>("profile");
    QTest::addColumn<QString>("caption");

    const QByteArray nickZed = "[Halcyra.Nicks]\r\nNick01=Zed\r\n[Halcyra.User]\r\nUser=User\r\n";
    QTest::newRow("nickname, team, user file")
        << nickZed << Profile("team=0\r\n") << "Vantor - Zed - Red Team - User";
    QTest::newRow("skin type between nickname and team")
        << nickZed << Profile("NumSkin=3\r\nSkinType=Hesk\r\nteam=255\r\n")
        << "Vantor - Zed - Hesk - No Team - User";
    QTest::newRow("no profile: no team") << nickZed << QByteArray() << "Vantor - Zed - User";
    QTest::newRow("team that names no team stays unset")
        << nickZed << Profile("team=9\r\n") << "Vantor - Zed - User";
    QTest::newRow("mod user file") << QByteArray("[Halcyra.User]\r\nUser=KVUser\r\n")
                                   << Profile("team=3\r\n") << "Vantor - Gold Team - KVUser";
}

// Forms without a toolbar button get an empty button; their captions are read straight from
// Dialogs() instead of through a click.
void TestMainWindow::formCaptions_data() {
    QTest::addColumn<QString>("button");  // the toolbar button that opens it; "" for the others
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("caption");
    QTest::newRow("about") << "btnAbout"
                           << "frmAbout"
                           << " About ";
    QTest::newRow("add") << "btnAddSvr"
                         << "frmAdd"
                         << " Add Server ";
    QTest::newRow("remove") << "btnRemSvr"
                            << "frmRem"
                            << "Remove Server";
    QTest::newRow("nicknames") << "btnNick"
                               << "frmNick"
                               << "Nicknames";
    QTest::newRow("team colours") << "btnTeam"
                                  << "frmTeam"
                                  << "Team Colors";
    QTest::newRow("game password") << "btnPass"
                                   << "frmPass"
                                   << "Game Password";
    QTest::newRow("user files") << "btnUser"
                                << "frmUser"
                                << "User Files";
    QTest::newRow("options") << ""
                             << "frmRight"
                             << "Options";
    QTest::newRow("scan") << ""
                          << "frmScan"
                          << "Scaning all Servers..........";
    QTest::newRow("information") << ""
                                 << "frmInfo"
                                 << " Server Information ";
}

void TestMainWindow::formCaptions() {
    QFETCH(QString, button);
    QFETCH(QString, form);
    QFETCH(QString, caption);
    MonitorFixture fx;
    monitor::TfrmMain& w = fx.Start();
    QString shownName;
    QString shownTitle;
    // The callback is registered before the click so that it is already in place when the modal
    // dialog comes up. It records the dialog's name and title and then closes the dialog, which
    // lets the test go on.
    if (!button.isEmpty()) {
        // Read while it is up: the password dialog is gone once it closes.
        testsupport::WhenModal([&](QWidget* modal) {
            shownName = modal->objectName();
            shownTitle = modal->windowTitle();
            modal->close();
        });
        QTest::mouseClick(w.ToolButton(button), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!shownName.isEmpty(), 10000);
    } else {
        // Picks the form by name. Any name other than frmRight or frmScan falls through to
        // frmInfo.
        QWidget* made = form == "frmRight"  ? static_cast<QWidget*>(w.Dialogs().frmRight())
                        : form == "frmScan" ? static_cast<QWidget*>(w.Dialogs().frmScan())
                                            : static_cast<QWidget*>(w.Dialogs().frmInfo());
        shownName = made->objectName();
        shownTitle = made->windowTitle();
    }
    QCOMPARE(shownName, form);
    QCOMPARE(shownTitle, caption);
}

// KVUser.ini is present so that the user file named in the settings can be found. The profile is
// only written when the row has one, and it must read back byte for byte after start-up, even for
// the team value 9 that names no team.
void TestMainWindow::caption() {
    QFETCH(QByteArray, settings);
    QFETCH(QByteArray, profile);
    QFETCH(QString, caption);
    MonitorFixture fx;
    QVERIFY(fx.folder.Write("Vantor.ini", settings));
    QVERIFY(fx.folder.Write("KVUser.ini", "[Engine]\r\n"));
    if (!profile.isEmpty()) {
        QVERIFY(fx.folder.Write("Halcyra.1st", profile));
    }
    QCOMPARE(fx.Start().windowTitle(), caption);
    QVERIFY(fx.prompter.shown.isEmpty());
    if (!profile.isEmpty()) {
        // The team read is written back as it was; a value naming no team is left alone.
        QCOMPARE(fx.folder.Read("Halcyra.1st"), profile);
    }
}

// The password is never shown. Setting one adds a fixed segment of eight asterisks (the six-letter
// "secret" still gives "********") and marks the password as in use; setting an empty one removes
// both the segment and the mark.
void TestMainWindow::passwordNeverShown() {
    MonitorFixture fx;
    QVERIFY(fx.folder.Write("Vantor.ini", "[Halcyra.Nicks]\r\nNick01=Zed\r\n"));
    monitor::TfrmMain& w = fx.Start();
    w.Session().SetGamePassword("secret");
    QCOMPARE(w.windowTitle(), QString("Vantor - Zed - ******** - User"));
    QVERIFY(w.Session().Identity().passwordInUse);
    w.Session().SetGamePassword({});
    QCOMPARE(w.windowTitle(), QString("Vantor - Zed - User"));
    QVERIFY(!w.Session().Identity().passwordInUse);
}

// The string "-" stands for "Vantor.ini must not exist afterwards", because an empty array could
// not be told apart from an empty file.
void TestMainWindow::startUpFiles_data() {
    QTest::addColumn<bool>("kvUserExists");
    QTest::addColumn<QByteArray>("settingsAfter");  // "-": no Vantor.ini
    QTest::addColumn<QString>("caption");

    QTest::newRow("nothing stored: nothing written") << false << QByteArray("-") << "Vantor - User";
    QTest::newRow("only KVUser.ini: it is chosen and stored")
        << true << QByteArray("[Halcyra.User]\r\nUser=KVUser\r\n") << "Vantor - KVUser";
}

// With no settings at all, nothing is written. With only KVUser.ini present, that file is chosen
// and stored in Vantor.ini. In neither case is a Halcyra.1st created.
void TestMainWindow::startUpFiles() {
    QFETCH(bool, kvUserExists);
    QFETCH(QByteArray, settingsAfter);
    QFETCH(QString, caption);
    MonitorFixture fx;
    if (kvUserExists) {
        QVERIFY(fx.folder.Write("KVUser.ini", "[Engine]\r\n"));
    }
    monitor::TfrmMain& w = fx.Start();
    QCOMPARE(w.RowCount(), 0);
    QCOMPARE(w.windowTitle(), caption);
    if (settingsAfter == "-") {
        QVERIFY(!fx.folder.Exists("Vantor.ini"));
    } else {
        QCOMPARE(fx.folder.Read("Vantor.ini"), settingsAfter);
    }
    QVERIFY(!fx.folder.Exists("Halcyra.1st"));
}

// NumSkin=abc fails the integer conversion. A single message names the value, the key and the file
// path, and start-up stops there. team=1 is never read, KVUser.ini is never chosen or stored
// (startUpFiles shows that it otherwise would be), and the caption stays "Vantor".
void TestMainWindow::conversionFailureSkipsRemainingSteps() {
    MonitorFixture fx;
    QVERIFY(fx.folder.Write("KVUser.ini", "[Engine]\r\n"));
    QVERIFY(fx.folder.Write("Halcyra.1st", Profile("NumSkin=abc\r\nteam=1\r\n")));
    monitor::TfrmMain& w = fx.Start();
    QCOMPARE(fx.prompter.Texts(), QStringList({"'abc' is not a valid integer value\n(the value of "
                                               "NumSkin in " +
                                               fx.folder.Path("Halcyra.1st") + ")"}));
    // Team, user file choice and caption were never reached.
    QVERIFY(w.Session().Identity().teamNumber.isEmpty());
    QVERIFY(!fx.folder.Exists("Vantor.ini"));
    QCOMPARE(w.windowTitle(), QString("Vantor"));
}

// The probe fills slots 0 and 2 and leaves slot 1 empty. The player list shows two rows, in slot
// order, and the empty slot is skipped. Server B has no cached players, so selecting it empties
// the list.
void TestMainWindow::selectingRowsShowsCachedPlayers() {
    MonitorFixture fx;
    QVERIFY(fx.folder.Write("Vantor.ini", ServerSection({"10.0.0.1:7777 A", "10.0.0.2:7777 B"})));
    monitor::TfrmMain& w = fx.Start();
    monitor::PlayerSlots& slots = monitor::MonitorSessionProbe::Table(w.Session()).entries[0].slots;
    slots[0] = {"Rook", "12", "48", "Red", "Male Commando"};
    slots[2] = {"Ann", "3", "60", "Blue", "Female Soldier"};

    testsupport::ClickRow(w.ListView1(), 0);
    QCOMPARE(w.SelectedIndex(), 0);
    QCOMPARE(w.StatusText(), QString());  // a click on the list clears the status line
    QCOMPARE(w.ListView2()->topLevelItemCount(), 2);
    QCOMPARE(RowTexts(w.ListView2(), 0), QStringList({"Rook", "12", "48", "Red", "Male Commando"}));
    QCOMPARE(RowTexts(w.ListView2(), 1), QStringList({"Ann", "3", "60", "Blue", "Female Soldier"}));

    testsupport::ClickRow(w.ListView1(), 1);
    QCOMPARE(w.SelectedIndex(), 1);
    QCOMPARE(w.ListView2()->topLevelItemCount(), 0);
}

void TestMainWindow::rightButtonOpensOptionsForSelectedRowOnly() {
    MonitorFixture fx;
    QVERIFY(fx.folder.Write("Vantor.ini", ServerSection({"10.0.0.1:7777 A"})));
    monitor::TfrmMain& w = fx.Start();

    // A press below the rows opens nothing, whether or not a row is selected.
    const QPoint empty(10, w.ListView1()->viewport()->height() - 5);
    QVERIFY(w.ListView1()->itemAt(empty) == nullptr);
    for (const bool rowSelected : {false, true}) {
        if (rowSelected) {
            testsupport::ClickRow(w.ListView1(), 0);
            QCOMPARE(w.SelectedIndex(), 0);
        }
        QTest::mousePress(w.ListView1()->viewport(), Qt::RightButton, {}, empty);
        QTest::mouseRelease(w.ListView1()->viewport(), Qt::RightButton, {}, empty);
        // The short wait gives a dialog opened from the right-click time to become the active
        // modal widget before the check.
        QTest::qWait(50);
        QVERIFY2(QApplication::activeModalWidget() == nullptr,
                 rowSelected ? "with a row selected" : "with no row selected");
    }

    QWidget* opened = nullptr;
    testsupport::WhenModal([&opened](QWidget* modal) {
        opened = modal;
        modal->close();
    });
    testsupport::ClickRow(w.ListView1(), 0, Qt::RightButton);
    QTRY_VERIFY_WITH_TIMEOUT(opened != nullptr, 10000);
    QCOMPARE(opened, static_cast<QWidget*>(w.Dialogs().frmRight()));
}

// Grid lines start on. Each click on btnGrid flips the window's flag together with the gridLines
// property of both lists.
void TestMainWindow::gridToggle() {
    MonitorFixture fx;
    monitor::TfrmMain& w = fx.Start();
    QToolButton* grid = w.ToolButton("btnGrid");
    QVERIFY(w.GridLines());
    QTest::mouseClick(grid, Qt::LeftButton);
    QVERIFY(!w.GridLines());
    QVERIFY(!w.ListView1()->property("gridLines").toBool());
    QVERIFY(!w.ListView2()->property("gridLines").toBool());
    QTest::mouseClick(grid, Qt::LeftButton);
    QVERIFY(w.GridLines());
    QVERIFY(w.ListView1()->property("gridLines").toBool());
    QVERIFY(w.ListView2()->property("gridLines").toBool());
}

// Cached players belong to a server and not to a row position. After B is removed, C's players
// move to row 1; after C is moved up, they are at row 0. Every change of the list is also written
// to Vantor.ini.
void TestMainWindow::removeAndShiftKeepPlayersWithTheirServers() {
    MonitorFixture fx;
    QVERIFY(fx.folder.Write(
        "Vantor.ini", ServerSection({"10.0.0.1:7777 A", "10.0.0.2:7777 B", "10.0.0.3:7777 C"})));
    monitor::TfrmMain& w = fx.Start();
    monitor::MonitorSessionProbe::Table(w.Session()).entries[2].slots[0].name = "PlayerOfC";

    // The session writes the file, and the window follows.
    QVERIFY(w.Session().RemoveServer(1));
    QVERIFY(!w.Session().RemoveServer(5));  // beyond the list: nothing
    QCOMPARE(ColumnTexts(w.ListView1(), 0), QStringList({"A", "C"}));
    QCOMPARE(w.Session().Table().count, 2);
    testsupport::ClickRow(w.ListView1(), 1);
    QCOMPARE(ColumnTexts(w.ListView2(), 0), QStringList({"PlayerOfC"}));

    // Shift up: the file and the rows follow, the players move with their server.
    w.Session().ShiftServer(w.SelectedIndex(), -1);
    QCOMPARE(ColumnTexts(w.ListView1(), 0), QStringList({"C", "A"}));
    QCOMPARE(w.SelectedIndex(), -1);
    QCOMPARE(w.ListView2()->topLevelItemCount(), 0);
    QVERIFY(fx.folder.Read("Vantor.ini")
                .startsWith(ServerSection({"10.0.0.3:7777 C", "10.0.0.1:7777 A", ""})));
    testsupport::ClickRow(w.ListView1(), 0);
    QCOMPARE(ColumnTexts(w.ListView2(), 0), QStringList({"PlayerOfC"}));
    const QByteArray before = fx.folder.Read("Vantor.ini");
    // Moving the first row up is a no-op: the rows stay as they are and the file stays
    // byte-identical.
    w.Session().ShiftServer(w.SelectedIndex(), -1);  // first row up: nothing
    QCOMPARE(ColumnTexts(w.ListView1(), 0), QStringList({"C", "A"}));
    QCOMPARE(fx.folder.Read("Vantor.ini"), before);

    QCOMPARE(w.Session().AddServer("10.0.0.9", "7777"), monitor::EntryCheck::Ok);
    QCOMPARE(RowTexts(w.ListView1(), 2), kPlaceholderRow("Unknown", "10.0.0.9", "7777"));
}

// Refreshes and pings a single live simulated server. The player name is first set to "Stale", so
// the test can tell that the refresh replaced the cached list instead of keeping it.
void TestMainWindow::refreshAndPingOfSelectedServer() {
    gamesim::GameServerSimulator sim;
    gamesim::SimServer server;
    server.hostName = "Live One";
    server.map = "DM-Live";
    server.players = {{"Rook", "12", 48, "0", "Male Commando"}};
    QString error;
    QVERIFY2(sim.StartOnFreePorts({server}, &error), qPrintable(error));
    const QByteArray port = QByteArray::number(sim.GamePort(0));

    MonitorFixture fx;
    QVERIFY(fx.folder.Write("Vantor.ini", ServerSection({"127.0.0.1:" + port + " Unknown"})));
    monitor::TfrmMain& w = fx.Start();
    monitor::MonitorSessionProbe::Table(w.Session()).entries[0].slots[0].name = "Stale";
    testsupport::ClickRow(w.ListView1(), 0);
    QCOMPARE(w.ListView2()->topLevelItemCount(), 1);

    // btnScan1 empties the player list and sets the status line synchronously, before any answer
    // arrives. The answer then fills in the players, the name, the map and a real ping.
    QTest::mouseClick(w.ToolButton("btnScan1"), Qt::LeftButton);
    QCOMPARE(w.ListView2()->topLevelItemCount(), 0);  // emptied at once
    QCOMPARE(w.StatusText(), QString("Connecting to Server 127.0.0.1"));
    QTRY_COMPARE_WITH_TIMEOUT(ColumnTexts(w.ListView2(), 0), QStringList({"Rook"}), 10000);
    QCOMPARE(w.ListView1()->topLevelItem(0)->text(0), QString("Live One"));
    QCOMPARE(w.ListView1()->topLevelItem(0)->text(3), QString("DM-Live"));
    QVERIFY(w.ListView1()->topLevelItem(0)->text(1) != "----");

    // A ping leaves the player list alone and rewrites the row's ping with the measured one.
    monitor::MonitorSessionProbe::Table(w.Session()).entries[0].ping = "x";
    w.ListView1()->topLevelItem(0)->setText(1, "x");
    testsupport::ClickRow(w.ListView1(), 0);
    QTest::mouseClick(w.ToolButton("btnPing"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(w.ListView1()->topLevelItem(0)->text(1) != "x", 10000);
    bool isNumber = false;
    const int ping = w.ListView1()->topLevelItem(0)->text(1).toInt(&isNumber);
    QVERIFY2(isNumber && ping >= 0 && ping < 9999,
             qPrintable(w.ListView1()->topLevelItem(0)->text(1)));
    QCOMPARE(w.ListView1()->topLevelItem(0)->text(1),
             QString::fromLatin1(w.Session().Table().entries[0].ping));
    QCOMPARE(ColumnTexts(w.ListView2(), 0), QStringList({"Rook"}));
}

// The same accented texts are sent once in UTF-8 and once in Windows-1252. The window has to show
// identical Unicode text in both cases.
void TestMainWindow::accentedTextsOfEitherEncoding_data() {
    QTest::addColumn<gamesim::TextEncoding>("encoding");
    QTest::newRow("UTF-8 server (469c and later)") << gamesim::TextEncoding::Utf8;
    QTest::newRow("Windows-1252 server (older)") << gamesim::TextEncoding::Cp1252;
}

void TestMainWindow::accentedTextsOfEitherEncoding() {
    QFETCH(gamesim::TextEncoding, encoding);
    gamesim::GameServerSimulator sim;
    gamesim::SimServer server;
    server.hostName = gamesim::EncodeText(u"Caf\u00e9 Serveur"_s, encoding);
    server.map = gamesim::EncodeText(u"DM-For\u00eat"_s, encoding);
    server.players = {{gamesim::EncodeText(u"Bj\u00f6rn"_s, encoding), "3", 48, "1", "Male"}};
    QString error;
    QVERIFY2(sim.StartOnFreePorts({server}, &error), qPrintable(error));
    MonitorFixture fx;
    QVERIFY(fx.folder.Write(
        "Vantor.ini",
        ServerSection({"127.0.0.1:" + QByteArray::number(sim.GamePort(0)) + " Unknown"})));
    monitor::TfrmMain& w = fx.Start();
    testsupport::ClickRow(w.ListView1(), 0);
    QTest::mouseClick(w.ToolButton("btnScan1"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(ColumnTexts(w.ListView2(), 0), QStringList({u"Bj\u00f6rn"_s}), 10000);
    QCOMPARE(w.ListView1()->topLevelItem(0)->text(0), u"Caf\u00e9 Serveur"_s);
    QCOMPARE(w.ListView1()->topLevelItem(0)->text(3), u"DM-For\u00eat"_s);
}

// Runs once for each path, each time with a fresh fixture. Close in the tray menu saves the name
// the session has learnt into Vantor.ini, while closing the window leaves the file byte-identical.
// Both paths emit QuitRequested exactly once and stop the shared timer.
void TestMainWindow::trayCloseSavesListCloseBoxDoesNot() {
    const QByteArray stored = ServerSection({"10.0.0.1:7777 Unknown"});
    for (const bool throughTray : {true, false}) {
        MonitorFixture fx;
        QVERIFY(fx.folder.Write("Vantor.ini", stored));
        monitor::TfrmMain& w = fx.Start();
        QSignalSpy quit(&w, &monitor::TfrmMain::QuitRequested);
        monitor::MonitorSessionProbe::Table(w.Session()).entries[0].name = "Learnt Name";
        if (throughTray) {
            QAction* close = w.PopupMenu1()->actions().at(1);
            QCOMPARE(close->text(), QString("Close"));
            close->trigger();
            QVERIFY(
                fx.folder.Read("Vantor.ini").contains("Server01=10.0.0.1:7777 Learnt Name\r\n"));
        } else {
            w.close();
            QCOMPARE(fx.folder.Read("Vantor.ini"), stored);
        }
        QCOMPARE(quit.count(), 1);
        QVERIFY(!monitor::MonitorSessionProbe::SharedTimer(w.Session()).IsEnabled());
    }
}

// Covers all four pairs of how the window is minimised and whether a notification area exists.
void TestMainWindow::trayMinimiseKeepsWindowReachable_data() {
    QTest::addColumn<bool>("notificationArea");
    QTest::addColumn<bool>("byWindowManager");  // else the tray button
    QTest::newRow("tray button, notification area") << true << false;
    QTest::newRow("window manager's minimise, notification area") << true << true;
    QTest::newRow("tray button, no notification area") << false << false;
    QTest::newRow("window manager's minimise, no notification area") << false << true;
}

void TestMainWindow::trayMinimiseKeepsWindowReachable() {
    QFETCH(bool, notificationArea);
    QFETCH(bool, byWindowManager);
    MonitorFixture fx;
    // The fixture asks this function whether a notification area exists, so the test can choose
    // either answer.
    fx.notificationArea = [notificationArea] { return notificationArea; };
    monitor::TfrmMain& w = fx.Start();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    if (byWindowManager) {
        w.setWindowState(w.windowState() | Qt::WindowMinimized);
    } else {
        QTest::mouseClick(w.ToolButton("btnTray"), Qt::LeftButton);
    }
    if (notificationArea) {
        // Hidden to the notification area either way: no taskbar button is left.
        QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible(), 5000);
    } else {
        // No notification area: the window stays on the taskbar, minimised.
        QTest::qWait(50);
        QVERIFY(w.isVisible());
        QVERIFY(w.isMinimized());
    }
    // Restore has to bring the window back from both the hidden and the minimised state. The wait
    // that follows shows that the state change caused by restoring is not handled as a new
    // minimise.
    w.PopupMenu1()->actions().at(0)->trigger();  // "Restore"
    QVERIFY(w.isVisible());
    QVERIFY(!w.isMinimized());
    QTest::qWait(50);
    QVERIFY(w.isVisible());                      // restoring is not taken for another minimise
    w.PopupMenu1()->actions().at(2)->trigger();  // "Cancel" does nothing
    QVERIFY(w.isVisible());
}

// The notification area is asked over D-Bus on most desktops: the window shows first.
void TestMainWindow::notificationAreaAskedOnceTheWindowIsOnScreen() {
    // The callback records whether the window was exposed each time the notification area is asked
    // about. started stays null until Start returns, so any question asked during Start would be
    // recorded as false. The list must be empty right after Start, then fill only after exposure,
    // and never contain false.
    MonitorFixture fx;
    QList<bool> askedWhileExposed;
    monitor::TfrmMain* started = nullptr;
    fx.notificationArea = [&started, &askedWhileExposed] {
        const QWindow* surface = started != nullptr ? started->windowHandle() : nullptr;
        askedWhileExposed << (surface != nullptr && surface->isExposed());
        return true;
    };
    monitor::TfrmMain& w = fx.Start();
    started = &w;
    QVERIFY(askedWhileExposed.isEmpty());
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTRY_VERIFY_WITH_TIMEOUT(!askedWhileExposed.isEmpty(), 5000);
    QVERIFY(!askedWhileExposed.contains(false));
    QTRY_VERIFY_WITH_TIMEOUT(w.TrayIcon1()->isVisible(), 5000);
}

// Each row gives the rows expected and the messages expected. The binary data is 64 KiB of i*7919
// mod 256. Because 7919 is odd, every run of 256 bytes takes each byte value once.
void TestMainWindow::badSettingsFilesNeverLoseTheList_data() {
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QByteArray>("profile");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("messages");

    QByteArray binary;
    for (int i = 0; i < 64 * 1024; ++i) {
        binary += char((i * 7919) % 256);
    }
    // The profile without a Team value: the conversion message, as for an empty Team.
    QTest::newRow("binary files") << binary << binary << 0 << 1;
    // Binary data after a valid first entry still leaves that entry as one row, and shows no
    // message.
    QTest::newRow("binary after a good line")
        << ServerSection({"10.0.0.1:7777 A"}) + binary << QByteArray() << 1 << 0;
    // A 300-digit address and one padded with 40 dots both remain rows. A NumSkin of 500 nines
    // cannot be converted, which gives the single message.
    QTest::newRow("long lines and addresses")
        << ServerSection({QByteArray(300, '1') + ":7777 " + QByteArray(300, 'n'),
                          "10.0.0.2" + QByteArray(40, '.') + ":7777 B"})
        << Profile("NumSkin=" + QByteArray(500, '9') + "\r\n") << 2 << 1;
    // At 17 MiB the file is over the 16 MiB size checked below. No row is read and one message is
    // shown.
    QTest::newRow("too large to read")
        << ServerSection({"10.0.0.1:7777 A"}) + QByteArray(17 * 1024 * 1024, ';') << QByteArray()
        << 0 << 1;
}

void TestMainWindow::badSettingsFilesNeverLoseTheList() {
    QFETCH(QByteArray, settings);
    QFETCH(QByteArray, profile);
    QFETCH(int, rows);
    QFETCH(int, messages);
    MonitorFixture fx;
    QVERIFY(fx.folder.Write("Vantor.ini", settings));
    if (!profile.isEmpty()) {
        QVERIFY(fx.folder.Write("Halcyra.1st", profile));
    }
    monitor::TfrmMain& w = fx.Start();
    QCOMPARE(w.RowCount(), rows);
    QCOMPARE(int(fx.prompter.shown.size()), messages);
    for (int row = 0; row < rows; ++row) {
        // Column 5 is the address; however long the stored address, the text shown there is at
        // most 20 characters.
        QVERIFY(w.ListView1()->topLevelItem(row)->text(5).size() <= 20);
    }
    // Quitting saves what the window holds; a file it could not read stays as it was.
    const QByteArray before = fx.folder.Read("Vantor.ini");
    // Action 1 is Close, which saves the list as it quits.
    w.PopupMenu1()->actions().at(1)->trigger();
    const QByteArray after = fx.folder.Read("Vantor.ini");
    // Only the file that was too large to read is left as it was, so its size stays the same.
    // Every other file is rewritten with the servers section, and that section reaches a Server20
    // entry even when fewer rows exist.
    if (messages == 1 && settings.size() > 16 * 1024 * 1024) {
        QCOMPARE(after.size(), before.size());
    } else {
        QVERIFY(after.contains("[Halcyra.Servers]"));
        QVERIFY(after.contains("Server20="));
    }
}

// QTEST_MAIN sets up a full QApplication, which the window, its dialogs and the tray icon need.
QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
