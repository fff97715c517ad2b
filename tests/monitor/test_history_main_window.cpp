// The history as the player gets it from the main window: kept at $XDG_STATE_HOME/vantor/ (a
// temporary folder here), opened a moment after the window shows, filled by refreshes, scans,
// watch rounds and joins against simulated servers on 127.0.0.1, and read back by the list's
// tooltips, the information and Friends windows and Find Servers' "Recently played".

#include <unistd.h>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <algorithm>
#include <cstdlib>

#include "monitor/forms/find.h"
#include "monitor/forms/friends.h"
#include "monitor/forms/history_chart_view.h"
#include "monitor/forms/info.h"
#include "tests/support/monitor_fixture.h"
#include "tests/support/recording_program.h"
#include "tools/simulator/game_server_simulator.h"

using namespace Qt::Literals::StringLiterals;
using testsupport::ColumnTexts;
using testsupport::MonitorFixture;
using testsupport::ServerSection;

namespace {

constexpr int kWaitMs = 15000;

// XDG_STATE_HOME set to a temporary folder for as long as it lives, never the user's.
class StateHome {
public:
    StateHome() : m_before(qgetenv("XDG_STATE_HOME")) {
        qputenv("XDG_STATE_HOME", QFile::encodeName(m_dir.path()));
    }
    ~StateHome() {
        qputenv("XDG_STATE_HOME", m_before);
        // A folder a test made read-only goes with the rest.
        QFile::setPermissions(Folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    StateHome(const StateHome&) = delete;
    StateHome& operator=(const StateHome&) = delete;

    QString Folder() const { return m_dir.filePath(u"vantor"_s); }
    QString Database() const { return Folder() + u"/history.sqlite"_s; }

private:
    QTemporaryDir m_dir;
    QByteArray m_before;
};

gamesim::SimServer Server(const QByteArray& name, bool isSilent = false) {
    gamesim::SimServer server;
    server.hostName = name;
    server.map = "DM-" + name;
    server.isSilent = isSilent;
    server.players = {{"P-" + name, "1", 30, "0", "Male Commando"}};
    return server;
}

QByteArray Line(quint16 gamePort, const QByteArray& name = "Unknown") {
    return "127.0.0.1:" + QByteArray::number(gamePort) + ' ' + name;
}

// Game ports in the list's range whose query ports nobody listens at any more: servers ran
// there and stopped, so queries meet closed ports. Empty when none could be had.
QList<quint16> ClosedGamePorts(int count) {
    gamesim::GameServerSimulator gone;
    if (!gone.StartOnFreePorts(QList<gamesim::SimServer>(count, Server("Gone")))) {
        return {};
    }
    QList<quint16> ports;
    for (int i = 0; i < count; ++i) {
        ports.append(gone.GamePort(i));
    }
    gone.Stop();
    return ports;
}

// Whether a "yyyy-MM-dd HH:mm" time as the windows show it (local time) is within a few minutes
// of now.
bool IsAboutNow(const QString& shown) {
    const QDateTime time = QDateTime::fromString(shown, u"yyyy-MM-dd HH:mm"_s);
    return time.isValid() && std::abs(time.secsTo(QDateTime::currentDateTime())) < 5 * 60;
}

// The tooltip the server list shows over a row.
QString RowTooltip(monitor::TfrmMain& w, int row) {
    QWidget* viewport = w.ListView1()->viewport();
    const QPoint at = testsupport::RowPoint(w.ListView1(), row);
    QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &help);
    return QToolTip::text();
}

QList<monitor::HistorySample> SamplesOf(monitor::TfrmMain& w, quint16 gamePort) {
    const monitor::HistoryStore& store = w.History()->Store();
    const std::optional<monitor::HistoryServer> server =
        store.FindServer("127.0.0.1", QByteArray::number(gamePort));
    return server ? store.Samples(*server, 0) : QList<monitor::HistorySample>();
}

}  // namespace

class TestHistoryMainWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void opensAfterShowingAndKeepsWhatCameBefore();
    void refreshAndScanSampleEveryListedServer();
    void watchRoundShowsInFriendsLastSeen();
    void joinShowsInRecentlyPlayed();
    void unwritableHistoryLeavesTheWindowWorking_data();
    void unwritableHistoryLeavesTheWindowWorking();
};

// Nothing is on the disk until the window has shown and its moment has passed; a refresh made
// before that is written then, with the players it listed. The folder is the owner's alone.
void TestHistoryMainWindow::opensAfterShowingAndKeepsWhatCameBefore() {
    const StateHome state;
    gamesim::GameServerSimulator sim;
    QString error;
    QVERIFY2(sim.StartOnFreePorts({Server("Early")}, &error), qPrintable(error));
    MonitorFixture fx;
    fx.historyPath = monitor::DefaultHistoryPath();
    QCOMPARE(fx.historyPath, state.Database());
    QVERIFY(fx.folder.Write("Vantor.ini", ServerSection({Line(sim.GamePort(0))})));

    monitor::TfrmMain& w = fx.Start(false);
    w.SelectServerRow(0);
    w.btnScan1Click();
    QTRY_COMPARE_WITH_TIMEOUT(ColumnTexts(w.ListView2(), 0), QStringList({"P-Early"}), kWaitMs);
    QVERIFY(!w.History()->IsOpen());
    QVERIFY(!QFileInfo::exists(state.Folder()));

    w.show();
    QVERIFY(!QFileInfo::exists(state.Folder()));  // the start-up does not wait for it
    QTRY_VERIFY_WITH_TIMEOUT(w.History()->IsOpen(), kWaitMs);
    QVERIFY(QFileInfo(state.Database()).isFile());
    const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                        QFile::WriteOther | QFile::ExeOther;
    QCOMPARE(QFileInfo(state.Folder()).permissions() & others, QFile::Permissions());

    const QList<monitor::HistorySample> samples = SamplesOf(w, sim.GamePort(0));
    QCOMPARE(samples.size(), 1);
    QVERIFY(samples[0].isAnswered);
    QCOMPARE(samples[0].players, 1);
    QCOMPARE(samples[0].map, QByteArray("DM-Early"));
    const std::optional<monitor::PlayerSighting> seen = w.History()->Store().LastSeen("P-Early");
    QVERIFY(seen.has_value());
    QCOMPARE(seen->server.name, QByteArray("Early"));
    QCOMPARE(fx.prompter.shown.size(), 0);
}

// A refresh gives its row "last answered"; a scan then takes one sample of every listed server,
// answered or not: a silent server and a closed port count as not answered. The information
// window shows the same.
void TestHistoryMainWindow::refreshAndScanSampleEveryListedServer() {
    const StateHome state;
    gamesim::GameServerSimulator sim;
    QString error;
    QVERIFY2(sim.StartOnFreePorts({Server("Live"), Server("Quiet", true)}, &error),
             qPrintable(error));
    const QList<quint16> gone = ClosedGamePorts(1);
    QVERIFY(!gone.isEmpty());
    const quint16 closed = gone[0];
    const QList<quint16> ports = {sim.GamePort(0), sim.GamePort(1), closed};
    MonitorFixture fx;
    fx.historyPath = monitor::DefaultHistoryPath();
    QVERIFY(fx.folder.Write("Vantor.ini",
                            ServerSection({Line(ports[0]), Line(ports[1]), Line(ports[2])})));
    monitor::TfrmMain& w = fx.Start();
    w.OpenHistory();
    QVERIFY(w.History()->IsOpen());
    QCOMPARE(RowTooltip(w, 0), u"Never answered (in the history)"_s);

    testsupport::ClickRow(w.ListView1(), 0);
    QTest::mouseClick(w.ToolButton("btnScan1"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(ColumnTexts(w.ListView2(), 0), QStringList({"P-Live"}), kWaitMs);
    const QString answered = RowTooltip(w, 0);
    QVERIFY2(answered.startsWith(u"Last answered just now ("_s) && IsAboutNow(answered.mid(24, 16)),
             qPrintable(answered));
    QCOMPARE(SamplesOf(w, ports[0]).size(), 1);
    QVERIFY(SamplesOf(w, ports[1]).isEmpty());

    testsupport::ModalGuard guard(30000);
    QTest::mouseClick(w.ToolButton("btnScanAll"), Qt::LeftButton);  // returns when it closed
    QVERIFY(!guard.Fired());

    const QList<bool> isAnswered = {true, false, false};
    for (int i = 0; i < ports.size(); ++i) {
        const QList<monitor::HistorySample> samples = SamplesOf(w, ports[i]);
        QCOMPARE(samples.size(), i == 0 ? 2 : 1);  // the refresh's and the scan's
        QCOMPARE(samples.last().isAnswered, isAnswered[i]);
    }
    QCOMPARE(w.History()->Store().Servers().size(), ports.size());
    QVERIFY(RowTooltip(w, 0).startsWith(u"Last answered just now ("_s));
    QCOMPARE(RowTooltip(w, 1), u"Never answered (in the history)"_s);
    QCOMPARE(RowTooltip(w, 2), u"Never answered (in the history)"_s);
    QVERIFY2(!w.StatusText().contains(u"History"_s), qPrintable(w.StatusText()));

    // The information window's panel reads the same history; its own query adds nothing.
    testsupport::ClickRow(w.ListView1(), 0);
    monitor::TfrmInfo* info = w.Dialogs().frmInfo();
    QString panelLine;
    testsupport::WhenModal([info, &panelLine](QWidget*) {
        if (QTest::qWaitFor([info] { return info->IsDone(); }, kWaitMs) &&
            info->History() != nullptr) {
            panelLine = info->History()->LastAnswered()->text();
        }
        QTest::mouseClick(info->btnClose(), Qt::LeftButton);
    });
    testsupport::ModalGuard infoGuard(30000);
    w.Dialogs().Information(w.SelectedIndex());
    QVERIFY(!infoGuard.Fired());
    QVERIFY2(panelLine.startsWith(u"Last answered just now ("_s), qPrintable(panelLine));
    QCOMPARE(SamplesOf(w, ports[0]).size(), 2);
}

// With a friend to look for, the watch's first round runs at the start, before the history is
// open: it is written all the same, a sample of every listed server, and the Friends window
// opened from the tray's menu tells where the friend was last seen.
void TestHistoryMainWindow::watchRoundShowsInFriendsLastSeen() {
    const StateHome state;
    gamesim::GameServerSimulator sim;
    QString error;
    QVERIFY2(sim.StartOnFreePorts({Server("Live")}, &error), qPrintable(error));
    const QList<quint16> gone = ClosedGamePorts(1);
    QVERIFY(!gone.isEmpty());
    const quint16 closed = gone[0];
    MonitorFixture fx;
    fx.historyPath = monitor::DefaultHistoryPath();
    QVERIFY(fx.folder.Write("Vantor.ini",
                            ServerSection({Line(sim.GamePort(0)), Line(closed)}) +
                                "[Vantor.Friends]\r\nFriend01=p-live\r\nFriend02=Amy\r\n"));
    QVERIFY(fx.folder.Write("HalcyraLauncher.ini", "[Launcher]\r\nMasterServers=127.0.0.1:1\r\n"));

    monitor::TfrmMain& w = fx.Start();
    QVERIFY(!w.History()->IsOpen());
    QTRY_VERIFY_WITH_TIMEOUT(w.History()->IsOpen() && !SamplesOf(w, sim.GamePort(0)).isEmpty() &&
                                 !SamplesOf(w, closed).isEmpty(),
                             kWaitMs);
    QCOMPARE(SamplesOf(w, sim.GamePort(0)).size(), 1);
    QVERIFY(SamplesOf(w, sim.GamePort(0))[0].isAnswered);
    QCOMPARE(SamplesOf(w, closed).size(), 1);
    QVERIFY(!SamplesOf(w, closed)[0].isAnswered);

    QStringList tips;
    QString below;
    testsupport::WhenModal([&tips, &below](QWidget* modal) {
        if (auto* friends = qobject_cast<monitor::TfrmFriends*>(modal)) {
            for (int row = 0; row < friends->Names()->count(); ++row) {
                tips << friends->Names()->item(row)->toolTip();
            }
            friends->Names()->setCurrentRow(0);
            below = friends->LastSeen()->text();
        }
        modal->close();
    });
    testsupport::ModalGuard guard(15000);
    QAction* open = w.PopupMenu1()->findChild<QAction*>("Friends1");
    QVERIFY(open != nullptr);
    open->trigger();
    QVERIFY(!guard.Fired());
    QCOMPARE(tips, QStringList({u"last seen on Live, just now"_s, u"not seen yet"_s}));
    QCOMPARE(below, u"p-live: last seen on Live, just now"_s);
}

// Joins made through the main window, one before the history opened and one after, are listed
// by Find Servers' "Recently played", each by the date of its last join while it does not answer.
void TestHistoryMainWindow::joinShowsInRecentlyPlayed() {
    const StateHome state;
    const QList<quint16> gone = ClosedGamePorts(2);
    QVERIFY(gone.size() == 2);
    const quint16 first = gone[0];
    const quint16 second = gone[1];
    MonitorFixture fx;
    fx.historyPath = monitor::DefaultHistoryPath();
    QVERIFY(fx.folder.Write("Vantor.ini", ServerSection({Line(first), Line(second)})));
    // The window asks the masters first: the only one named is on loopback.
    QVERIFY(fx.folder.Write("HalcyraLauncher.ini", "[Launcher]\r\nMasterServers=127.0.0.1:1\r\n"));
    QVERIFY(fx.folder.Write("UnrealTournament.exe", QByteArray()));
    const QString game = fx.folder.Path(u"UnrealTournament.exe"_s);
    testsupport::WriteRecordingProgram(game);

    monitor::TfrmMain& w = fx.Start();
    QVERIFY(!w.History()->IsOpen());
    w.SelectServerRow(0);
    w.btnJoinClick();  // the player is quick: the history is not open yet
    QVERIFY(testsupport::WaitForRuns(game, 1));
    QTRY_VERIFY_WITH_TIMEOUT(w.History()->IsOpen(), kWaitMs);
    w.SelectServerRow(1);
    w.btnJoinClick();
    QVERIFY(testsupport::WaitForRuns(game, 2));

    QStringList names;
    QString sourceLine;
    testsupport::WhenModal([&names, &sourceLine](QWidget* modal) {
        auto* find = qobject_cast<monitor::TfrmFind*>(modal);
        if (find == nullptr) {
            modal->close();
            return;
        }
        find->findChild<QCheckBox*>("chkModOnly")->setChecked(false);  // they stay silent
        auto* source = find->findChild<QComboBox*>("cmbSource");
        source->setCurrentIndex(source->findText(u"Recently played"_s));
        Q_EMIT source->activated(source->currentIndex());
        if (QTest::qWaitFor(
                [find] {
                    return !find->Finder().IsBusy() && find->List()->topLevelItemCount() > 0;
                },
                kWaitMs)) {
            names = ColumnTexts(find->List(), 0);
            sourceLine = find->findChild<QLabel*>("lblMasters")->text();
        }
        QTest::keyClick(find, Qt::Key_Escape);
    });
    testsupport::ModalGuard guard(30000);
    w.ToolButton("btnFind")->click();
    QVERIFY(!guard.Fired());

    QCOMPARE(names.size(), 2);
    for (const QString& name : std::as_const(names)) {
        QVERIFY2(name.startsWith(u"last joined "_s) && IsAboutNow(name.mid(12)), qPrintable(name));
    }
    QVERIFY2(sourceLine.contains(u"joined through Vantor"_s), qPrintable(sourceLine));
    const QList<monitor::RecentJoin> joins = w.History()->Store().RecentJoins();
    QCOMPARE(joins.size(), 2);
    QList<QByteArray> joinedPorts = {joins[0].server.port, joins[1].server.port};
    std::sort(joinedPorts.begin(), joinedPorts.end());
    QList<QByteArray> expected = {QByteArray::number(first), QByteArray::number(second)};
    std::sort(expected.begin(), expected.end());
    QCOMPARE(joinedPorts, expected);
}

void TestHistoryMainWindow::unwritableHistoryLeavesTheWindowWorking_data() {
    QTest::addColumn<QString>("blocker");  // what stands in the history's way
    QTest::addColumn<QString>("reason");   // as the status line tells it, the paths named
    QTest::newRow("a file where the history folder goes")
        << u"file"_s << u"Cannot make the folder FOLDER: File exists"_s;
    QTest::newRow("a folder where the database goes")
        << u"folder"_s << u"History (DATABASE): cannot open: unable to open database file"_s;
    QTest::newRow("a history folder that cannot be written")
        << u"read-only"_s << u"History (DATABASE): cannot open: unable to open database file"_s;
}

// A history that cannot be had is told once in the status line, with the reason; the window
// refreshes as ever and nothing else is asked of the player.
void TestHistoryMainWindow::unwritableHistoryLeavesTheWindowWorking() {
    QFETCH(QString, blocker);
    QFETCH(QString, reason);
    const StateHome state;
    if (blocker == u"file"_s) {
        QFile file(state.Folder());
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (blocker == u"folder"_s) {
        QVERIFY(QDir().mkpath(state.Database()));
    } else {
        if (::geteuid() == 0) {
            QSKIP("root writes into a folder without write permission");
        }
        QVERIFY(QDir().mkpath(state.Folder()));
        QVERIFY(QFile::setPermissions(state.Folder(), QFile::ReadOwner | QFile::ExeOwner));
    }
    gamesim::GameServerSimulator sim;
    QString error;
    QVERIFY2(sim.StartOnFreePorts({Server("Still")}, &error), qPrintable(error));
    MonitorFixture fx;
    fx.historyPath = monitor::DefaultHistoryPath();
    QVERIFY(fx.folder.Write("Vantor.ini", ServerSection({Line(sim.GamePort(0))})));

    monitor::TfrmMain& w = fx.Start();
    w.OpenHistory();
    QVERIFY(!w.History()->IsOpen());
    QCOMPARE(
        w.StatusText(),
        u"History not kept: "_s +
            reason.replace(u"FOLDER"_s, state.Folder()).replace(u"DATABASE"_s, state.Database()));

    testsupport::ClickRow(w.ListView1(), 0);
    QTest::mouseClick(w.ToolButton("btnScan1"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(ColumnTexts(w.ListView2(), 0), QStringList({"P-Still"}), kWaitMs);
    QCOMPARE(w.ListView1()->topLevelItem(0)->text(0), u"Still"_s);
    QVERIFY2(!w.StatusText().contains(u"History"_s), qPrintable(w.StatusText()));
    QCOMPARE(fx.prompter.shown.size(), 0);
    QVERIFY(!QFileInfo(state.Database()).isFile());
}

QTEST_MAIN(TestHistoryMainWindow)
#include "test_history_main_window.moc"
