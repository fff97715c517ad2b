// The launcher on the game folders players really have: every start on the native build (own
// folder as working folder, absolute file words), the ini synchronisation with the native
// build's preference folder, and game files spelt in another letter case.

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "kestrava/logo_swap.h"
#include "launcher/config/configuration.h"
#include "launcher/config/ini_sync.h"
#include "launcher/front/launch_composer.h"
#include "launcher/session/launch_state.h"
#include "platform/file_ops.h"
#include "tests/support/game_folder.h"
#include "tests/support/recording_program.h"
#include "tests/support/recording_prompter.h"

using namespace launcher;
using testsupport::GameFolder;
using testsupport::RecordingPrompter;

namespace {

// Runs the launcher's configuration and start routines on temporary game folders from GameFolder,
// with a RecordingPrompter catching every message shown to the player. The native-start test puts
// recording programs in place of the game programs and checks the exact words and working folder
// each start mode passes. Another test points the GameProgram setting at a missing file and at a
// file that cannot be run. The preference-folder test checks which copies feed Halcyra.ini and
// KVUser.ini, and the letter-case test writes files in odd cases and checks that each action finds
// them without adding a second spelling.
const LauncherSettings kSettings{"admin", "wqzrt", "https://www.kestrava-mod.net/",
                                 "The Kestrava Team", kestrava::kDefaultMasterServers};

// Builds a minimal game ini with CRLF line ends, so the GameRenderDevice line of a derived
// Halcyra.ini shows which copy it came from.
QByteArray GameIni(const QByteArray& renderer) {
    return "[Engine.Engine]\r\nGameRenderDevice=" + renderer +
           "\r\n\r\n[Engine.GameEngine]\r\nCacheSizeMegs=4\r\n\r\n[Core.System]\r\n";
}

}  // namespace

class TestGameFolders : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The default preference folder is under the home folder: a scratch one here.
    void initTestCase() {
        // m_home is made together with the test object; no test may run if it could not be made,
        // since HOME would then be the real one.
        QVERIFY(m_home.isValid());
        // encodeName gives the path in the file system's byte encoding. HOME is set once for the
        // whole test case and never restored.
        qputenv("HOME", QFile::encodeName(m_home.path()));
    }

    // Each launcher start on a native installation: the program, its exact words and its folder.
    void nativeStartsRunFromTheirFolder_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("program");        // relative to the game root
        QTest::addColumn<QStringList>("arguments");  // <S> stands for the System folder
        // The comparison is exact: the introduction expects "-ini=" while the other rows expect
        // "ini=", and only the dedicated row uses ucc-bin-amd64 with HalcyraCfg.ini as the
        // UserIni.
        QTest::newRow("introduction")
            << "intro"
            << "System64/ut-bin-amd64"
            << QStringList{"ZRI-KestravaCityIntro?Game=Halcyra.ZR_LadderTransition",
                           "UserIni=<S>KVUser.ini", "-ini=<S>Halcyra.ini", "Log=<S>Halcyra.log"};
        QTest::newRow("single play")
            << "single"
            << "System64/ut-bin-amd64"
            << QStringList{"ZRDM-CrellSpire?Game=Halcyra.ZRDMGame", "UserIni=<S>KVUser.ini",
                           "ini=<S>Halcyra.ini", "Log=<S>Halcyra.log"};
        QTest::newRow("listen server")
            << "listen"
            << "System64/ut-bin-amd64"
            << QStringList{"ZRDM-CrellSpire?Game=Halcyra.ZRDMGame?Listen", "UserIni=<S>KVUser.ini",
                           "ini=<S>Halcyra.ini", "Log=<S>Halcyra.log"};
        QTest::newRow("dedicated server through the server tool")
            << "dedicated"
            << "System64/ucc-bin-amd64"
            << QStringList{"server", "ZRDM-CrellSpire?Game=Halcyra.ZRDMGame",
                           "UserIni=<S>HalcyraCfg.ini", "ini=<S>Halcyra.ini", "Log=<S>Halcyra.log"};
    }
    void nativeStartsRunFromTheirFolder() {
        QFETCH(QString, start);
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        GameFolder game;
        QVERIFY(QDir().mkpath(game.Root() + "System64"));
        // Both programs are recorders, so whichever one a start mode picks gets recorded; only the
        // expected one is waited on.
        testsupport::WriteRecordingProgram(game.Root() + "System64/ut-bin-amd64");
        testsupport::WriteRecordingProgram(game.Root() + "System64/ucc-bin-amd64");
        QVERIFY(game.Write("Halcyra.ini", "[X]\r\n"));
        QVERIFY(game.Write("HalcyraCfg.ini", "[Y]\r\n"));
        QVERIFY(game.Write("KVUser.ini", "[Z]\r\n"));
        RecordingPrompter prompter;
        Configuration configuration(game.System(), prompter, kSettings);
        // Everything below assumes a native build, so the test stops here if Configuration does
        // not take the folder for one.
        QVERIFY(configuration.Build().native);

        // Its result is passed to the composers as the user-ini part of every command.
        const QString userIni = configuration.PrepareUserConfiguration();
        const QString gameOption = QString::fromUtf16(InfoOf(GameType::Deathmatch).gameOption);
        LaunchCommand command;
        if (start == "intro") {
            command = ComposeIntroduction(QString::fromUtf16(kIntroMap), userIni);
        } else {
            // Any start word other than single or listen falls through to Dedicated.
            const PlayMode mode = start == "single"   ? PlayMode::Single
                                  : start == "listen" ? PlayMode::Listen
                                                      : PlayMode::Dedicated;
            command = ComposeLaunch(mode, u"ZRDM-CrellSpire", gameOption, {}, userIni);
        }
        const LaunchOutcome outcome =
            RunLaunchRoutine(game.System(), configuration, command.program, command.parameters, {});
        QCOMPARE(int(outcome.result), int(LaunchResult::GameStarted));
        // The outcome names only the file, e.g. "ut-bin-amd64" for the row's
        // "System64/ut-bin-amd64".
        QCOMPARE(outcome.program, QFileInfo(program).fileName());

        const QString recorder = game.Root() + program;
        // The program runs on its own, so the recorder's first run is waited for before its record
        // is read.
        QVERIFY(testsupport::WaitForRuns(recorder, 1));
        // <S> becomes the System folder, so every file word is expected as an absolute path.
        arguments.replaceInStrings("<S>", game.System());
        QCOMPARE(testsupport::RecordedRuns(recorder).first(), arguments);
        // Compared with the resolved path of System64, so a symbolic link in the temporary root
        // does not make the two differ.
        QCOMPARE(testsupport::RecordedFolders(recorder).first(),
                 QFileInfo(game.Root() + "System64").canonicalFilePath());
        // A start that succeeds shows the player nothing.
        QVERIFY(prompter.shown.isEmpty());
    }

    // A setting that names a program which cannot run: told with its name, nothing started.
    void badProgramSettingStartsNothing_data() {
        QTest::addColumn<QByteArray>("setting");
        QTest::addColumn<int>("result");
        QTest::newRow("missing program")
            << QByteArray("GameProgram=/nonexistent/ut-bin") << int(LaunchResult::GameMissing);
        QTest::newRow("program without execute permission")
            << QByteArray("GameProgram=../System64/ut-bin-amd64") << int(LaunchResult::StartFailed);
    }
    void badProgramSettingStartsNothing() {
        QFETCH(QByteArray, setting);
        GameFolder game;
        // The program file holds only the ELF magic bytes and no execute permission, so the second
        // row names a file that exists but cannot be run.
        QVERIFY(game.Write("../System64/ut-bin-amd64",
                           "\x7f"
                           "ELF"));
        QVERIFY(game.Write("HalcyraLauncher.ini", "[Launcher]\r\n" + setting + "\r\n"));
        QVERIFY(game.Write("Halcyra.ini", "[X]\r\n"));
        QVERIFY(game.Write("HalcyraCfg.ini", "[Y]\r\n"));
        QVERIFY(game.Write("../Help/Logo.bmp", "game logo"));
        RecordingPrompter prompter;
        Configuration configuration(game.System(), prompter, kSettings);
        const LaunchOutcome outcome = RunLaunchRoutine(game.System(), configuration,
                                                       QString::fromUtf16(kGameMarker), "Map", {});
        // QTEST compares with the current row's "result" column.
        QTEST(int(outcome.result), "result");
        // The named program is the text after '=', e.g. "/nonexistent/ut-bin"; its file name
        // "ut-bin" must appear in the program or the reason.
        const QString named = setting.mid(setting.indexOf('=') + 1);
        const QString told = outcome.program + outcome.reason;
        QVERIFY2(told.contains(QFileInfo(named).fileName()), qPrintable(told));
        if (outcome.result == LaunchResult::StartFailed) {
            // For a file that exists but cannot start, the reason must also name the GameProgram
            // setting.
            QVERIFY2(outcome.reason.contains("GameProgram"), qPrintable(outcome.reason));
        }
    }

    // The native build's player settings live in its preference folder: Halcyra.ini gets the
    // driver sections and KVUser.ini the User.ini from there; the mod's files stay in System.
    // An unreadable preference folder is told once and System's files serve.
    void synchronisesWithThePreferenceFolder_data() {
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QByteArray>("renderer");
        QTest::addColumn<QByteArray>("user");
        QTest::newRow("preference folder holds the player's files")
            << true << QByteArray("OpenGLDrv.OpenGLRenderDevice") << QByteArray("[Player]\r\n");
        QTest::newRow("preference folder cannot be read")
            << false << QByteArray("SoftDrv.SoftwareRenderDevice") << QByteArray("[Stock]\r\n");
    }
    void synchronisesWithThePreferenceFolder() {
        QFETCH(bool, readable);
        QFETCH(QByteArray, renderer);
        QFETCH(QByteArray, user);
        GameFolder game;
        QVERIFY(game.Write("../System64/ut-bin-amd64", "#!/bin/sh\n"));
        // A shell script with owner read and execute permission serves as a runnable native
        // program.
        QVERIFY(QFile::setPermissions(game.Path("../System64/ut-bin-amd64"),
                                      QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        QVERIFY(game.Write("UnrealTournament.ini", GameIni("SoftDrv.SoftwareRenderDevice")));
        QVERIFY(game.Write("User.ini", "[Stock]\r\n"));
        QVERIFY(game.Write("HalcyraLauncher.ini", "[Launcher]\r\nPreferenceFolder=../prefs\r\n"));
        if (readable) {
            QVERIFY(game.Write("../prefs/UnrealTournament.ini",
                               GameIni("OpenGLDrv.OpenGLRenderDevice")));
            QVERIFY(game.Write("../prefs/User.ini", "[Player]\r\n"));
        } else {
            // A plain file takes the name prefs, so the preference folder cannot be read and
            // System's UnrealTournament.ini and User.ini have to be the sources.
            QVERIFY(game.Write("../prefs", "not a folder"));
        }
        RecordingPrompter prompter;
        Configuration configuration(game.System(), prompter, kSettings);

        // Expected to return the user-ini word with a leading blank and a name relative to System.
        QCOMPARE(configuration.PrepareUserConfiguration(), QString(" UserIni=KVUser.ini"));
        QVERIFY(configuration.CreateGameConfiguration());
        QVERIFY(game.Read("KVUser.ini").startsWith(user));
        QVERIFY(
            game.Read("Halcyra.ini").contains(QByteArray("GameRenderDevice=" + renderer + "\r\n")));
        // Derived files go only into System; nothing is written into the preference folder.
        QVERIFY(!game.Exists("../prefs/Halcyra.ini") && !game.Exists("../prefs/KVUser.ini"));
        if (readable) {
            QVERIFY(prompter.shown.isEmpty());
        } else {
            // The unreadable folder is told exactly once over both calls, naming the folder and
            // the System folder.
            QCOMPARE(prompter.shown.size(), 1);
            QVERIFY(prompter.shown.first().text.contains("prefs"));
            QVERIFY(prompter.shown.first().text.contains("System folder"));
        }
    }

    // Game folders copied from Windows spell names in other cases: each file the launcher reads
    // is found, and a file it replaces keeps its own name.
    void findsGameFilesInAnyCase_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("files");    // written before, with their own case
        QTest::addColumn<QStringList>("present");  // afterwards
        QTest::addColumn<QStringList>("absent");   // afterwards (no second file in today's case)
        // In each row, absent holds today's spelling, which must not appear next to the file
        // written in another case.
        QTest::newRow("game ini patched under its own name")
            << "patch" << QStringList{"unrealtournament.ini"} << QStringList{"unrealtournament.ini"}
            << QStringList{"UnrealTournament.ini"};
        QTest::newRow("driver sections read from a lower-case game ini")
            << "create" << QStringList{"UNREALTOURNAMENT.INI"}
            << QStringList{"UNREALTOURNAMENT.INI", "Halcyra.ini"}
            << QStringList{"UnrealTournament.ini"};
        QTest::newRow("KVUser.ini made from user.ini")
            << "user" << QStringList{"user.ini"} << QStringList{"user.ini", "KVUser.ini"}
            << QStringList{};
        QTest::newRow("an existing kvuser.ini is the player's")
            << "user" << QStringList{"user.ini", "kvuser.ini"} << QStringList{"kvuser.ini"}
            << QStringList{"KVUser.ini"};
        QTest::newRow("logo swapped and restored in help/")
            << "logo" << QStringList{"../help/logo.BMP", "../kv_help/togo.bmp"}
            << QStringList{"../help/logo.BMP"}
            << QStringList{"../Help", "../help/Logo.bmp", "../help/Logo.bup"};
        QTest::newRow("game client found in another case")
            << "start" << QStringList{"unrealtournament.EXE"} << QStringList{"unrealtournament.EXE"}
            << QStringList{};
    }
    void findsGameFilesInAnyCase() {
        QFETCH(QString, action);
        QFETCH(QStringList, files);
        GameFolder game;
        for (const QString& file : files) {
            // Every file except a bitmap gets a small game ini with a recognisable
            // GameRenderDevice=Mine line.
            QByteArray content =
                "[Engine.Engine]\r\nGameRenderDevice=Mine\r\n\r\n"
                "[Engine.GameEngine]\r\nX=1\r\n\r\n[Core.System]\r\n";
            // Bitmaps hold their own name as content, so after a swap the bytes show which file
            // ended up where.
            if (file.endsWith(".bmp", Qt::CaseInsensitive)) {
                content = file.toLatin1();
            }
            QVERIFY(game.Write(file, content));
        }
        RecordingPrompter prompter;
        Configuration configuration(game.System(), prompter, kSettings);
        if (action == "patch") {
            QVERIFY(configuration.PatchGamePaths());
            // Patching writes the mod's map path into the lower-case file itself.
            QVERIFY(game.Read(files.first()).contains("Paths=../KV_Maps/*.unr"));
        } else if (action == "create") {
            QVERIFY(configuration.CreateGameConfiguration());
            QVERIFY(game.Read("Halcyra.ini").contains("GameRenderDevice=Mine"));
        } else if (action == "user") {
            QCOMPARE(configuration.PrepareUserConfiguration(), QString(" UserIni=KVUser.ini"));
        } else if (action == "logo") {
            kestrava::SwapLogo(game.System());
            // After SwapLogo, logo.BMP holds the bytes of kv_help/togo.bmp, and the original logo
            // is kept as Logo.bup.
            QCOMPARE(game.Read("../help/logo.BMP"), QByteArray("../kv_help/togo.bmp"));
            QCOMPARE(game.Read("../help/Logo.bup"), QByteArray("../help/logo.BMP"));
            kestrava::RestoreLogo(game.System());
            // RestoreLogo puts the original bytes back under the original name; the absent list
            // then checks that Logo.bup is gone and that no Help or Logo.bmp appeared.
            QCOMPARE(game.Read("../help/logo.BMP"), QByteArray("../help/logo.BMP"));
        } else if (action == "start") {
            // The recorder is written under the odd-case name, so a start that finds the client in
            // another case gets recorded.
            testsupport::WriteRecordingProgram(game.Path(files.first()));
            QVERIFY(game.Write("Halcyra.ini", "[X]\r\n"));
            QVERIFY(game.Write("HalcyraCfg.ini", "[Y]\r\n"));
            const LaunchOutcome outcome = RunLaunchRoutine(
                game.System(), configuration, QString::fromUtf16(kGameMarker), "Map", {});
            QCOMPARE(int(outcome.result), int(LaunchResult::GameStarted));
            QVERIFY(testsupport::WaitForRuns(game.Path(files.first()), 1));
        }
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        for (const QString& file : present) {
            QVERIFY2(game.Exists(file), qPrintable(file));
        }
        for (const QString& file : absent) {
            // Exists() would match in any case on a folder that ignores it; list the folder.
            const QFileInfo info(game.Path(file));
            // entryList gives names in their real case, so an exact contains() tells
            // "UnrealTournament.ini" from "unrealtournament.ini".
            const QStringList names = QDir(info.absolutePath()).entryList(QDir::AllEntries);
            QVERIFY2(!names.contains(info.fileName()), qPrintable(file));
        }
    }

private:
    // Lives as long as the test object, so the scratch HOME stays in place until every test has
    // run.
    QTemporaryDir m_home;
};

QTEST_MAIN(TestGameFolders)
#include "test_game_folders.moc"
