// The launch composer's command lines, the order in which Timer1 serves pending actions, the
// arming rule.

#include <QTest>

#include "fakes/manual_timer.h"
#include "launcher/front/launch_composer.h"
#include "launcher/front/skin_table.h"
#include "launcher/session/launch_state.h"
#include "tests/support/game_folder.h"

using launcher::LaunchCommand;
using launcher::PendingAction;
using launcher::PlayMode;

class TestLaunchComposer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void commandLines_data();
    void commandLines();
    void pendingActionsServedInOrder();
    void armingKeepsARunningCount();
    void composeUsesChosenGameType();
};

void TestLaunchComposer::commandLines_data() {
    QTest::addColumn<int>("mode");  // -1: the introduction
    QTest::addColumn<QString>("map");
    QTest::addColumn<QString>("skinOptions");
    QTest::addColumn<QString>("userIni");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("parameters");

    const QString kvUser = " UserIni=KVUser.ini";
    const QString skin2 = launcher::SkinOptionsFor(2);
    QTest::newRow("introduction with KVUser.ini")
        << -1 << "ZRI-KestravaCityIntro"
        << "" << kvUser << "Kestrava"
        << "ZRI-KestravaCityIntro?Game=Halcyra.ZR_LadderTransition UserIni=KVUser.ini "
           "-ini=Halcyra.ini Log=Halcyra.log";
    QTest::newRow("introduction without user ini")
        << -1 << "ZRI-KestravaVolcano"
        << ""
        << ""
        << "Kestrava"
        << "ZRI-KestravaVolcano?Game=Halcyra.ZR_LadderTransition -ini=Halcyra.ini Log=Halcyra.log";
    QTest::newRow("single play, no skin")
        << 0 << "ZRDM-CrellSpire"
        << "" << kvUser << "Kestrava"
        << "ZRDM-CrellSpire?Game=Halcyra.ZRDMGame UserIni=KVUser.ini ini=Halcyra.ini "
           "Log=Halcyra.log";
    QTest::newRow("single play with skin, no user ini")
        << 0 << "ZRDM-CrellSpire" << skin2 << ""
        << "Kestrava"
        << "ZRDM-CrellSpire?Game=Halcyra.ZRDMGame?Class=Halcyra.KVM1?Skin=KVM1Skins.Hesk"
           "?Face=KVM1Skins.Tessik?Voice=Halcyra.VoxMale1 ini=Halcyra.ini Log=Halcyra.log";
    QTest::newRow("single play, neither skin nor user ini")
        << 0 << "ZRDM-CrellSpire"
        << ""
        << ""
        << "Kestrava"
        << "ZRDM-CrellSpire?Game=Halcyra.ZRDMGame ini=Halcyra.ini Log=Halcyra.log";
    QTest::newRow("listen with skin 2")
        << 1 << "ZRDM-CrellSpire" << skin2 << kvUser << "Kestrava"
        << "ZRDM-CrellSpire?Game=Halcyra.ZRDMGame?Class=Halcyra.KVM1?Skin=KVM1Skins.Hesk"
           "?Face=KVM1Skins.Tessik?Voice=Halcyra.VoxMale1?Listen UserIni=KVUser.ini "
           "ini=Halcyra.ini Log=Halcyra.log";
    QTest::newRow("listen, no skin, no user ini")
        << 1 << "ZRT-Tessarine"
        << ""
        << ""
        << "Kestrava"
        << "ZRT-Tessarine?Game=Halcyra.ZRDMGame?Listen ini=Halcyra.ini Log=Halcyra.log";
    QTest::newRow("dedicated ignores skin and user ini")
        << 2 << "ZRDM-CrellSpire" << skin2 << kvUser << "UCC.exe"
        << " server ZRDM-CrellSpire?Game=Halcyra.ZRDMGame UserIni=HalcyraCfg.ini "
           "ini=Halcyra.ini Log=Halcyra.log";
}

void TestLaunchComposer::commandLines() {
    QFETCH(int, mode);
    QFETCH(QString, map);
    QFETCH(QString, skinOptions);
    QFETCH(QString, userIni);
    QFETCH(QString, program);
    QFETCH(QString, parameters);

    const LaunchCommand command =
        mode < 0 ? launcher::ComposeIntroduction(map, userIni)
                 : launcher::ComposeLaunch(static_cast<PlayMode>(mode), map,
                                           u"?Game=Halcyra.ZRDMGame", skinOptions, userIni);
    QCOMPARE(command.program, program);
    QCOMPARE(command.parameters, parameters);
}

void TestLaunchComposer::pendingActionsServedInOrder() {
    launcher::PendingActions pending;
    // Set in an order unlike the serving order; each firing takes one, the rest wait.
    for (PendingAction action :
         {PendingAction::Duel, PendingAction::Deathmatch, PendingAction::Launch,
          PendingAction::AlienAttack, PendingAction::Document, PendingAction::Exit,
          PendingAction::Servers, PendingAction::Movie, PendingAction::Introduction,
          PendingAction::TeamGame, PendingAction::Assault, PendingAction::CaptureTheFlag,
          PendingAction::Domination}) {
        pending.Set(action);
    }
    QList<PendingAction> served;
    while (const auto action = pending.TakeFirst()) {
        served.append(*action);
    }
    const QList<PendingAction> expected{
        PendingAction::Exit,        PendingAction::Introduction,   PendingAction::Movie,
        PendingAction::Document,    PendingAction::Servers,        PendingAction::Launch,
        PendingAction::AlienAttack, PendingAction::Deathmatch,     PendingAction::Assault,
        PendingAction::Domination,  PendingAction::CaptureTheFlag, PendingAction::TeamGame,
        PendingAction::Duel};
    QCOMPARE(served, expected);
    QVERIFY(!pending.Any());
}

void TestLaunchComposer::armingKeepsARunningCount() {
    testsupport::ManualTimer timer;
    launcher::ArmTimer(timer, 200);
    QVERIFY(timer.IsEnabled());
    QCOMPARE(timer.StartCount(), 1);
    launcher::ArmTimer(timer, 200);  // same interval while running: not restarted
    QCOMPARE(timer.StartCount(), 1);
    launcher::ArmTimer(timer, 300);  // new interval: the count starts again
    QCOMPARE(timer.StartCount(), 2);
    QCOMPARE(timer.Interval(), 300);
}

void TestLaunchComposer::composeUsesChosenGameType() {
    launcher::LaunchState state;
    state.playMode = launcher::NextPlayMode(launcher::NextPlayMode(PlayMode::Single));
    QCOMPARE(state.playMode, PlayMode::Dedicated);
    state.ChooseGameType(launcher::GameType::CaptureTheFlag);
    QCOMPARE(state.defaultMap, QString("ZRCTF-Vashmoor.unr"));
    QVERIFY(state.pending.IsSet(PendingAction::CaptureTheFlag));
    state.ComposeLaunchFor(u"ZRCTF-Vashmoor");
    QCOMPARE(state.launchProgram, QString("UCC.exe"));
    QCOMPARE(state.launchParameters,
             QString(" server ZRCTF-Vashmoor?Game=Halcyra.ZRCTFGame UserIni=HalcyraCfg.ini "
                     "ini=Halcyra.ini Log=Halcyra.log"));
    QVERIFY(state.pending.IsSet(PendingAction::Launch));
    QCOMPARE(launcher::NextPlayMode(state.playMode), PlayMode::Single);
}

QTEST_GUILESS_MAIN(TestLaunchComposer)
#include "test_launch_composer.moc"
