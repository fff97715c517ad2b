// The watch beside the monitor session, without windows: it follows the stored list as the
// session changes it, stores the friends and its interval in Vantor.ini itself, and hands its
// notices to a notice view with the row of their server.

#include <QTest>
#include <vector>

#include "fakes/manual_clock.h"
#include "fakes/manual_timer.h"
#include "fakes/scripted_endpoint.h"
#include "monitor/session/monitor_session.h"
#include "monitor/session/watch_session.h"
#include "monitor/settings/server_list.h"
#include "monitor/watch/watch.h"
#include "platform/udp_endpoint.h"
#include "tests/support/game_folder.h"
#include "tests/support/recording_prompter.h"
#include "tests/support/scripted_query_services.h"
#include "tools/simulator/game_server_simulator.h"
#include "tools/simulator/master_simulator.h"

using monitor::WatchSession;
using namespace Qt::Literals::StringLiterals;

namespace {

// Keeps every notice it is handed, in order, so a test can read each notice's summary and row.
class RecordingView final : public monitor::NoticeView {
public:
    QList<monitor::ServerNotice> notices;
    void ShowNotice(const monitor::ServerNotice& notice) override { notices << notice; }
};

// Builds a started MonitorSession over a scratch folder holding the given Vantor.ini, with
// scripted endpoints, manual timers and a manual clock.
struct WatchedSession {
    testsupport::GameFolder folder;
    testsupport::RecordingPrompter prompter;
    testsupport::ManualClock clock;
    std::vector<testsupport::ScriptedEndpoint*> endpoints;
    std::vector<testsupport::ManualTimer*> timers;
    testsupport::ManualTimer* roundTimer = nullptr;
    std::unique_ptr<monitor::MonitorSession> session;

    explicit WatchedSession(const QByteArray& ini) {
        folder.Write(u"Vantor.ini"_s, ini);
        monitor::SessionServices services;
        services.monitorFolder = folder.System();
        services.prompter = &prompter;
        services.endpoint = std::make_unique<testsupport::ScriptedEndpoint>();
        services.sharedTimer = std::make_unique<testsupport::ManualTimer>();
        services.scanTimer = std::make_unique<testsupport::ManualTimer>();
        services.watchQuery = testsupport::ScriptedQueryServices(endpoints, timers, clock);
        auto timer = std::make_unique<testsupport::ManualTimer>();
        // The raw pointer is taken before ownership moves into the services, so the test can still
        // reach the round timer that the session now owns.
        roundTimer = timer.get();
        services.watchTimer = std::move(timer);
        session = std::make_unique<monitor::MonitorSession>(std::move(services));
        session->Start();
    }

    WatchSession& Watch() { return session->Watch(); }
    // Lists the watch's servers as "address:port" keys, in round order, for comparison with
    // expected lists.
    QStringList Watched() {
        QStringList keys;
        for (const monitor::ServerEntry& server : Watch().Logic().Rounds().Servers()) {
            keys << QString::fromLatin1(server.address + ':' + server.port);
        }
        return keys;
    }
};

// The keys come from kServerPlaces with 1-based places, so entry i of lines is stored at place i +
// 1; each line ends in CRLF, as in the stored file.
QByteArray ServersIni(const QList<QByteArray>& lines) {
    QByteArray ini = "[Halcyra.Servers]\r\n";
    for (int i = 0; i < lines.size(); ++i) {
        ini += monitor::kServerPlaces.Key(i + 1) + '=' + lines[i] + "\r\n";
    }
    return ini;
}

// Two stored servers, the friend Kai and a 120 s interval: enough for the watch to have something
// to query at start.
const QByteArray kTwoServers =
    ServersIni({"127.0.0.1:7777 Arena", "127.0.0.1:7787 Duel"}) +
    "[Vantor.Friends]\r\nFriend01=Kai\r\n[Vantor.Watch]\r\nIntervalSeconds=120\r\n";

}  // namespace

class TestWatchSession : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The watch's list and its row numbers follow each change the session makes to the stored
    // list.
    void followsTheStoredList() {
        WatchedSession rig(kTwoServers);
        QCOMPARE(rig.Watch().Friends(), QStringList({u"Kai"_s}));
        QCOMPARE(rig.Watch().IntervalSeconds(), 120);
        QCOMPARE(rig.session->RowCount(), 2);
        QCOMPARE(rig.Watched(), QStringList({u"127.0.0.1:7777"_s, u"127.0.0.1:7787"_s}));
        QVERIFY(rig.Watch().Logic().IsRunning());
        QCOMPARE(rig.Watched(), QStringList({u"127.0.0.1:7777"_s, u"127.0.0.1:7787"_s}));
        QCOMPARE(rig.Watch().RowOf("127.0.0.1:7787"), 1);

        // Removing row 0 moves 7787 to row 0, and the removed 7777 then has no row (-1).
        QVERIFY(rig.session->RemoveServer(0));
        QCOMPARE(rig.Watched(), QStringList({u"127.0.0.1:7787"_s}));
        QCOMPARE(rig.Watch().RowOf("127.0.0.1:7787"), 0);
        QCOMPARE(rig.Watch().RowOf("127.0.0.1:7777"), -1);
        // A newly added server joins the watch at the end of its list.
        QCOMPARE(rig.session->AddServer(u"127.0.0.1"_s, u"7797"_s), monitor::EntryCheck::Ok);
        QCOMPARE(rig.Watched(), QStringList({u"127.0.0.1:7787"_s, u"127.0.0.1:7797"_s}));
    }

    // The watch writes its own sections; a refused name changes nothing and says why.
    void storesFriendsAndInterval() {
        WatchedSession rig(kTwoServers);
        // The name is stored trimmed, as "[ZR]*", according to the ini check below.
        QVERIFY(rig.Watch().AddFriend(u" [ZR]* "_s));
        // "kai" is refused while "Kai" is a friend, and "KAI" below removes Kai, so friend names
        // match regardless of case.
        platform::Result again = rig.Watch().AddFriend(u"kai"_s);
        QVERIFY(!again);
        QCOMPARE(again.Code(), WatchSession::kRefused);
        QVERIFY(!again.Message().isEmpty());
        QVERIFY(rig.Watch().RemoveFriends({u"KAI"_s}));
        // 5 is below the least interval; IntervalSeconds() then reads 30, and 30 is what gets
        // written.
        QVERIFY(rig.Watch().SetIntervalSeconds(5));  // below the least: the least
        QCOMPARE(rig.Watch().IntervalSeconds(), 30);
        const QByteArray ini = rig.folder.Read(u"Vantor.ini"_s);
        // Once Kai is removed, "[ZR]*" moves to Friend01 and the freed place is written empty.
        QVERIFY(ini.contains("\r\nFriend01=[ZR]*\r\nFriend02=\r\n"));
        QVERIFY(ini.contains("\r\nIntervalSeconds=30\r\n"));
        // Writing the watch's sections leaves the servers section at the head of the file with its
        // first entry intact.
        QVERIFY(ini.startsWith(ServersIni({"127.0.0.1:7777 Arena"})));

        // what is stored is what a new session reads
        WatchedSession next(ini);
        QCOMPARE(next.Watch().Friends(), QStringList({u"[ZR]*"_s}));
        QCOMPARE(next.Watch().IntervalSeconds(), 30);
    }

    // A hand-edited friends section that the next save would change is told in the status line
    // when the session starts.
    void handEditedFriendsTold() {
        // Friend02 holds a bell character (\x07), a control character.
        WatchedSession rig(ServersIni({"127.0.0.1:7777 Arena"}) +
                           "[Vantor.Friends]\r\nFriend01=kai\r\nFriend02=Ro\x07ok\r\n");
        QCOMPARE(rig.session->StatusText(),
                 u"Friends in Vantor.ini not taken as written: 1 with control characters left "
                 u"out; the next save stores them as taken"_s);
        // Only kai is kept; the name with the control character is left out, and the status text
        // counts it as one.
        QCOMPARE(rig.Watch().Friends(), QStringList({u"kai"_s}));
        QVERIFY(rig.Watch().Logic().IsRunning());
    }

    // Without friends or marks nothing is queried; a mark alone queries only its server.
    void marksAlone() {
        // One stored server and no friends: the watch stays idle.
        WatchedSession rig(ServersIni({"127.0.0.1:7777 Arena"}));
        QVERIFY(!rig.Watch().Logic().IsRunning());
        monitor::ServerEntry server;
        server.address = "127.0.0.1";
        server.port = "7787";
        // The marked server is not in the stored list, yet it becomes the only one queried; the
        // stored 7777 is not.
        rig.Watch().ToggleSlotMark(server);
        QVERIFY(rig.Watch().IsMarked(server));
        QCOMPARE(rig.Watched(), QStringList({u"127.0.0.1:7787"_s}));
        // Ending the only mark with no friends stops the watch again.
        rig.Watch().ToggleSlotMark(server);
        QVERIFY(!rig.Watch().Logic().IsRunning());
    }

    // "A game is on" over the mod's servers the masters list: the masters are asked when it is
    // chosen and then at most every ten minutes; a stock server leaves the rounds once it
    // answered; the servers are queried in the watch's rounds.
    void gameOnCoversTheMastersServers() {
        // Builds a simulated server with humans players, each named by the host name's first
        // letter plus an index, for example "M0", "M1", "M2".
        const auto server = [](const QByteArray& name, const QByteArray& gameType, int humans) {
            gamesim::SimServer sim;
            sim.hostName = name;
            sim.gameType = gameType;
            for (int i = 0; i < humans; ++i) {
                sim.players << gamesim::SimPlayer{name.left(1) + QByteArray::number(i)};
            }
            return sim;
        };
        gamesim::GameServerSimulator servers;
        // Two servers of the mod, one with 3 humans and one with 1, plus a stock server with 3.
        QVERIFY(servers.StartOnFreePorts({server("Mod Pit", "ZRDMGame", 3),
                                          server("Stock Deathmatch", "DeathMatchPlus", 3),
                                          server("Quiet Flags", "ZRCTFGame", 1)}));
        QList<QByteArray> listed;
        QStringList keys;
        for (int i = 0; i < servers.ServerCount(); ++i) {
            // The master lists query ports, while the watch's rounds are keyed by game ports, so
            // both lists are built from the same index.
            listed << "127.0.0.1:" + QByteArray::number(servers.QueryPort(i));
            keys << u"127.0.0.1:%1"_s.arg(servers.GamePort(i));
        }
        gamesim::MasterSimulator master;
        master.SetListedServers(listed);
        QVERIFY(master.Start(0));

        testsupport::GameFolder folder;
        // At least 2 humans are needed for a game to be on, so Quiet Flags with 1 human draws no
        // notice.
        folder.Write(u"Vantor.ini"_s, ServersIni({}) + "[Vantor.Watch]\r\nGameOnHumans=2\r\n");
        folder.Write(u"HalcyraLauncher.ini"_s, "[Launcher]\r\nMasterServers=127.0.0.1:" +
                                                   QByteArray::number(master.Port()) + "\r\n");
        testsupport::ManualClock clock;
        clock.SetNowMs(1000);
        std::vector<testsupport::ManualTimer*> timers;
        // Real UDP for the simulated servers; each timer the watch creates is recorded, so the
        // master timer can be found and fired by hand.
        monitor::QueryServices services{[] { return platform::MakeUdpEndpoint(); },
                                        [&timers] {
                                            auto timer =
                                                std::make_unique<testsupport::ManualTimer>();
                                            timers.push_back(timer.get());
                                            return timer;
                                        },
                                        &clock};
        // A WatchSession built on its own, with no MonitorSession, so it reads only the folder it
        // is given.
        WatchSession watch(folder.System(), services, std::make_unique<testsupport::ManualTimer>());
        RecordingView view;
        watch.SetView(&view);
        watch.Load();
        QVERIFY(!watch.GameOnCoversMasters());
        QVERIFY(!watch.IsAskingMasters());
        QVERIFY(watch.Logic().Rounds().Servers().isEmpty());  // the list is empty

        QVERIFY(watch.SetGameOnCoversMasters(true));
        QVERIFY(folder.Read(u"Vantor.ini"_s).contains("\r\nGameOnMasters=1\r\n"));
        QTRY_COMPARE_WITH_TIMEOUT(watch.ListedServerCount(), 3, 10000);
        QCOMPARE(master.ClientCount(), 1);
        // the first round: the mod server with enough humans is told, the stock one is not and
        // leaves the rounds
        QTRY_COMPARE_WITH_TIMEOUT(view.notices.size(), 1, 10000);
        QCOMPARE(view.notices[0].summary, u"A game is on at Mod Pit: 3 humans"_s);
        // Row -1: Mod Pit is not in the stored list, which is empty.
        QCOMPARE(view.notices[0].row, -1);
        // The stock server drops out after answering, while the 1-human Quiet Flags stays in the
        // rounds.
        QTRY_COMPARE_WITH_TIMEOUT(Keys(watch), QStringList({keys[0], keys[2]}), 10000);

        // The master timer is picked out from the other recorded timers by its interval.
        const auto masterTimer =
            *std::find_if(timers.begin(), timers.end(), [](testsupport::ManualTimer* timer) {
                return timer->Interval() == monitor::kMasterAskIntervalMs;
            });
        QVERIFY(masterTimer->IsEnabled());
        // chosen again within ten minutes: the list kept, the masters not asked
        QVERIFY(watch.SetGameOnCoversMasters(false));
        QVERIFY(watch.Logic().Rounds().Servers().isEmpty());
        QVERIFY(!masterTimer->IsEnabled());
        // Turned back on within the interval: the kept list of 3 returns without asking the
        // masters again.
        QVERIFY(watch.SetGameOnCoversMasters(true));
        QCOMPARE(watch.Logic().Rounds().Servers().size(), 3);
        QVERIFY(!watch.IsAskingMasters());
        // The clock stands kMasterAskIntervalMs - 1 after the last ask, so firing does nothing;
        // one more millisecond reaches the full interval, and the next fire asks.
        clock.AdvanceMs(monitor::kMasterAskIntervalMs - 1);
        masterTimer->Fire();
        QVERIFY(!watch.IsAskingMasters());
        clock.AdvanceMs(1);
        masterTimer->Fire();
        QVERIFY(watch.IsAskingMasters());
        QTRY_VERIFY_WITH_TIMEOUT(!watch.IsAskingMasters(), 10000);
        // A second client at the master confirms that a second ask took place.
        QCOMPARE(master.ClientCount(), 2);

        // "a game is on" turned off: nothing of the masters is watched
        QVERIFY(watch.SetGameOnHumans(0));
        QVERIFY(watch.Logic().Rounds().Servers().isEmpty());
        QVERIFY(!watch.Logic().IsRunning());
        QVERIFY(!masterTimer->IsEnabled());
    }

private:
    // Same keys as WatchedSession::Watched, for a WatchSession that has no rig around it.
    static QStringList Keys(const WatchSession& watch) {
        QStringList keys;
        for (const monitor::ServerEntry& server : watch.Logic().Rounds().Servers()) {
            keys << QString::fromLatin1(server.address + ':' + server.port);
        }
        return keys;
    }
};

QTEST_GUILESS_MAIN(TestWatchSession)
#include "test_watch_session.moc"
