// Joining a server: the parameter text and confirmation of a join, the game's start with its
// exact argument list, and the swap of the game's picture with its restore countdown.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <utility>

#include "monitor/join/join_command.h"
#include "tests/monitor/test_join_fixture.h"
#include "tests/support/game_folder.h"
#include "tests/support/session_probe.h"

using kestrava::UserFile;
using monitor::ComposeJoin;
using monitor::PlayerIdentity;
using monitor::TfrmMain;
using testsupport::GameFolder;
using testsupport::kGamePicture;
using testsupport::kModPicture;
using testsupport::MonitorOnFolder;
using testsupport::RecordingPrompter;

namespace {

// Builds a player identity for the compose rows; userFileName is always "User", and other fields
// keep their defaults unless a row sets them.
PlayerIdentity Identity(const QByteArray& nickname, const QByteArray& teamNumber,
                        const QByteArray& teamName) {
    PlayerIdentity identity;
    identity.nickname = nickname;
    identity.teamNumber = teamNumber;
    identity.teamName = teamName;
    identity.userFileName = "User";
    return identity;
}

}  // namespace

class TestJoin : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void composeJoin_data();
    void composeJoin();
    void joinStartsGameWithArguments_data();
    void joinStartsGameWithArguments();
    void storedLineThatIsNoAddressStartsNothing_data();
    void storedLineThatIsNoAddressStartsNothing();
    void userFileTwoIsSettledAndNamed_data();
    void userFileTwoIsSettledAndNamed();
    void nativeGameJoinsFromItsFolderWithAbsoluteFiles();
    void kvUserCopyReadsThePreferenceFolder();
    void cancelStartsAndSwapsNothing();
    void noSelectionJoinsNothing();
    void missingGameIsToldAndWindowStays();
    void otherStartFailureIsToldAndWindowStays();
    void twoModJoinsSwapOnceAndTwelfthTickRestores();
    void queryDuringCountdownStretchesIt();
    void windowDestructionRestoresPicture();
};

void TestJoin::composeJoin_data() {
    QTest::addColumn<QByteArray>("gameType");
    QTest::addColumn<PlayerIdentity>("identity");
    QTest::addColumn<bool>("spectate");
    QTest::addColumn<QString>("parameters");
    QTest::addColumn<QString>("confirmation");

    // The same identity serves the first two rows, which differ only in the case of the game type.
    PlayerIdentity zed = Identity("Zed", "1", "Blue Team");
    // A game type starting with ZR adds the mod's ini word after the parameters; team=1 and the
    // team name come straight from the identity.
    QTest::newRow("mod server player, the documented example")
        << QByteArray("ZRDM") << zed << false
        << "10.0.0.1:7777?name=Zed?team=1?OverrideClass= ini=Halcyra.ini"
        << "Nickname:  Zed\nMeshtype:   Player\nSkintype:    \nTeam Col:   Blue Team\n \n";

    QTest::newRow("lower-case zr is a mod server")
        << QByteArray("zrctf") << zed << false
        << "10.0.0.1:7777?name=Zed?team=1?OverrideClass= ini=Halcyra.ini"
        << "Nickname:  Zed\nMeshtype:   Player\nSkintype:    \nTeam Col:   Blue Team\n \n";

    // With spectate set and no team number, team=255 and the spectator class are sent; an empty
    // game type adds no ini word.
    QTest::newRow("spectator without team, never queried server")
        << QByteArray() << Identity("Zed", "", "") << true
        << "10.0.0.1:7777?name=Zed?team=255?OverrideClass=Botpack.CHSpectator"
        << "Nickname:  Zed\nMeshtype:   Spectator\nSkintype:    \nTeam Col:   \n \n";

    // An empty nickname drops the name= part entirely, while the box shows "--".
    QTest::newRow("no nickname shows dashes and sends no name")
        << QByteArray("DeathMatch") << Identity("", "255", "No Team") << false
        << "10.0.0.1:7777?team=255?OverrideClass="
        << "Nickname:  --\nMeshtype:   Player\nSkintype:    \nTeam Col:   No Team\n \n";

    // The password's blank becomes "_" in the parameters, and the box shows seven stars, one per
    // character of "se cret", where other rows have a blank line.
    PlayerIdentity dressed = Identity("Zed", "0", "Red Team");
    dressed.skinType = "Warlord";
    dressed.skinOptions = "?Class=Kv.Warlord?Face=Kv.Scar?Voice=Kv.Deep";
    dressed.gamePassword = "se cret";  // stays one word
    dressed.passwordInUse = true;
    // The mod user file choice adds UserIni=KVUser.ini before the ini word.
    dressed.userFileChoice = UserFile::Mod;
    dressed.userFileName = "KVUser";
    QTest::newRow("skin, password and user file, password masked in the box")
        << QByteArray("ZRCTF") << dressed << false
        << "10.0.0.1:7777?name=Zed?team=0?Class=Kv.Warlord?Face=Kv.Scar?Voice=Kv.Deep"
           "?OverrideClass=?Password=se_cret UserIni=KVUser.ini ini=Halcyra.ini"
        << "Nickname:  Zed\nMeshtype:   Player\nSkintype:    Warlord\nTeam Col:   Red Team\n"
           "Password:   *******\n";

    QTest::newRow("one letter or a later ZR is no mod server")
        << QByteArray("Z") << Identity("", "", "") << false
        << "10.0.0.1:7777?team=255?OverrideClass="
        << "Nickname:  --\nMeshtype:   Player\nSkintype:    \nTeam Col:   \n \n";
}

void TestJoin::composeJoin() {
    QFETCH(QByteArray, gameType);
    QFETCH(PlayerIdentity, identity);
    QFETCH(bool, spectate);
    QFETCH(QString, parameters);
    QFETCH(QString, confirmation);

    // The last argument says whether the mod's user file is named, taken from the row's identity.
    const monitor::JoinCommand command = ComposeJoin("10.0.0.1:7777", gameType, identity, spectate,
                                                     identity.userFileChoice == UserFile::Mod);
    QCOMPARE(command.FullParameters(), parameters);
    QCOMPARE(command.confirmationText, confirmation);
    // Neither the typed nor the converted password may appear in the confirmation text.
    QVERIFY(!command.confirmationText.contains("se cret"));
    QVERIFY(!command.confirmationText.contains("se_cret"));
}

void TestJoin::joinStartsGameWithArguments_data() {
    QTest::addColumn<QByteArray>("gameType");
    QTest::addColumn<QByteArray>("nickname");
    QTest::addColumn<int>("team");  // team list index, -1 for none
    QTest::addColumn<QByteArray>("skinOptions");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<bool>("spectate");
    QTest::addColumn<QStringList>("arguments");

    // Team index 2 in the list becomes team=1 in the parameters.
    QTest::newRow("player on a mod server")
        << QByteArray("ZRDM") << QByteArray("Zed") << 2 << QByteArray() << QByteArray() << false
        << QStringList{"10.0.0.1:7777?name=Zed?team=1?OverrideClass=", "ini=Halcyra.ini"};
    // Stored or typed texts never add words of their own; a quote reaches the game as typed.
    QTest::newRow("blanks in nickname and skin options become _")
        << QByteArray("ZRDM") << QByteArray("Ze d\t ") << 2 << QByteArray("?Class=Kv.E lf")
        << QByteArray() << false
        << QStringList{"10.0.0.1:7777?name=Ze_d__?team=1?Class=Kv.E_lf?OverrideClass=",
                       "ini=Halcyra.ini"};
    QTest::newRow("a quote in the password reaches the game")
        << QByteArray("ZRDM") << QByteArray("Zed") << 2 << QByteArray() << QByteArray("p\"w d\\\"")
        << false
        << QStringList{"10.0.0.1:7777?name=Zed?team=1?OverrideClass=?Password=p\"w_d\\\"",
                       "ini=Halcyra.ini"};
    // The text in the nickname that looks like an extra ini word stays inside the first argument,
    // so the game still gets exactly two arguments.
    QTest::newRow("a quote in the nickname swallows no word")
        << QByteArray("ZRDM") << QByteArray("x\" ini=Evil.ini") << 2 << QByteArray() << QByteArray()
        << false
        << QStringList{"10.0.0.1:7777?name=x\"_ini=Evil.ini?team=1?OverrideClass=",
                       "ini=Halcyra.ini"};
    // Index -1 gives team=255; a game type without the ZR prefix adds no ini word, so the whole
    // join is one argument.
    QTest::newRow("spectator with skin and password on another server")
        << QByteArray("CTF") << QByteArray() << -1 << QByteArray("?Class=Kv.Elf?Skin=Kv.Bark")
        << QByteArray("pw") << true
        << QStringList{
               "10.0.0.1:7777?team=255?Class=Kv.Elf?Skin=Kv.Bark"
               "?OverrideClass=Botpack.CHSpectator?Password=pw"};
}

void TestJoin::joinStartsGameWithArguments() {
    QFETCH(QByteArray, gameType);
    QFETCH(QByteArray, nickname);
    QFETCH(int, team);
    QFETCH(QByteArray, skinOptions);
    QFETCH(QByteArray, password);
    QFETCH(bool, spectate);
    QFETCH(QStringList, arguments);

    // The table's game type and the identity are set through the probe, team and password through
    // the session's own setters, before the row is selected.
    MonitorOnFolder monitor({"10.0.0.1:7777 Unknown"});
    monitor::MonitorSessionProbe::Table(monitor.main->Session()).entries[0].gameType = gameType;
    monitor::MonitorSessionProbe::Identity(monitor.main->Session()).nickname = nickname;
    monitor::MonitorSessionProbe::Identity(monitor.main->Session()).skinOptions = skinOptions;
    monitor.main->Session().SetTeam(team);
    monitor.main->Session().SetGamePassword(password);
    monitor.Select(0);

    if (spectate) {
        monitor.main->btnSpecClick();
    } else {
        monitor.main->btnJoinClick();
    }

    // The start is not awaited by the click; the test waits until one run is recorded for the game
    // path.
    QVERIFY(testsupport::WaitForRuns(monitor.GamePath(), 1));
    QCOMPARE(testsupport::RecordedRuns(monitor.GamePath()), QList<QStringList>{arguments});
    // A join beeps and asks for confirmation before anything else; a run was recorded, so the join
    // went ahead and the main window is minimised.
    QCOMPARE(monitor.prompter.events.mid(0, 2), (QStringList{"beep", "confirm"}));
    QCOMPARE(monitor.prompter.shown.first().caption, " Joining Server as:");
    QVERIFY(monitor.IsMinimised());
}

void TestJoin::storedLineThatIsNoAddressStartsNothing_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("shown");  // the stored line as the message names it

    for (const auto& [name, line] : {
             std::pair{"extra word after the address", "1.2.3.4 ini=Evil.ini:7777 X"},
             std::pair{"address past the list's 20 characters",
                       "10.0.0.1 ini=..\\..\\Elsewhere\\Evil.ini:7777 X"},
             std::pair{"host name", "example.org:7777 X"},
             std::pair{"number past 255", "10.0.0.256:7777 X"},
             std::pair{"three numbers", "10.0.1:7777 X"},
             std::pair{"quote in the address", "10.0.0.1\":7777 X"},
             std::pair{"port with a blank", "10.0.0.1:7 77 X"},
             std::pair{"no port", "10.0.0.1"},
         }) {
        // The message quotes the stored line exactly, decoded as Latin-1.
        QTest::newRow(name) << QByteArray(line) << QString::fromLatin1(line);
    }
    // 8 + 300 + 8 characters; the message shows only the first 200 followed by "...".
    const QByteArray longLine = "1.2.3.4 " + QByteArray(300, 'w') + ":7777 X";
    QTest::newRow("a line far past any of ours is cut, and says so")
        << longLine << QString::fromLatin1(longLine.left(200)) + "...";
}

// A hand-edited line is refused before anything happens: no confirmation, no picture swap, no
// start; the message names the line, and the row stays listed.
void TestJoin::storedLineThatIsNoAddressStartsNothing() {
    QFETCH(QByteArray, line);
    QFETCH(QString, shown);
    // Row 0 is a valid line, so the refusal concerns row 1 alone.
    MonitorOnFolder monitor({"10.0.0.1:7777 Fine", line});
    // A ZR game type would lead to a picture swap, so the unchanged picture checked below shows
    // the refusal comes first.
    monitor::MonitorSessionProbe::Table(monitor.main->Session()).entries[1].gameType = "ZRDM";
    monitor.Select(1);

    monitor.main->btnJoinClick();
    monitor.main->btnSpecClick();

    // Each button gives one message and nothing else: no beep and no confirmation.
    QCOMPARE(monitor.prompter.events, (QStringList{"message", "message"}));
    // The message names the key of the second line, Server02, and the file before quoting it.
    QVERIFY(monitor.prompter.shown.first().text.startsWith("Server02 in Vantor.ini holds \"" +
                                                           shown + "\""));
    QCOMPARE(monitor.prompter.shown.first().icon, platform::PromptIcon::Error);
    QVERIFY(testsupport::RecordedRuns(monitor.GamePath()).isEmpty());
    QCOMPARE(monitor.folder.Read("..\\Help\\Logo.bmp"), kGamePicture);
    QCOMPARE(monitor.main->RowCount(), 2);
    QVERIFY(!monitor.IsMinimised());
}

// A join with the mod's user file chosen settles it first (a copy of User.ini when KVUser.ini is
// gone) and names the file it got, also the standard one it fell back to.
void TestJoin::userFileTwoIsSettledAndNamed_data() {
    QTest::addColumn<bool>("hasUserIni");
    QTest::addColumn<QString>("word");
    QTest::newRow("KVUser.ini made from User.ini") << true << "UserIni=KVUser.ini";
    QTest::newRow("no User.ini to copy: falls back and names User.ini")
        << false << "UserIni=User.ini";
}

void TestJoin::userFileTwoIsSettledAndNamed() {
    QFETCH(bool, hasUserIni);
    QFETCH(QString, word);
    MonitorOnFolder monitor({"10.0.0.1:7777 Unknown"});
    // Applying the standard choice, then setting the mod choice straight in the identity, leaves
    // KVUser.ini absent at join time, so the join itself must settle the file.
    monitor.main->Session().ApplyUserFileChoice(UserFile::Standard);
    monitor::MonitorSessionProbe::Identity(monitor.main->Session()).userFileChoice =
        UserFile::Mod;  // chosen while KVUser.ini still existed
    if (hasUserIni) {
        // User.ini is written with CRLF line ends; the copy must match it byte for byte.
        monitor.folder.Write("User.ini", "[Engine.Input]\r\nAliases[0]=x\r\n");
    }
    monitor::MonitorSessionProbe::Identity(monitor.main->Session()).nickname = "Zed";
    monitor.Select(0);

    monitor.main->btnJoinClick();

    QVERIFY(testsupport::WaitForRuns(monitor.GamePath(), 1));
    // Without User.ini no KVUser.ini is made, and the join names User.ini instead.
    QCOMPARE(monitor.folder.Exists("KVUser.ini"), hasUserIni);
    if (hasUserIni) {
        QCOMPARE(monitor.folder.Read("KVUser.ini"), monitor.folder.Read("User.ini"));
    }
    QCOMPARE(testsupport::RecordedRuns(monitor.GamePath()).first(),
             (QStringList{"10.0.0.1:7777?name=Zed?team=255?OverrideClass=", word}));
}

void TestJoin::nativeGameJoinsFromItsFolderWithAbsoluteFiles() {
    // The third argument points the fixture at the native build under System64.
    MonitorOnFolder monitor({"10.0.0.1:7777 Unknown"}, true, "../System64/ut-bin-amd64");
    monitor::MonitorSessionProbe::Table(monitor.main->Session()).entries[0].gameType = "ZRDM";
    monitor::MonitorSessionProbe::Identity(monitor.main->Session()).nickname = "Zed";
    monitor::MonitorSessionProbe::Identity(monitor.main->Session()).userFileChoice = UserFile::Mod;
    monitor::MonitorSessionProbe::Identity(monitor.main->Session()).userFileName = "KVUser";
    monitor.folder.Write("KVUser.ini", "[Engine.Input]\r\n");
    monitor.Select(0);

    monitor.main->btnJoinClick();

    QVERIFY(testsupport::WaitForRuns(monitor.GamePath(), 1));
    const QString system = monitor.folder.System();
    // For this build both file words carry absolute paths under the System folder, the user file
    // word before the ini word.
    QCOMPARE(testsupport::RecordedRuns(monitor.GamePath()).first(),
             (QStringList{"10.0.0.1:7777?name=Zed?team=255?OverrideClass=",
                          "UserIni=" + system + "KVUser.ini", "ini=" + system + "Halcyra.ini"}));
    // The game is started with System64 as its working folder, compared after resolving links.
    QCOMPARE(testsupport::RecordedFolders(monitor.GamePath()).first(),
             QFileInfo(monitor.folder.Root() + "System64").canonicalFilePath());
    QVERIFY(monitor.IsMinimised());
}

// The native build keeps the player's User.ini in its preference folder; the mod's copy is made
// from that one and stays in System.
void TestJoin::kvUserCopyReadsThePreferenceFolder() {
    const QByteArray preferenceUser = "[Engine.Input]\r\nAliases[0]=mine\r\n";
    MonitorOnFolder monitor(
        {"10.0.0.1:7777 Unknown"}, true, "../System64/ut-bin-amd64", [&](GameFolder& folder) {
            folder.Write("HalcyraLauncher.ini", "[Launcher]\r\nPreferenceFolder=../prefs\r\n");
            folder.Write("../prefs/User.ini", preferenceUser);
            folder.Write("User.ini", "[Engine.Input]\r\nAliases[0]=stock\r\n");
        });
    // Choosing the mod file alone makes the copy; no join is needed.
    monitor.main->Session().ApplyUserFileChoice(UserFile::Mod);

    QCOMPARE(monitor.folder.Read("KVUser.ini"), preferenceUser);
    // The copy is written to System, never beside its source.
    QVERIFY(!monitor.folder.Exists("../prefs/KVUser.ini"));
}

void TestJoin::cancelStartsAndSwapsNothing() {
    MonitorOnFolder monitor({"10.0.0.1:7777 Unknown"});
    monitor::MonitorSessionProbe::Table(monitor.main->Session()).entries[0].gameType = "ZRDM";
    // The prompter answers no to the single confirmation.
    monitor.prompter.confirmAnswers = {false};
    monitor.Select(0);

    monitor.main->btnJoinClick();

    QCOMPARE(monitor.prompter.events, (QStringList{"beep", "confirm"}));
    QVERIFY(testsupport::RecordedRuns(monitor.GamePath()).isEmpty());
    // Declining leaves the picture untouched, makes no backup and starts no countdown.
    QCOMPARE(monitor.folder.Read("..\\Help\\Logo.bmp"), kGamePicture);
    QVERIFY(!monitor.folder.Exists("..\\Help\\Logo.bup"));
    QVERIFY(!monitor.timer->IsEnabled());
    QVERIFY(!monitor.IsMinimised());
}

void TestJoin::noSelectionJoinsNothing() {
    MonitorOnFolder monitor({"10.0.0.1:7777 Unknown"});
    // With no row selected, neither button beeps, confirms or shows a message.
    monitor.main->ListView1()->clearSelection();

    monitor.main->btnJoinClick();
    monitor.main->btnSpecClick();

    QVERIFY(monitor.prompter.events.isEmpty());
}

void TestJoin::missingGameIsToldAndWindowStays() {
    // With false the folder holds no game program, so the join gets past the confirmation and then
    // fails to find one.
    MonitorOnFolder monitor({"10.0.0.1:7777 Unknown"}, false);
    monitor.Select(0);

    monitor.main->btnJoinClick();

    // Two boxes: the confirmation first, then the error, which is the last one.
    QCOMPARE(monitor.prompter.shown.size(), 2);
    const RecordingPrompter::Shown& told = monitor.prompter.shown.last();
    QCOMPARE(told.caption, "File not found!");
    // Neither build is there: the box names what was looked for.
    QVERIFY2(told.text.startsWith("UnrealTournament.exe") && told.text.contains("ut-bin-amd64"),
             qPrintable(told.text));
    QCOMPARE(told.icon, platform::PromptIcon::Error);
    QVERIFY(!monitor.IsMinimised());
}

void TestJoin::otherStartFailureIsToldAndWindowStays() {
    MonitorOnFolder monitor({"10.0.0.1:7777 Unknown"}, false);
    // A Windows program that nothing here can run: no wine on the search path.
    monitor.folder.Write("UnrealTournament.exe", "MZ");
    // PATH points at an empty temporary folder for the click only and is restored straight after
    // it, before any check can end the test.
    QTemporaryDir emptyPath;
    const QByteArray savedPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(emptyPath.path()));
    monitor.Select(0);

    monitor.main->btnJoinClick();
    qputenv("PATH", savedPath);

    QCOMPARE(monitor.prompter.shown.size(), 2);
    const RecordingPrompter::Shown& told = monitor.prompter.shown.last();
    QVERIFY(told.text.startsWith("UnrealTournament.exe\n"));
    // sizeof counts the terminating zero, so at least two characters of reason must follow the
    // name and its newline.
    QVERIFY(told.text.size() > int(sizeof("UnrealTournament.exe\n")));
    QCOMPARE(told.icon, platform::PromptIcon::Error);
    QVERIFY(!monitor.IsMinimised());
}

void TestJoin::twoModJoinsSwapOnceAndTwelfthTickRestores() {
    // Two rows whose game types both start with ZR, so both joins are mod joins.
    MonitorOnFolder monitor({"10.0.0.1:7777 Unknown", "10.0.0.2:7777 Unknown"});
    monitor::MonitorSessionProbe::Table(monitor.main->Session()).entries[0].gameType = "ZRDM";
    monitor::MonitorSessionProbe::Table(monitor.main->Session()).entries[1].gameType = "ZRCTF";

    monitor.Select(0);
    monitor.main->btnJoinClick();
    // The first mod join puts the mod picture in Logo.bmp, keeps the game's in Logo.bup and starts
    // a one-second countdown.
    QCOMPARE(monitor.folder.Read("..\\Help\\Logo.bmp"), kModPicture);
    QCOMPARE(monitor.folder.Read("..\\Help\\Logo.bup"), kGamePicture);
    QVERIFY(monitor.timer->IsEnabled());
    QCOMPARE(monitor.timer->Interval(), 1000);

    // One tick passes before the second join.
    monitor.timer->Fire();
    monitor.Select(1);
    monitor.main->btnJoinClick();
    QVERIFY(testsupport::WaitForRuns(monitor.GamePath(), 2));
    // The second join leaves the existing backup alone, so Logo.bup still holds the game's picture
    // rather than the mod picture.
    QCOMPARE(monitor.folder.Read("..\\Help\\Logo.bup"), kGamePicture);

    // The second join does not restart the count: ticks 2 to 11 keep the mod picture, and the
    // twelfth since the first join restores the game's.
    for (int tick = 2; tick <= 11; ++tick) {
        monitor.timer->Fire();
    }
    QCOMPARE(monitor.folder.Read("..\\Help\\Logo.bmp"), kModPicture);
    monitor.timer->Fire();  // the twelfth
    QCOMPARE(monitor.folder.Read("..\\Help\\Logo.bmp"), kGamePicture);
    // Restoring removes the backup and stops the timer.
    QVERIFY(!monitor.folder.Exists("..\\Help\\Logo.bup"));
    QVERIFY(!monitor.timer->IsEnabled());
}

void TestJoin::queryDuringCountdownStretchesIt() {
    MonitorOnFolder monitor({"10.0.0.1:7777 Unknown"});
    monitor::MonitorSessionProbe::Table(monitor.main->Session()).entries[0].gameType = "ZRDM";
    monitor.Select(0);
    monitor.main->btnJoinClick();
    monitor.timer->Fire();

    monitor.main->btnScan1Click();  // no reply comes: its time-out waits for the countdown
    // The query sets the shared timer to 5000 ms; the countdown still counts ticks, restoring on
    // the twelfth as before.
    QCOMPARE(monitor.timer->Interval(), 5000);
    for (int tick = 2; tick <= 11; ++tick) {
        monitor.timer->Fire();
    }
    QCOMPARE(monitor.folder.Read("..\\Help\\Logo.bmp"), kModPicture);
    monitor.timer->Fire();

    QCOMPARE(monitor.folder.Read("..\\Help\\Logo.bmp"), kGamePicture);
    QVERIFY(!monitor.timer->IsEnabled());
    // The join itself still started the game once.
    QVERIFY(testsupport::WaitForRuns(monitor.GamePath(), 1));
}

void TestJoin::windowDestructionRestoresPicture() {
    MonitorOnFolder monitor({"10.0.0.1:7777 Unknown"});
    monitor::MonitorSessionProbe::Table(monitor.main->Session()).entries[0].gameType = "ZRDM";
    monitor.Select(0);
    monitor.main->btnJoinClick();
    QCOMPARE(monitor.folder.Read("..\\Help\\Logo.bmp"), kModPicture);
    QVERIFY(testsupport::WaitForRuns(monitor.GamePath(), 1));

    // Destroying the main window while the countdown still runs restores the game's picture and
    // removes the backup without another tick.
    monitor.main.reset();

    QCOMPARE(monitor.folder.Read("..\\Help\\Logo.bmp"), kGamePicture);
    QVERIFY(!monitor.folder.Exists("..\\Help\\Logo.bup"));
}

QTEST_MAIN(TestJoin)
#include "test_join.moc"
