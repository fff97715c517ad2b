// The watch in Vantor's window, against simulated servers on 127.0.0.1: it runs beside the main
// list without touching its rows, its player list, its endpoint or its shared timer. Its notices
// go to the desktop's notification service (a stand-in on a private bus the test starts), else
// to the tray's message, else to the taskbar's hint and the status line. "Show" brings the
// window up with the server selected and queried again; "Join" joins it.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTreeWidget>

#include "fakes/manual_timer.h"
#include "fakes/scripted_endpoint.h"
#include "kestrava/game_runs.h"
#include "monitor/forms/desktop_notices.h"
#include "monitor/forms/main.h"
#include "monitor/forms/tray_window.h"
#include "monitor/watch/watch.h"
#include "tests/support/game_folder.h"
#include "tests/support/monitor_fixture.h"
#include "tests/support/private_session_bus.h"
#include "tests/support/recording_program.h"
#include "tests/support/recording_prompter.h"
#include "tests/support/stand_in_notifications.h"
#include "tools/simulator/game_server_simulator.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kGameProgram = u"UnrealTournament.exe"_s;

// A connection to no bus at all: the desktop has no notification service.
QDBusConnection NoBus() {
    return QDBusConnection::connectToBus(u"unix:path=/nonexistent/kv-no-bus"_s, u"kv-no-bus"_s);
}

struct WatchedWindow {
    // bus: the desktop's notification service is looked for there; null: there is none.
    // adjust: changes the simulated servers before they start.
    WatchedWindow(bool hasNotificationArea, testsupport::PrivateSessionBus* bus = nullptr,
                  const std::function<void(QList<gamesim::SimServer>&)>& adjust = {}) {
        gamesim::SimServer arena;
        arena.hostName = "Kestrava Arena";
        arena.players = {{"Rook", "3", 40, "0", "Male Commando"}};
        gamesim::SimServer duel = arena;
        duel.hostName = "Kestrava Duel";
        duel.players = {{"Kai", "1", 40, "0", "Male Commando"}};
        QList<gamesim::SimServer> servers{arena, duel};
        if (adjust) {
            adjust(servers);
        }
        isStarted = simulator.StartOnFreePorts(servers);
        QByteArray ini = testsupport::ServerSection(
            {"127.0.0.1:" + QByteArray::number(simulator.GamePort(0)) + " Arena",
             "127.0.0.1:" + QByteArray::number(simulator.GamePort(1)) + " Duel"});
        ini += "[Vantor.Friends]\r\nFriend01=kai\r\n";
        isStarted = isStarted && folder.Write(u"Vantor.ini"_s, ini) &&
                    folder.Write(kGameProgram, QByteArray());
        testsupport::WriteRecordingProgram(folder.Path(kGameProgram));

        monitor::MonitorServices services;
        services.monitorFolder = folder.System();
        services.prompter = &prompter;
        auto mainEndpoint = std::make_unique<testsupport::ScriptedEndpoint>();
        endpoint = mainEndpoint.get();
        services.endpoint = std::move(mainEndpoint);
        auto mainTimer = std::make_unique<testsupport::ManualTimer>();
        timer1 = mainTimer.get();
        services.timer1 = std::move(mainTimer);
        hasArea = hasNotificationArea;
        services.notificationArea = [this] { return hasArea; };
        auto roundTimer = std::make_unique<testsupport::ManualTimer>();
        watchTimer = roundTimer.get();
        services.watchTimer = std::move(roundTimer);
        services.desktopNotices = std::make_unique<platform::DesktopNotifications>(
            bus != nullptr ? bus->Connect() : NoBus(), u"Vantor"_s,
            QString::fromLatin1(monitor::DesktopNotices::kDesktopEntry));
        window = std::make_unique<monitor::TfrmMain>(std::move(services));
        window->show();
    }

    int Requests() const {
        return int(simulator.Requests(0).size() + simulator.Requests(1).size());
    }
    const monitor::Watch& Logic() { return window->Session().Watch().Logic(); }

    gamesim::GameServerSimulator simulator;
    testsupport::GameFolder folder;
    testsupport::RecordingPrompter prompter;
    testsupport::ScriptedEndpoint* endpoint = nullptr;
    testsupport::ManualTimer* timer1 = nullptr;
    testsupport::ManualTimer* watchTimer = nullptr;
    std::unique_ptr<monitor::TfrmMain> window;
    bool isStarted = false;
    bool hasArea = false;  // whether the desktop has a notification area now
};

QList<QStringList> Rows(const QTreeWidget* list) {
    QList<QStringList> rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        rows << testsupport::RowTexts(list, i);
    }
    return rows;
}

}  // namespace

class TestWatchWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // No service on the bus: the tray's message; a click on it brings the window up with the
    // server selected, and the server is asked again at once.
    void runsBesideTheMainList() {
        WatchedWindow rig(true);
        QVERIFY(rig.isStarted);
        monitor::TfrmMain& main = *rig.window;
        const monitor::DesktopNotices& notices = main.Notices();
        QVERIFY(rig.Logic().IsRunning());
        QCOMPARE(rig.watchTimer->Interval(), 60000);

        main.SelectServerRow(0);
        const QList<QStringList> rows = Rows(main.ListView1());
        const QList<QStringList> players = Rows(main.ListView2());
        const bool isTimerEnabled = rig.timer1->IsEnabled();
        const int timerStarts = rig.timer1->StartCount();
        const qsizetype sentByList = rig.endpoint->SentDatagrams().size();

        // while the round runs and after it
        QTRY_VERIFY(rig.Logic().Rounds().IsRoundInFlight() || !notices.LastMessage().isEmpty());
        QCOMPARE(Rows(main.ListView1()), rows);
        QTRY_COMPARE_WITH_TIMEOUT(notices.LastMessage(), u"Kai is playing on Kestrava Duel"_s,
                                  15000);
        QCOMPARE(notices.LastPath(), monitor::DesktopNotices::Path::Tray);
        QCOMPARE(main.StatusText(), u"Notices go to the notification area"_s);
        QTRY_VERIFY(!rig.Logic().Rounds().IsRoundInFlight());
        QVERIFY(rig.Requests() > 0);
        QCOMPARE(Rows(main.ListView1()), rows);
        QCOMPARE(Rows(main.ListView2()), players);
        QCOMPARE(rig.timer1->IsEnabled(), isTimerEnabled);
        QCOMPARE(rig.timer1->StartCount(), timerStarts);
        QCOMPARE(rig.endpoint->SentDatagrams().size(), sentByList);
        QCOMPARE(main.SelectedIndex(), 0);
        for (const QWidget* widget : QApplication::topLevelWidgets()) {
            QVERIFY2(!widget->isVisible() || widget == &main, qPrintable(widget->objectName()));
        }

        // the window in the tray; a click on the message brings it up with the server selected,
        // and the row is asked again rather than shown as the list last had it
        main.Tray().MinimiseToTray();
        QVERIFY(!main.isVisible());
        main.Notices().MessageClicked();
        QVERIFY(main.isVisible());
        QCOMPARE(main.SelectedIndex(), 1);
        QVERIFY(rig.endpoint->SentDatagrams().size() > sentByList);
        QCOMPARE(rig.endpoint->SentDatagrams().last().port, quint16(rig.simulator.GamePort(1) + 1));
    }

    // The tray menu's "Friends..." opens the list; Enter in the name adds it once, and it is
    // stored at once and watched. Enter in the interval adds nothing. "A game is on" is stored
    // when ticked.
    void friendsFromTheTrayMenu() {
        WatchedWindow rig(true);
        QVERIFY(rig.isStarted);
        QVERIFY(rig.folder.Write(
            u"Vantor.ini"_s,
            rig.folder.Read(u"Vantor.ini"_s).replace("Friend01=kai", "Friend01=")));
        monitor::TfrmMain& main = *rig.window;
        main.Session().Watch().Load();  // reads the friends anew: none
        QTRY_VERIFY(!rig.Logic().IsRunning());

        testsupport::WhenModal([](QWidget* modal) {
            auto* name = modal->findChild<QLineEdit*>("edtName");
            QVERIFY(name != nullptr);
            name->setText(u"  Rook "_s);
            QTest::keyClick(name, Qt::Key_Return);
            name->setText(u"Amy"_s);
            QTest::keyClick(modal->findChild<QSpinBox*>("spnInterval"), Qt::Key_Return);
            auto* gameOn = modal->findChild<QCheckBox*>("chkGameOn");
            QVERIFY(gameOn != nullptr && !gameOn->isChecked());
            auto* masters = modal->findChild<QCheckBox*>("chkGameOnMasters");
            QVERIFY(masters != nullptr && !masters->isEnabled() && !masters->isChecked());
            modal->findChild<QSpinBox*>("spnHumans")->setValue(6);
            gameOn->click();
            QVERIFY(masters->isEnabled() && !masters->isChecked());
            modal->findChild<QPushButton*>("btnClose")->click();
        });
        testsupport::ModalGuard guard(15000);
        main.PopupMenu1()->findChild<QAction*>("Friends1")->trigger();
        QVERIFY(!guard.Fired());
        QCOMPARE(rig.prompter.Texts(), QStringList());
        QVERIFY(rig.folder.Read(u"Vantor.ini"_s).contains("\r\nFriend01=Rook\r\nFriend02=\r\n"));
        QVERIFY(rig.folder.Read(u"Vantor.ini"_s).contains("\r\nGameOnHumans=6\r\n"));
        QCOMPARE(main.Session().Watch().GameOnHumans(), 6);
        QVERIFY(rig.Logic().IsRunning());
        QTRY_COMPARE_WITH_TIMEOUT(main.Notices().LastMessage(),
                                  u"Rook is playing on Kestrava Arena"_s, 15000);
    }

    // Neither a service nor a tray: the watch still runs; the notice is in the status line,
    // which names the path, and the taskbar's attention hint is asked for.
    void noServiceNoTray() {
        WatchedWindow rig(false);
        QVERIFY(rig.isStarted);
        monitor::TfrmMain& main = *rig.window;
        QVERIFY(rig.Logic().IsRunning());
        QTRY_COMPARE_WITH_TIMEOUT(main.Notices().AttentionRequests(), 1, 15000);
        QCOMPARE(main.Notices().LastPath(), monitor::DesktopNotices::Path::Taskbar);
        QCOMPARE(main.StatusText(),
                 u"No notification service or area, notices show here: Kai is playing on "
                 "Kestrava Duel"_s);
    }

    // The desktop's service gets the notice with its actions; "Join" on it joins the server as
    // the Join button does; an action on another program's notice does nothing.
    void desktopNoticeShowsAndJoins() {
        testsupport::PrivateSessionBus bus;
        if (!bus.IsRunning()) {
            QSKIP(qPrintable(bus.Reason()));
        }
        testsupport::StandInNotifications service(bus.Connect());
        QVERIFY(service.IsRegistered());
        WatchedWindow rig(true, &bus);
        QVERIFY(rig.isStarted);
        monitor::TfrmMain& main = *rig.window;
        QTRY_COMPARE_WITH_TIMEOUT(service.Calls().size(), 1, 15000);
        QCOMPARE(main.Notices().LastPath(), monitor::DesktopNotices::Path::Desktop);
        const testsupport::NotifyCall call = service.Calls().at(0);
        QCOMPARE(call.summary, u"Kai is playing on Kestrava Duel"_s);
        QCOMPARE(call.body, u"Kestrava Duel (127.0.0.1:%1)"_s.arg(rig.simulator.GamePort(1)));
        QCOMPARE(call.actions, QStringList({u"default"_s, u"Show"_s, u"join"_s, u"Join"_s}));
        QCOMPARE(call.hints.value(u"desktop-entry"_s).toString(), u"kestrava-vantor"_s);
        QCOMPARE(main.StatusText(), u"Notices go to the desktop's notifications"_s);

        service.InvokeAction(call.id + 7, u"join"_s);
        QTest::qWait(200);
        QVERIFY(testsupport::RecordedRuns(rig.folder.Path(kGameProgram)).isEmpty());

        main.Tray().MinimiseToTray();
        service.InvokeAction(call.id, u"join"_s);
        QVERIFY(testsupport::WaitForRuns(rig.folder.Path(kGameProgram), 1, 10000));
        QCOMPARE(main.SelectedIndex(), 1);
        const QStringList run = testsupport::RecordedRuns(rig.folder.Path(kGameProgram)).at(0);
        QVERIFY2(run.join(u' ').contains(u"127.0.0.1:%1"_s.arg(rig.simulator.GamePort(1))),
                 qPrintable(run.join(u' ')));
    }

    // A notice about a server with a slot mark offers to end the mark: "Stop watching" on it ends
    // that mark, on another program's notice it does nothing.
    void stopWatchingFromTheNotice() {
        testsupport::PrivateSessionBus bus;
        if (!bus.IsRunning()) {
            QSKIP(qPrintable(bus.Reason()));
        }
        testsupport::StandInNotifications service(bus.Connect());
        QVERIFY(service.IsRegistered());
        WatchedWindow rig(true, &bus, [](QList<gamesim::SimServer>& servers) {
            servers[1].maxPlayers = 1;  // Kai alone fills the duel
        });
        QVERIFY(rig.isStarted);
        monitor::TfrmMain& main = *rig.window;
        monitor::ServerEntry duel;
        static_cast<monitor::ServerTexts&>(duel) = main.Session().Table().entries[1];
        main.Session().Watch().ToggleJoinMark(duel);  // before the first round's replies
        QTRY_COMPARE_WITH_TIMEOUT(service.Calls().size(), 1, 15000);
        const testsupport::NotifyCall call = service.Calls().at(0);
        QCOMPARE(call.summary, u"Kai is playing on Kestrava Duel"_s);
        QCOMPARE(call.actions, QStringList({u"default"_s, u"Show"_s, u"join"_s, u"Join"_s,
                                            u"stop-watching"_s, u"Stop watching"_s}));
        QCOMPARE(main.Session().Watch().MarkOf(duel), monitor::WatchSession::SlotMark::Joins);

        service.InvokeAction(call.id + 7, u"stop-watching"_s);
        QTest::qWait(200);
        QCOMPARE(main.Session().Watch().MarkOf(duel), monitor::WatchSession::SlotMark::Joins);
        service.InvokeAction(call.id, u"stop-watching"_s);
        QTRY_COMPARE_WITH_TIMEOUT(main.Session().Watch().MarkOf(duel),
                                  monitor::WatchSession::SlotMark::None, 10000);
        QVERIFY(testsupport::RecordedRuns(rig.folder.Path(kGameProgram)).isEmpty());
    }

    // A full server marked to join: when its slot frees Vantor joins it without asking, unless a
    // game our programs started is running; then it only tells. Either way the mark ends.
    void joinWhenSlotFrees_data() {
        QTest::addColumn<bool>("isGameRunning");
        QTest::newRow("no game running: joins") << false;
        QTest::newRow("a game of ours running: only tells") << true;
    }
    void joinWhenSlotFrees() {
        QFETCH(bool, isGameRunning);
        WatchedWindow rig(true, nullptr, [](QList<gamesim::SimServer>& servers) {
            servers[0].maxPlayers = 1;  // Rook alone fills it
            servers[0].gameType = "DeathMatchPlus";
        });
        QVERIFY(rig.isStarted);
        QProcess game;
        if (isGameRunning) {
            game.start(u"sleep"_s, {u"30"_s});
            QVERIFY(game.waitForStarted(5000));
            kestrava::RecordGameRun(game.processId());
        }
        monitor::TfrmMain& main = *rig.window;
        QTRY_COMPARE_WITH_TIMEOUT(main.Notices().LastMessage(),
                                  u"Kai is playing on Kestrava Duel"_s, 15000);
        QTRY_VERIFY(!rig.Logic().Rounds().IsRoundInFlight());
        monitor::ServerEntry arena;
        static_cast<monitor::ServerTexts&>(arena) = main.Session().Table().entries[0];
        main.Session().Watch().ToggleJoinMark(arena);
        QCOMPARE(main.Session().Watch().MarkOf(arena), monitor::WatchSession::SlotMark::Joins);

        rig.simulator.PlayTimeline(
            {{0, 0, gamesim::TimelineStep::Action::Leave, {}, "Rook", false}});
        QTest::qWait(100);
        rig.watchTimer->Fire();
        QTRY_COMPARE_WITH_TIMEOUT(
            main.Notices().LastMessage(),
            isGameRunning ? u"A player slot is free on Kestrava Arena (a game is running: not "
                            "joined)"_s
                          : u"Joining Kestrava Arena: a player slot is free"_s,
            15000);
        QCOMPARE(main.Session().Watch().MarkOf(arena), monitor::WatchSession::SlotMark::None);
        if (isGameRunning) {
            QTest::qWait(200);
            QVERIFY(testsupport::RecordedRuns(rig.folder.Path(kGameProgram)).isEmpty());
            game.kill();
            game.waitForFinished(5000);
        } else {
            QVERIFY(testsupport::WaitForRuns(rig.folder.Path(kGameProgram), 1, 10000));
            const QStringList run = testsupport::RecordedRuns(rig.folder.Path(kGameProgram)).at(0);
            QVERIFY2(run.join(u' ').contains(u"127.0.0.1:%1"_s.arg(rig.simulator.GamePort(0))),
                     qPrintable(run.join(u' ')));
        }
        for (const testsupport::RecordingPrompter::Shown& shown : rig.prompter.shown) {
            QVERIFY2(!shown.isConfirm, "a join when a slot frees asks nothing");
        }
    }

    // A notification area that starts after Vantor gets its icon without a press of the tray
    // button.
    void trayStartedLater() {
        WatchedWindow rig(false);
        monitor::TfrmMain& main = *rig.window;
        QVERIFY(!main.TrayIcon1()->isVisible());
        rig.hasArea = true;
        QTRY_VERIFY_WITH_TIMEOUT(main.TrayIcon1()->isVisible(),
                                 monitor::TrayWindow::kAreaPollMs * 3);
    }

    // Trays of the D-Bus kind deliver a click as Trigger: it restores the window too.
    void trayActivationRestores() {
        WatchedWindow rig(true);
        monitor::TfrmMain& main = *rig.window;
        main.Tray().MinimiseToTray();
        QVERIFY(!main.isVisible());
        Q_EMIT main.TrayIcon1()->activated(QSystemTrayIcon::Trigger);
        QVERIFY(main.isVisible());
    }
};

QTEST_MAIN(TestWatchWindow)
#include "test_watch_window.moc"
