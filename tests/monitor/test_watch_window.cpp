// The watch in Vantor's window, against simulated servers on 127.0.0.1: it runs beside the main
// list without touching its rows, its player list, its endpoint or its shared timer; its notice
// goes to the tray icon's message, and a click on it brings the window up with the server
// selected. Without a notification area it stays off and says so once.

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "fakes/manual_timer.h"
#include "fakes/scripted_endpoint.h"
#include "monitor/forms/main.h"
#include "monitor/forms/tray_window.h"
#include "monitor/forms/watch_notices.h"
#include "tests/support/game_folder.h"
#include "tests/support/monitor_fixture.h"
#include "tests/support/recording_prompter.h"
#include "tools/simulator/game_server_simulator.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct WatchedWindow {
    explicit WatchedWindow(bool hasNotificationArea) {
        gamesim::SimServer arena;
        arena.hostName = "Kestrava Arena";
        arena.players = {{"Rook", "3", 40, "0", "Male Commando"}};
        gamesim::SimServer duel = arena;
        duel.hostName = "Kestrava Duel";
        duel.players = {{"Kai", "1", 40, "0", "Male Commando"}};
        isStarted = simulator.StartOnFreePorts({arena, duel});
        QByteArray ini = testsupport::ServerSection(
            {"127.0.0.1:" + QByteArray::number(simulator.GamePort(0)) + " Arena",
             "127.0.0.1:" + QByteArray::number(simulator.GamePort(1)) + " Duel"});
        ini += "[Vantor.Friends]\r\nFriend01=kai\r\n";
        isStarted = isStarted && folder.Write(u"Vantor.ini"_s, ini);

        monitor::MonitorServices services;
        services.monitorFolder = folder.System();
        services.prompter = &prompter;
        auto mainEndpoint = std::make_unique<testsupport::ScriptedEndpoint>();
        endpoint = mainEndpoint.get();
        services.endpoint = std::move(mainEndpoint);
        auto mainTimer = std::make_unique<testsupport::ManualTimer>();
        timer1 = mainTimer.get();
        services.timer1 = std::move(mainTimer);
        services.notificationArea = [hasNotificationArea] { return hasNotificationArea; };
        auto roundTimer = std::make_unique<testsupport::ManualTimer>();
        watchTimer = roundTimer.get();
        services.watchTimer = std::move(roundTimer);
        window = std::make_unique<monitor::TfrmMain>(std::move(services));
        window->show();
    }

    int Requests() const {
        return int(simulator.Requests(0).size() + simulator.Requests(1).size());
    }

    gamesim::GameServerSimulator simulator;
    testsupport::GameFolder folder;
    testsupport::RecordingPrompter prompter;
    testsupport::ScriptedEndpoint* endpoint = nullptr;
    testsupport::ManualTimer* timer1 = nullptr;
    testsupport::ManualTimer* watchTimer = nullptr;
    std::unique_ptr<monitor::TfrmMain> window;
    bool isStarted = false;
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
    void runsBesideTheMainList() {
        WatchedWindow rig(true);
        QVERIFY(rig.isStarted);
        monitor::TfrmMain& main = *rig.window;
        const monitor::WatchNotices& watch = main.Watch();
        QVERIFY(watch.Logic().IsRunning());
        QCOMPARE(rig.watchTimer->Interval(), 60000);

        main.SelectServerRow(0);
        const QList<QStringList> rows = Rows(main.ListView1());
        const QList<QStringList> players = Rows(main.ListView2());
        const bool isTimerEnabled = rig.timer1->IsEnabled();
        const int timerStarts = rig.timer1->StartCount();
        const qsizetype sentByList = rig.endpoint->SentDatagrams().size();
        const QString status = main.StatusText();

        // while the round runs and after it
        QTRY_VERIFY(watch.Logic().Rounds().IsRoundInFlight() || !watch.LastMessage().isEmpty());
        QCOMPARE(Rows(main.ListView1()), rows);
        QTRY_COMPARE_WITH_TIMEOUT(watch.LastMessage(), u"Kai is playing on Kestrava Duel"_s, 15000);
        QTRY_VERIFY(!watch.Logic().Rounds().IsRoundInFlight());
        QVERIFY(rig.Requests() > 0);
        QCOMPARE(Rows(main.ListView1()), rows);
        QCOMPARE(Rows(main.ListView2()), players);
        QCOMPARE(rig.timer1->IsEnabled(), isTimerEnabled);
        QCOMPARE(rig.timer1->StartCount(), timerStarts);
        QCOMPARE(rig.endpoint->SentDatagrams().size(), sentByList);
        QCOMPARE(main.StatusText(), status);
        QCOMPARE(main.SelectedIndex(), 0);
        for (const QWidget* widget : QApplication::topLevelWidgets()) {
            QVERIFY2(!widget->isVisible() || widget == &main, qPrintable(widget->objectName()));
        }

        // the window in the tray; a click on the message brings it up with the server selected
        main.Tray().MinimiseToTray();
        QVERIFY(!main.isVisible());
        main.Watch().MessageClicked();
        QVERIFY(main.isVisible());
        QCOMPARE(main.SelectedIndex(), 1);
    }

    // The tray menu's "Friends..." opens the list; a name added is stored at once and watched.
    void friendsFromTheTrayMenu() {
        WatchedWindow rig(true);
        QVERIFY(rig.isStarted);
        QVERIFY(rig.folder.Write(
            u"Vantor.ini"_s,
            rig.folder.Read(u"Vantor.ini"_s).replace("Friend01=kai", "Friend01=")));
        monitor::TfrmMain& main = *rig.window;
        main.Watch().Start();  // reads the friends anew: none
        QVERIFY(!main.Watch().Logic().IsRunning());

        testsupport::WhenModal([](QWidget* modal) {
            auto* name = modal->findChild<QLineEdit*>("edtName");
            QVERIFY(name != nullptr);
            name->setText(u"  Rook "_s);
            modal->findChild<QPushButton*>("btnAdd")->click();
            modal->findChild<QPushButton*>("btnClose")->click();
        });
        testsupport::ModalGuard guard(15000);
        main.PopupMenu1()->findChild<QAction*>("Friends1")->trigger();
        QVERIFY(!guard.Fired());
        QVERIFY(rig.folder.Read(u"Vantor.ini"_s).contains("\r\nFriend01=Rook\r\nFriend02=\r\n"));
        QVERIFY(main.Watch().Logic().IsRunning());
        QTRY_COMPARE_WITH_TIMEOUT(main.Watch().LastMessage(),
                                  u"Rook is playing on Kestrava Arena"_s, 15000);
    }

    // A hand-edited friends section that the next save would change is told in the status
    // line when the watch reads it.
    void handEditedFriendsTold() {
        WatchedWindow rig(true);
        QVERIFY(rig.isStarted);
        QVERIFY(rig.folder.Write(u"Vantor.ini"_s, rig.folder.Read(u"Vantor.ini"_s)
                                                      .replace("Friend01=kai",
                                                               "Friend01=kai\r\n"
                                                               "Friend02=Ro\x07ok")));
        monitor::TfrmMain& main = *rig.window;
        main.Watch().Start();
        QCOMPARE(main.StatusText(),
                 u"Friends in Vantor.ini not taken as written: 1 with control characters left "
                 u"out; the next save stores them as taken"_s);
        QVERIFY(main.Watch().Logic().IsRunning());
    }

    void offWithoutNotificationArea() {
        WatchedWindow rig(false);
        QVERIFY(rig.isStarted);
        monitor::TfrmMain& main = *rig.window;
        QVERIFY(!main.Watch().Logic().IsRunning());
        QCOMPARE(main.StatusText(),
                 u"No notification area: friends and marked servers are not watched"_s);
        rig.watchTimer->Fire();
        QTest::qWait(200);
        QCOMPARE(rig.Requests(), 0);
    }
};

QTEST_MAIN(TestWatchWindow)
#include "test_watch_window.moc"
