// The monitor session without any window: the start-up sequence, the list operations with the
// player slots they carry, the caption, the join with the picture swap and its countdown, and
// the pace of a scan. A recording observer stands in for the window.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "fakes/manual_clock.h"
#include "fakes/manual_timer.h"
#include "fakes/scripted_endpoint.h"
#include "monitor/join/nicknames.h"
#include "monitor/query/server_text.h"
#include "monitor/session/monitor_session.h"
#include "monitor/settings/server_list.h"
#include "tests/support/game_folder.h"
#include "tests/support/recording_program.h"
#include "tests/support/recording_prompter.h"
#include "tests/support/session_probe.h"

using monitor::ListChange;
using monitor::MonitorSession;
using monitor::ServerRow;
using testsupport::ManualTimer;
using namespace Qt::Literals::StringLiterals;

namespace {

// Drives MonitorSession with no window, on a temporary game folder, with hand-fired timers, a
// scripted endpoint, a recording prompter and a recording observer, so each tick, datagram and
// notification is triggered or seen by the test. SessionOnFolder writes Vantor.ini, an optional
// profile, two distinct pictures and a recording program, then Start hands the services to a new
// session and keeps raw pointers to the timers and endpoint that the session now owns. Tests then
// call session operations and compare rows, the stored file, prompter events and observer events.
// The two picture contents differ so a test can tell which picture sits at Logo.bmp.
const QByteArray kGamePicture = "game picture";
const QByteArray kModPicture = "mod picture";

// Numbers the lines through kServerPlaces.Key starting at 1, so the first line lands under
// Server01; extra sections such as nicknames follow after the server section.
QByteArray ServersIni(const QList<QByteArray>& lines, const QByteArray& more = {}) {
    QByteArray ini = "[Halcyra.Servers]\r\n";
    for (int i = 0; i < lines.size(); ++i) {
        ini += monitor::kServerPlaces.Key(i + 1) + '=' + lines[i] + "\r\n";
    }
    return ini + more;
}

// What the window would have been told, one line per notification.
class RecordingObserver final : public monitor::SessionObserver {
public:
    // Each notification is recorded as one readable line, so a test compares the whole sequence
    // with a QStringList.
    QStringList events;
    QString caption;
    int gameStarts = 0;

    void RowChanged(int index) override { events << u"row %1"_s.arg(index); }
    void ListChanged(ListChange change, int index) override {
        // The names are indexed by the ListChange value, so this array assumes the order appended,
        // removed, reset; an index of -1 in the lines means the whole list.
        const char* names[] = {"appended", "removed", "reset"};
        events << u"list %1 %2"_s.arg(QLatin1StringView(names[int(change)])).arg(index);
    }
    void PlayersChanged(int index) override { events << u"players %1"_s.arg(index); }
    void StatusChanged(const QString& text) override { events << u"status "_s + text; }
    // Keeps the last caption as well, so a test can read it even after the event list is cleared.
    void CaptionChanged(const QString& text) override {
        caption = text;
        events << u"caption "_s + text;
    }
    void GameStarted() override { ++gameStarts; }
};

// A session on a temporary game folder; timers fired by hand, no network.
struct SessionOnFolder {
    testsupport::GameFolder folder;
    testsupport::RecordingPrompter prompter;
    RecordingObserver observer;
    // These point into objects owned by the session; they stay valid only while that session lives
    // and are replaced on every Start.
    ManualTimer* shared = nullptr;
    ManualTimer* scanTimer = nullptr;
    testsupport::ScriptedEndpoint* endpoint = nullptr;
    std::unique_ptr<MonitorSession> session;

    // An empty ini or profile means that file is not written; a profile is given a fixed section
    // header with a Firstrun line before its lines.
    explicit SessionOnFolder(const QByteArray& vantorIni, const QByteArray& profile = {}) {
        if (!vantorIni.isEmpty()) {
            folder.Write("Vantor.ini", vantorIni);
        }
        if (!profile.isEmpty()) {
            folder.Write("Halcyra.1st",
                         "[Halcyra.KestravaBeta52]\r\nFirstrun=Beta52\r\n" + profile);
        }
        // The game picture and the mod picture sit in sibling folders of the game folder, so a
        // join can swap one over the other.
        folder.Write("..\\Help\\Logo.bmp", kGamePicture);
        folder.Write("..\\KV_Help\\Togo.bmp", kModPicture);
        folder.Write("UnrealTournament.exe", {});
        // Replaces the program file with one that records its runs, so a join can be checked
        // without starting a game.
        testsupport::WriteRecordingProgram(folder.Path("UnrealTournament.exe"));
    }

    // Can be called again after session.reset() over the same folder, which the restart test uses
    // to read back what the first session wrote.
    MonitorSession& Start() {
        monitor::SessionServices services;
        services.monitorFolder = folder.System();
        services.prompter = &prompter;
        auto scripted = std::make_unique<testsupport::ScriptedEndpoint>();
        endpoint = scripted.get();
        services.endpoint = std::move(scripted);
        auto timer = std::make_unique<ManualTimer>();
        shared = timer.get();
        services.sharedTimer = std::move(timer);
        auto scan = std::make_unique<ManualTimer>();
        scanTimer = scan.get();
        services.scanTimer = std::move(scan);
        session = std::make_unique<MonitorSession>(std::move(services));
        // The observer is set before Start so the rows appended during start-up are recorded too.
        session->SetObserver(&observer);
        session->Start();
        return *session;
    }
};

// The server lines Vantor.ini holds, read as the dialogs read them.
QList<QByteArray> StoredLines(const SessionOnFolder& on) {
    // Reads the file afresh through ReadStoredServers; a file that cannot be read gives an empty
    // list here.
    QList<QByteArray> lines;
    const auto servers =
        monitor::ReadStoredServers(platform::IniFile(on.folder.Path("Vantor.ini")));
    for (const monitor::StoredServer& server : servers.value_or(QList<monitor::StoredServer>())) {
        lines.append(server.Line());
    }
    return lines;
}

monitor::ServerEntry FoundServer(const QByteArray& address, const QByteArray& port,
                                 const QByteArray& name) {
    monitor::ServerEntry entry;
    entry.address = address;
    entry.port = port;
    entry.name = name;
    return entry;
}

// The row a listed server shows before any answer: only the name and address vary, the port is
// 7777 and every other column is dashes.
ServerRow Placeholder(const QByteArray& name, const QByteArray& address) {
    return {name, "----", " --/--", "----------", "-----------", address, "7777", "-----"};
}

}  // namespace

class TestSession : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void storedNamesStayWholeAcrossRestart_data();
    void storedNamesStayWholeAcrossRestart();
    void startUpSequence_data();
    void startUpSequence();
    void unreadableProfileLeavesSkinAndTeamEmpty_data();
    void unreadableProfileLeavesSkinAndTeamEmpty();
    void listOperationsCarryPlayerSlots();
    void listEditsWriteVantorIni_data();
    void listEditsWriteVantorIni();
    void listEditThatCannotBeWrittenChangesNothing();
    void nicknamesWrittenThroughSession();
    void captionNeverShowsThePassword();
    void joinSwapsPictureAndCountdownRestoresIt_data();
    void joinSwapsPictureAndCountdownRestoresIt();
    void refusedOrFailedJoinsLeaveEverything();
    void scanPacing();
    void historyKeepsEachRefreshScanAndJoin();
    void scanStepAwaitingPropertiesCountsAsAnswered();
};

void TestSession::startUpSequence_data() {
    QTest::addColumn<QByteArray>("profile");
    // An empty caption means start-up stopped before the caption was set; messages counts what the
    // prompter showed.
    QTest::addColumn<QString>("caption");  // empty: the sequence stopped before it
    QTest::addColumn<int>("messages");

    // SkinType and Team=1 both reach the caption, Team 1 as "Blue Team"; without a profile only
    // the nickname does.
    QTest::newRow("whole profile") << QByteArray("SkinType=Commando\r\nTeam=1\r\n")
                                   << u"Vantor - Zed - Commando - Blue Team - User"_s << 0;
    QTest::newRow("no profile") << QByteArray() << u"Vantor - Zed - User"_s << 0;
    // A value in the profile that is no number stops the sequence after one message, with no
    // caption.
    QTest::newRow("damaged NumSkin stops the sequence")
        << QByteArray("NumSkin=abc\r\nTeam=1\r\n") << QString() << 1;
    QTest::newRow("damaged Team stops the sequence") << QByteArray("Team=x\r\n") << QString() << 1;
}

void TestSession::startUpSequence() {
    QFETCH(QByteArray, profile);
    QFETCH(QString, caption);
    QFETCH(int, messages);
    SessionOnFolder on(ServersIni({"10.0.0.1:7777 Alpha", "10.0.0.2:7777 Beta"},
                                  "[Halcyra.Nicks]\r\nNick01=Zed\r\n"),
                       profile);
    MonitorSession& session = on.Start();

    // The rows are appended before the profile is read, so they exist even when the sequence
    // stops.
    QCOMPARE(session.RowCount(), 2);
    QCOMPARE(session.Row(0), Placeholder("Alpha", "10.0.0.1"));
    QCOMPARE(session.Row(1), Placeholder("Beta", "10.0.0.2"));
    QCOMPARE(session.Table().count, 2);
    QCOMPARE(session.Identity().nickname, "Zed");
    QCOMPARE(on.observer.events.mid(0, 2), QStringList({"list appended 0", "list appended 1"}));
    QCOMPARE(on.observer.caption, caption);
    QCOMPARE(session.Caption(), caption);
    QCOMPARE(on.prompter.shown.size(), messages);
}

// A profile that cannot be read is no reason to stop: the player hears why, and the start goes
// on as without a profile.
void TestSession::unreadableProfileLeavesSkinAndTeamEmpty_data() {
    QTest::addColumn<bool>("unreadableMode");
    QTest::addColumn<QByteArray>("padding");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no read permission") << true << QByteArray() << u"Permission denied"_s;
    // A profile padded to 17 MiB is beyond the ini size limit, so the message must name that
    // reason.
    QTest::newRow("larger than the ini limit")
        << false << QByteArray(17 * 1024 * 1024, ' ') << u"larger than"_s;
}

void TestSession::unreadableProfileLeavesSkinAndTeamEmpty() {
    QFETCH(bool, unreadableMode);
    QFETCH(QByteArray, padding);
    QFETCH(QString, reason);
    SessionOnFolder on(ServersIni({"10.0.0.1:7777 Alpha"}, "[Halcyra.Nicks]\r\nNick01=Zed\r\n"),
                       "SkinType=Commando\r\nTeam=1\r\n" + padding);
    const QString path = on.folder.Path("Halcyra.1st");
    if (unreadableMode) {
        // Empty permissions make the file mode 000; a process that can still open it, such as
        // root, cannot test this row.
        QVERIFY(QFile::setPermissions(path, {}));
        if (QFile(path).open(QIODevice::ReadOnly)) {
            QSKIP("running as root: a file of mode 000 stays readable");
        }
    }
    MonitorSession& session = on.Start();

    QCOMPARE(session.RowCount(), 1);
    QCOMPARE(session.Caption(), u"Vantor - Zed - User"_s);
    QVERIFY(session.Identity().teamNumber.isEmpty());
    QVERIFY(session.Identity().skinType.isEmpty());
    QCOMPARE(on.prompter.shown.size(), 1);
    const QString text = on.prompter.shown[0].text;
    QVERIFY2(text.startsWith(u"Your profile cannot be read"_s), qPrintable(text));
    QVERIFY2(text.contains(path) && text.contains(reason), qPrintable(text));
    // The message must give the file's reason, not a number-parsing complaint about its values.
    QVERIFY2(!text.contains(u"integer"_s), qPrintable(text));
    // Gives the owner read and write back after the test.
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
}

void TestSession::listOperationsCarryPlayerSlots() {
    SessionOnFolder on(ServersIni({"10.0.0.1:7777 A", "10.0.0.2:7777 B", "10.0.0.3:7777 C"}));
    MonitorSession& session = on.Start();
    // The probe writes player names straight into the table so the test can see them move with
    // their servers.
    monitor::MonitorSessionProbe::Table(session).entries[1].slots[0].name = "Bea";
    monitor::MonitorSessionProbe::Table(session).entries[2].slots[0].name = "Carl";
    on.observer.events.clear();

    // B leaves the file and its row; C's players follow C.
    QVERIFY(session.RemoveServer(1));
    // Index 7 is beyond the three rows: false, and no event.
    QVERIFY(!session.RemoveServer(7));  // beyond the list: nothing
    QCOMPARE(on.observer.events, QStringList({"list removed 1"}));
    QCOMPARE(StoredLines(on), QList<QByteArray>({"10.0.0.1:7777 A", "10.0.0.3:7777 C"}));
    QCOMPARE(session.RowCount(), 2);
    QCOMPARE(session.Row(1).address, "10.0.0.3");
    QCOMPARE(session.Table().entries[1].slots[0].name, "Carl");
    // The entry freed at the end is left without B's or C's players.
    QVERIFY(session.Table().entries[2].slots[0].name.isEmpty());

    // Shifting swaps the servers with their players, saves the order and shows every row anew.
    on.observer.events.clear();
    // Moving row 1 up swaps A and C; moving the first row up or the last row down changes nothing
    // and tells nothing.
    session.ShiftServer(1, -1);
    session.ShiftServer(0, -1);  // the first row up: nothing
    session.ShiftServer(1, +1);  // the last row down: nothing
    // A shift tells players and list changes for the whole list (-1) rather than single rows.
    QCOMPARE(on.observer.events, QStringList({"players -1", "list reset -1"}));
    QCOMPARE(session.Row(0).address, "10.0.0.3");
    QCOMPARE(session.Table().entries[0].slots[0].name, "Carl");
    // The new order is saved as Server01, Server02 in Vantor.ini.
    QVERIFY(on.folder.Read("Vantor.ini")
                .contains("Server01=10.0.0.3:7777 C\r\nServer02=10.0.0.1:7777 A"));

    // A typed server is stored at the end and gets a placeholder row there.
    on.observer.events.clear();
    // A typed server has no name yet, so it is stored and shown as Unknown.
    QCOMPARE(session.AddServer(u"10.0.0.9"_s, u"7777"_s), monitor::EntryCheck::Ok);
    QCOMPARE(on.observer.events, QStringList({"list appended 2"}));
    QCOMPARE(StoredLines(on).last(), "10.0.0.9:7777 Unknown");
    QCOMPARE(session.Row(2), Placeholder("Unknown", "10.0.0.9"));
    QCOMPARE(session.Table().count, 3);
}

using ListEdit = std::function<void(MonitorSession&)>;
// Lets a std::function be a data column, so each row carries its own edit.
Q_DECLARE_METATYPE(ListEdit)

void TestSession::listEditsWriteVantorIni_data() {
    QTest::addColumn<QList<QByteArray>>("before");
    QTest::addColumn<ListEdit>("edit");
    QTest::addColumn<QList<QByteArray>>("after");  // the stored lines; the rows follow them
    QTest::addColumn<QStringList>("told");         // the prompter's events

    const QList<QByteArray> two = {"10.0.0.1:7777 A", "10.0.0.2:7777 B"};
    QList<QByteArray> twenty;
    // Twenty servers fill the list, so the 21st add in the rows below is refused.
    for (int i = 1; i <= 20; ++i) {
        twenty.append("10.0.0." + QByteArray::number(i) + ":7777 S");
    }
    QTest::newRow("add: stored at the end as Unknown")
        << two << ListEdit([](MonitorSession& s) { s.AddServer(u"10.0.0.9"_s, u"7777"_s); })
        << two + QList<QByteArray>{"10.0.0.9:7777 Unknown"} << QStringList();
    // A bad address both beeps and shows a message; a port that is no number only shows a message.
    QTest::newRow("add: incorrect address is told, nothing stored")
        << two << ListEdit([](MonitorSession& s) { s.AddServer(u"10.0.0"_s, u"7777"_s); }) << two
        << QStringList({"beep", "message"});
    QTest::newRow("add: port not a number is told, nothing stored")
        << two << ListEdit([](MonitorSession& s) { s.AddServer(u"10.0.0.9"_s, u"77x"_s); }) << two
        << QStringList({"message"});
    QTest::newRow("add: a 21st server is refused")
        << twenty << ListEdit([](MonitorSession& s) { s.AddServer(u"10.0.1.1"_s, u"7777"_s); })
        << twenty << QStringList({"message"});
    QTest::newRow("remove: the others move up")
        << two + QList<QByteArray>{"10.0.0.3:7777 C"}
        << ListEdit([](MonitorSession& s) { QVERIFY(s.RemoveServer(1)); })
        << QList<QByteArray>({"10.0.0.1:7777 A", "10.0.0.3:7777 C"}) << QStringList();
    // Removing the only server empties the file's list and tells the player so.
    QTest::newRow("remove: the last one leaves no servers, which is told")
        << QList<QByteArray>({"10.0.0.1:7777 A"})
        << ListEdit([](MonitorSession& s) { QVERIFY(s.RemoveServer(0)); }) << QList<QByteArray>()
        << QStringList({"message"});
    // Four found servers: Fifth is new and stored with its name; B is already listed; port 77
    // cannot be stored; the empty name is stored as Unknown. Only the already-listed count reaches
    // the status text.
    QTest::newRow("add found: new ones with their names; listed and unstorable ones not")
        << two << ListEdit([](MonitorSession& s) {
               const monitor::AddFoundResult result = s.AddFoundServers(
                   {FoundServer("10.0.0.5", "7777", "Fifth"), FoundServer("10.0.0.2", "7777", "B"),
                    FoundServer("10.0.0.6", "77", "Short port"),
                    FoundServer("10.0.0.7", "7778", "")});
               QCOMPARE(result.alreadyListed, 1);
               QCOMPARE(result.notStorable, 1);
               QCOMPARE(s.StatusText(), u"Already in the server list: one of the servers chosen"_s);
           })
        << two + QList<QByteArray>{"10.0.0.5:7777 Fifth", "10.0.0.7:7778 Unknown"}
        << QStringList({"beep", "message"});
    QTest::newRow("add found: a 21st server is refused")
        << twenty << ListEdit([](MonitorSession& s) {
               s.AddFoundServers({FoundServer("10.0.1.1", "7777", "New")});
           })
        << twenty << QStringList({"message"});
}

void TestSession::listEditsWriteVantorIni() {
    QFETCH(QList<QByteArray>, before);
    QFETCH(ListEdit, edit);
    QFETCH(QList<QByteArray>, after);
    QFETCH(QStringList, told);
    SessionOnFolder on(ServersIni(before));
    MonitorSession& session = on.Start();
    // The session reads the same servers the file holds before the edit.
    QCOMPARE(session.StoredServers().value().size(), before.size());

    edit(session);
    QCOMPARE(StoredLines(on), after);
    QCOMPARE(on.prompter.events, told);
    QCOMPARE(session.RowCount(), after.size());
    QCOMPARE(session.Table().count, after.size());
    // Each row rebuilt as "address:port name" must equal its stored line, so rows and file stay in
    // step.
    for (int i = 0; i < after.size(); ++i) {
        QCOMPARE(session.Row(i).address + ':' + session.Row(i).port + ' ' + session.Row(i).name,
                 after[i]);
    }
}

// The file cannot be replaced (here a folder stands in its place): the player is told why, and
// neither the file nor the rows change.
void TestSession::listEditThatCannotBeWrittenChangesNothing() {
    SessionOnFolder on(ServersIni({"10.0.0.1:7777 A"}));
    MonitorSession& session = on.Start();
    // A folder put in place of Vantor.ini makes every replacement of the file fail.
    QVERIFY(QFile::remove(on.folder.Path("Vantor.ini")));
    QVERIFY(QDir().mkpath(on.folder.Path("Vantor.ini")));
    on.observer.events.clear();

    QCOMPARE(session.AddServer(u"10.0.0.9"_s, u"7777"_s), monitor::EntryCheck::Ok);
    session.AddFoundServers({FoundServer("10.0.0.5", "7777", "Fifth")});
    QVERIFY(!session.StoreNicknames({"Bo"}));
    // One error message per failed write: add, add found and nicknames.
    QCOMPARE(on.prompter.events, QStringList({"message", "message", "message"}));
    for (const auto& shown : on.prompter.shown) {
        QCOMPARE(shown.icon, platform::PromptIcon::Error);
        QVERIFY(!shown.text.isEmpty());
    }
    QCOMPARE(session.RowCount(), 1);
    QVERIFY(on.observer.events.isEmpty());
}

// The nickname dialog's list is written by the session; the nickname in use and the caption
// follow when the dialog closes.
void TestSession::nicknamesWrittenThroughSession() {
    SessionOnFolder on(ServersIni({"10.0.0.1:7777 A"}, "[Halcyra.Nicks]\r\nNick01=Zed\r\n"));
    MonitorSession& session = on.Start();
    QCOMPARE(session.StoredNicknames(), QList<QByteArray>({"Zed"}));

    // Storing the list keeps the server section and leaves the nickname in use and the caption
    // alone until LoadNickname reads the first entry.
    QVERIFY(session.StoreNicknames({"Bo", "Zed"}));
    QCOMPARE(monitor::ReadNicknames(platform::IniFile(on.folder.Path("Vantor.ini"))),
             QList<QByteArray>({"Bo", "Zed"}));
    QVERIFY(on.folder.Read("Vantor.ini").contains("Server01=10.0.0.1:7777 A"));
    QCOMPARE(session.Caption(), u"Vantor - Zed - User"_s);
    session.LoadNickname();
    QCOMPARE(session.Identity().nickname, "Bo");
    QCOMPARE(session.Caption(), u"Vantor - Bo - User"_s);
    QVERIFY(on.prompter.events.isEmpty());
}

void TestSession::captionNeverShowsThePassword() {
    SessionOnFolder on(ServersIni({"10.0.0.1:7777 A"}));
    MonitorSession& session = on.Start();
    // A set password shows as asterisks, and clearing it removes them; team 0 shows as "No Team".
    session.SetGamePassword("abc");
    QCOMPARE(session.Caption(), u"Vantor - ***** - User"_s);
    QVERIFY(session.Identity().passwordInUse);
    session.SetTeam(0);
    QCOMPARE(session.Caption(), u"Vantor - No Team - ***** - User"_s);
    session.SetGamePassword({});
    QCOMPARE(session.Caption(), u"Vantor - No Team - User"_s);
    QVERIFY(!session.Identity().passwordInUse);
}

void TestSession::joinSwapsPictureAndCountdownRestoresIt_data() {
    QTest::addColumn<bool>("refreshDuringCountdown");
    QTest::newRow("twelve ticks of a second") << false;
    // A refresh during the countdown sets the shared timer to the 5000 ms query time-out, yet
    // restoring the picture still needs twelve ticks.
    QTest::newRow("a refresh stretches the ticks to the query time-out") << true;
}

void TestSession::joinSwapsPictureAndCountdownRestoresIt() {
    QFETCH(bool, refreshDuringCountdown);
    SessionOnFolder on(ServersIni({"10.0.0.1:7777 A"}));
    MonitorSession& session = on.Start();
    // The probe gives the server the game type for which a join copies the mod picture over
    // Logo.bmp.
    monitor::MonitorSessionProbe::Table(session).entries[0].gameType = "ZRDM";

    session.Join(0, false);
    QCOMPARE(on.observer.gameStarts, 1);
    QVERIFY(testsupport::WaitForRuns(on.folder.Path("UnrealTournament.exe"), 1));
    QCOMPARE(on.folder.Read("..\\Help\\Logo.bmp"), kModPicture);
    // The restore waits on the shared timer, ticking once a second.
    QVERIFY(monitor::MonitorSessionProbe::RestorePending(session));
    QCOMPARE(on.shared->Interval(), 1000);

    on.shared->Fire();
    if (refreshDuringCountdown) {
        session.Refresh(0);
        QCOMPARE(on.shared->Interval(), 5000);
    }
    for (int tick = 2; tick <= 11; ++tick) {
        on.shared->Fire();
    }
    QCOMPARE(on.folder.Read("..\\Help\\Logo.bmp"), kModPicture);
    on.shared->Fire();  // the twelfth
    QCOMPARE(on.folder.Read("..\\Help\\Logo.bmp"), kGamePicture);
    // The restore leaves no Logo.bup behind and stops the shared timer.
    QVERIFY(!on.folder.Exists("..\\Help\\Logo.bup"));
    QVERIFY(!monitor::MonitorSessionProbe::RestorePending(session));
    QVERIFY(!on.shared->IsEnabled());
}

void TestSession::refusedOrFailedJoinsLeaveEverything() {
    SessionOnFolder on(ServersIni({"10.0.0.1:7777 A", "not-an-address:7777 B"}));
    MonitorSession& session = on.Start();
    monitor::MonitorSessionProbe::Table(session).entries[0].gameType = "ZRDM";

    on.prompter.confirmAnswers = {false};
    // A join that asks first beeps and confirms; answering no starts nothing.
    session.Join(0, true);   // the player says no
    // Server02's address is no address, so the join shows a message naming that entry and starts
    // no game.
    session.Join(1, false);  // no address to start a game with

    QCOMPARE(on.prompter.events, QStringList({"beep", "confirm", "message"}));
    QVERIFY(on.prompter.shown.last().text.contains("Server02"));
    QCOMPARE(on.observer.gameStarts, 0);
    QCOMPARE(on.folder.Read("..\\Help\\Logo.bmp"), kGamePicture);
    QVERIFY(!monitor::MonitorSessionProbe::RestorePending(session));
    QVERIFY(testsupport::RecordedRuns(on.folder.Path("UnrealTournament.exe")).isEmpty());
}

void TestSession::scanPacing() {
    // B's port 77a7 is no number, so the scan must pass it over with one message.
    SessionOnFolder on(ServersIni({"10.0.0.1:7777 A", "10.0.0.2:77a7 B", "10.0.0.3:7777 C"}));
    MonitorSession& session = on.Start();
    QList<std::pair<int, int>> progress;
    int finished = 0;
    monitor::ScanPacer& scan = session.Scan();
    scan.onProgress = [&](int value, int maximum) { progress.append({value, maximum}); };
    scan.onFinished = [&] {
        ++finished;
        session.EndScan();
    };

    QVERIFY(session.BeginScan());
    // Beginning the scan reports progress 1 of 3 and puts the cycle into scan mode.
    QCOMPARE(progress, (QList<std::pair<int, int>>{{1, 3}}));
    QVERIFY(monitor::MonitorSessionProbe::Cycle(session).State().scanMode);
    // Activation before SetRunning(true) queries nothing.
    scan.Activate();  // not running yet: nothing
    QCOMPARE(on.endpoint->OpenCount(), 0);

    scan.SetRunning(true);
    scan.Activate();  // the first server
    QCOMPARE(on.endpoint->LastAddress(), u"10.0.0.1"_s);
    QVERIFY(on.scanTimer->IsEnabled());
    // Each scan step waits up to 3000 ms for its server.
    QCOMPARE(on.scanTimer->Interval(), 3000);

    monitor::MonitorSessionProbe::CycleOwner(session)
        .ScanNext();  // the first completed: the second has a port that is no number
    QCOMPARE(on.prompter.shown.size(), 1);
    QVERIFY(on.prompter.shown[0].text.contains("Server02"));
    QCOMPARE(scan.Next(), 2);

    // The timer firing means the step got no answer in time, so the scan goes on to the third.
    on.scanTimer->Fire();  // no answer in time: the third
    QCOMPARE(on.endpoint->LastAddress(), u"10.0.0.3"_s);
    QCOMPARE(scan.Next(), 3);
    QCOMPARE(finished, 0);

    on.observer.events.clear();
    // With every server's turn taken, the scan finishes: progress 3 of 3, a whole-list reset, the
    // timer stopped, scan mode off.
    on.scanTimer->Fire();  // every server had its turn
    QCOMPARE(finished, 1);
    QCOMPARE(progress.last(), (std::pair<int, int>{3, 3}));
    QVERIFY(on.observer.events.contains("list reset -1"));
    QVERIFY(!on.scanTimer->IsEnabled());
    QVERIFY(!monitor::MonitorSessionProbe::Cycle(session).State().scanMode);
    QCOMPARE(on.prompter.shown.size(), 1);  // the damaged port was told once

    // Nothing listed: nothing to scan.
    SessionOnFolder empty(ServersIni({}));
    // With nothing listed, BeginScan returns false.
    QVERIFY(!empty.Start().BeginScan());
}

void TestSession::historyKeepsEachRefreshScanAndJoin() {
    SessionOnFolder on(ServersIni({"10.0.0.1:7777 A", "10.0.0.2:77a7 B", "10.0.0.3:7777 C"}));
    MonitorSession& session = on.Start();
    QTemporaryDir dir;
    testsupport::ManualClock clock;
    // The manual clock fixes the time, so the stored samples do not depend on when the test runs.
    clock.SetNowMs(qint64(1772409600) * 1000);
    monitor::HistoryKeeper history(clock, std::make_unique<ManualTimer>());
    QStringList statusLines;
    history.SetStatusHandler([&](const QString& line) { statusLines << line; });
    // History is attached before it is opened; the session records each step through it.
    session.SetHistory(&history);
    history.Open(dir.filePath(u"history.sqlite"_s));
    QVERIFY(history.IsOpen());

    // A scan: the first answers, the second cannot be asked, the third gives no answer in time.
    monitor::ScanPacer& scan = session.Scan();
    scan.onFinished = [&] { session.EndScan(); };
    QVERIFY(session.BeginScan());
    scan.SetRunning(true);
    scan.Activate();
    // Sets the players column as an answer would, so the sample for the first server stores 3.
    monitor::MonitorSessionProbe::Table(session).entries[0].players = " 3/16";
    monitor::MonitorSessionProbe::CycleOwner(session).ScanNext();
    on.scanTimer->Fire();
    on.scanTimer->Fire();
    // A refresh of the first that gets no answer; a ping and a join.
    session.Refresh(0);
    // Fires the shared timer until the refresh's missing answer is stored as a second sample, at
    // most ten times.
    for (int fire = 0; fire < 10 && history.Store().Samples({"10.0.0.1", "7777", {}}, 0).size() < 2;
         ++fire) {
        on.shared->Fire();
    }
    session.Ping(2);
    session.Join(0, false);

    const monitor::HistoryStore& store = history.Store();
    const QList<monitor::HistorySample> first = store.Samples({"10.0.0.1", "7777", {}}, 0);
    // The first server has the answered scan step and the unanswered refresh; B, which could not
    // be asked, has no sample.
    QCOMPARE(first.size(), 2);
    QVERIFY(first[0].isAnswered);
    QCOMPARE(first[0].players, 3);
    QVERIFY(!first[1].isAnswered);
    QVERIFY(store.Samples({"10.0.0.2", "77a7", {}}, 0).isEmpty());
    const QList<monitor::HistorySample> third = store.Samples({"10.0.0.3", "7777", {}}, 0);
    // The third server has only the unanswered scan step; the ping adds no sample.
    QCOMPARE(third.size(), 1);
    QVERIFY(!third[0].isAnswered);
    QCOMPARE(store.RecentJoins().size(), 1);
    QCOMPARE(store.RecentJoins()[0].server.address, "10.0.0.1");
    // Nothing went wrong, so history reported no status lines.
    QVERIFY(statusLines.isEmpty());
    // history was declared after the session holder and is destroyed first, so the session lets go
    // of it here.
    session.SetHistory(nullptr);
}

// A scanned server that answered whole and never answers its properties keeps the scan
// waiting until the step's time is up; the step still counts as answered.
void TestSession::scanStepAwaitingPropertiesCountsAsAnswered() {
    SessionOnFolder on(ServersIni({"10.0.0.1:7777 A"}));
    MonitorSession& session = on.Start();
    QTemporaryDir dir;
    testsupport::ManualClock clock;
    clock.SetNowMs(qint64(1772409600) * 1000);
    monitor::HistoryKeeper history(clock, std::make_unique<ManualTimer>());
    session.SetHistory(&history);
    history.Open(dir.filePath(u"history.sqlite"_s));
    QVERIFY(history.IsOpen());
    monitor::ScanPacer& scan = session.Scan();
    int finished = 0;
    scan.onFinished = [&] {
        ++finished;
        session.EndScan();
    };
    QVERIFY(session.BeginScan());
    scan.SetRunning(true);
    scan.Activate();
    const quint16 queryPort = 7778;
    on.endpoint->Deliver("\\echo_replay\\x", u"10.0.0.1"_s, queryPort);
    on.endpoint->Deliver(
        "\\hostname\\Arena\\numplayers\\1\\maxplayers\\8\\mapname\\DM-A"
        "\\gametype\\ZRDMGame\\password\\False\\final\\",
        u"10.0.0.1"_s, queryPort);
    on.endpoint->Deliver("\\player_0\\Rook\\final\\", u"10.0.0.1"_s, queryPort);
    // The step stays open while properties might still come.
    QCOMPARE(finished, 0);  // the properties may still come
    // The step's time runs out, and the scan ends with the step counted as answered with one
    // player.
    on.scanTimer->Fire();
    QCOMPARE(finished, 1);
    const QList<monitor::HistorySample> samples =
        history.Store().Samples({"10.0.0.1", "7777", {}}, 0);
    QCOMPARE(samples.size(), 1);
    QVERIFY(samples[0].isAnswered);
    QCOMPARE(samples[0].players, 1);
    QCOMPARE(session.Row(0).name, QByteArray("Arena"));
    session.SetHistory(nullptr);
}

QTEST_GUILESS_MAIN(TestSession)
// A server's name reaches Vantor.ini as the server sent it (UTF-8 or Windows-1252), from a
// refresh or from Find Servers, and after a restart the row and the dialogs' list read it whole.
void TestSession::storedNamesStayWholeAcrossRestart_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("shown");
    // The literal is split so the hex escape ends at 0xAC; written together, the 5 would join the
    // escape.
    QTest::newRow("UTF-8") << QByteArray(
                                  "Caf\xc3\xa9 M\xc3\xbcnchen \xe2\x82\xac"
                                  "5")
                           << QStringLiteral("Café München €5");
    // The digit is written as \x35 for the same reason: a plain 5 after \x80 would become part of
    // that escape.
    QTest::newRow("Windows-1252") << QByteArray("Caf\xe9 Z\xfcrich \x80\x35")
                                  << QStringLiteral("Café Zürich €5");
    QTest::newRow("plain") << QByteArray("Kestrava Arena") << QStringLiteral("Kestrava Arena");
}

void TestSession::storedNamesStayWholeAcrossRestart() {
    QFETCH(QByteArray, name);
    QFETCH(QString, shown);
    // One server stored as Unknown and no profile.
    SessionOnFolder on("[Halcyra.Servers]\r\nServer01=1.2.3.4:7777 Unknown\r\n");
    MonitorSession& first = on.Start();
    // The probe stores the name in row 0 as a refresh would; after Quit, the restart must find it
    // in Vantor.ini.
    monitor::MonitorSessionProbe::Table(first).entries[0].name = name;  // as a refresh stores it
    first.Quit();
    // A found server with the same name is added after Quit, and its write must succeed.
    QVERIFY(first.AddFoundServers({FoundServer("5.6.7.8", "7777", name)}).result ==
            monitor::WriteListResult::Written);
    // Destroys the first session before a second Start over the same folder.
    on.session.reset();

    MonitorSession& again = on.Start();
    QCOMPARE(again.RowCount(), 2);
    const auto stored = again.StoredServers();
    QVERIFY(stored && stored->size() == 2);
    for (int row = 0; row < 2; ++row) {
        // Both rows and both stored entries must give back the name's exact bytes and show the
        // same text.
        QCOMPARE(again.Row(row).name, name);
        QCOMPARE(monitor::ShownServerText(again.Row(row).name), shown);
        QCOMPARE(monitor::ShownServerText(stored->at(row).name),
                 shown);  // the add and remove dialogs
    }
}

#include "test_session.moc"
