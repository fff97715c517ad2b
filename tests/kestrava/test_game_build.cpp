// Game build detection over small game folders, the words a game program receives, and the
// starts themselves with stand-in programs that record their arguments and working folder.

#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QtTest>

#include "kestrava/game_build.h"
#include "platform/file_ops.h"
#include "platform/program_folder.h"
#include "tests/support/game_folder.h"
#include "tests/support/recording_program.h"

using kestrava::DetectGameBuild;
using kestrava::GameBuild;
using kestrava::GameBuildSettings;
using kestrava::GameRole;
using testsupport::GameFolder;

namespace {

// Files are named relative to the game root ("System/UnrealTournament.exe"); the settings rows
// as "Key=value" lines of the launcher's settings file.
void MakeFiles(const GameFolder& game, const QStringList& files) {
    for (const QString& file : files) {
        const QString path = game.Root() + file;
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        if (file.endsWith('/')) {
            continue;
        }
        QVERIFY(platform::WriteWholeFile(path, "#!/bin/sh\n"));
        QVERIFY(QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner));
    }
}

GameBuildSettings SettingsFrom(const QStringList& lines, const QString& root) {
    GameBuildSettings settings;
    for (QString line : lines) {
        line.replace("<root>", root);
        const QString key = line.section('=', 0, 0);
        const QString value = line.section('=', 1);
        if (key == "GameBuild")
            settings.build = value;
        if (key == "GameProgram")
            settings.gameProgram = value;
        if (key == "ServerProgram")
            settings.serverProgram = value;
        if (key == "PreferenceFolder")
            settings.preferenceFolder = value;
    }
    return settings;
}

// A path relative to the root, or "" for an empty one.
QString Relative(const QString& root, const QString& path) {
    if (path.isEmpty()) {
        return {};
    }
    return QDir(root).relativeFilePath(QDir::cleanPath(path));
}

}  // namespace

class TestGameBuild : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void detectsTheBuild_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<bool>("native");
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("gameIni");
        QTest::addColumn<QString>("userIni");

        const QStringList windows{"System/UnrealTournament.exe", "System/UCC.exe"};
        const QStringList native64{"System64/ut-bin-amd64", "System64/ucc-bin-amd64"};
        const QString systemIni = "System/UnrealTournament.ini";
        const QString systemUser = "System/User.ini";
        const QString prefs = "home/.utpg/System/";

        QTest::newRow("Windows build only")
            << windows << QStringList{} << false << "System/UnrealTournament.exe"
            << "System/UCC.exe" << systemIni << systemUser;
        QTest::newRow("native 64-bit only")
            << native64 << QStringList{} << true << "System64/ut-bin-amd64"
            << "System64/ucc-bin-amd64" << systemIni << systemUser;
        QTest::newRow("native 64-bit, older names")
            << QStringList{"System64/ut-bin", "System64/ucc-bin"} << QStringList{} << true
            << "System64/ut-bin"
            << "System64/ucc-bin" << systemIni << systemUser;
        QTest::newRow("both: the Windows build wins")
            << windows + native64 << QStringList{} << false << "System/UnrealTournament.exe"
            << "System/UCC.exe" << systemIni << systemUser;
        QTest::newRow("both: the setting chooses the native build")
            << windows + native64 << QStringList{"GameBuild=native"} << true
            << "System64/ut-bin-amd64"
            << "System64/ucc-bin-amd64" << systemIni << systemUser;
        QTest::newRow("ARM64") << QStringList{"SystemARM64/ut-bin-arm64",
                                              "SystemARM64/ucc-bin-arm64"}
                               << QStringList{} << true << "SystemARM64/ut-bin-arm64"
                               << "SystemARM64/ucc-bin-arm64" << systemIni << systemUser;
        QTest::newRow("32-bit in System") << QStringList{"System/ut-bin", "System/ucc-bin"}
                                          << QStringList{} << true << "System/ut-bin"
                                          << "System/ucc-bin" << systemIni << systemUser;
        QTest::newRow("64-bit before 32-bit")
            << QStringList{"System/ut-bin", "System/ucc-bin"} + native64 << QStringList{} << true
            << "System64/ut-bin-amd64"
            << "System64/ucc-bin-amd64" << systemIni << systemUser;
        QTest::newRow("client only: no server found")
            << QStringList{"System64/ut-bin-amd64"} << QStringList{} << true
            << "System64/ut-bin-amd64"
            << "" << systemIni << systemUser;
        QTest::newRow("neither") << QStringList{} << QStringList{} << false
                                 << "System/UnrealTournament.exe"
                                 << "System/UCC.exe" << systemIni << systemUser;
        QTest::newRow("settings name the programs")
            << native64 + QStringList{"Mine/ut", "Mine/ucc"}
            << QStringList{"GameProgram=../Mine/ut", "ServerProgram=<root>Mine/ucc"} << true
            << "Mine/ut"
            << "Mine/ucc" << systemIni << systemUser;
        QTest::newRow("Windows name in another case")
            << QStringList{"System/unrealtournament.EXE", "System/ucc.exe"} << QStringList{}
            << false << "System/unrealtournament.EXE"
            << "System/ucc.exe" << systemIni << systemUser;
        QTest::newRow("preference folder holding the ini files")
            << native64 + QStringList{prefs + "UnrealTournament.ini", prefs + "User.ini"}
            << QStringList{} << true << "System64/ut-bin-amd64"
            << "System64/ucc-bin-amd64" << prefs + "UnrealTournament.ini" << prefs + "User.ini";
        QTest::newRow("preference folder without UnrealTournament.ini")
            << native64 + QStringList{prefs} << QStringList{} << true << "System64/ut-bin-amd64"
            << "System64/ucc-bin-amd64" << systemIni << systemUser;
        QTest::newRow("preference folder with User.ini only")
            << native64 + QStringList{prefs + "User.ini"} << QStringList{} << true
            << "System64/ut-bin-amd64"
            << "System64/ucc-bin-amd64" << systemIni << prefs + "User.ini";
        QTest::newRow("preference folder from the setting")
            << native64 +
                   QStringList{"elsewhere/UnrealTournament.ini", prefs + "UnrealTournament.ini"}
            << QStringList{"PreferenceFolder=~/../elsewhere"} << true << "System64/ut-bin-amd64"
            << "System64/ucc-bin-amd64"
            << "elsewhere/UnrealTournament.ini" << systemUser;
        QTest::newRow("the Windows build ignores the preference folder")
            << windows + QStringList{prefs + "UnrealTournament.ini"} << QStringList{} << false
            << "System/UnrealTournament.exe"
            << "System/UCC.exe" << systemIni << systemUser;
    }
    void detectsTheBuild() {
        QFETCH(QStringList, files);
        QFETCH(QStringList, settings);
        GameFolder game;
        MakeFiles(game, files);
        const GameBuild build = DetectGameBuild(game.System(), SettingsFrom(settings, game.Root()),
                                                game.Root() + "home");
        QTEST(build.native, "native");
        QTEST(Relative(game.Root(), build.client.path), "client");
        QTEST(Relative(game.Root(), build.server.path), "server");
        QTEST(Relative(game.Root(), build.gameIni), "gameIni");
        QTEST(Relative(game.Root(), build.userIni), "userIni");
        QVERIFY(build.preferenceProblem.isEmpty());
    }

    void readsTheSettingsFile() {
        GameFolder game;
        QVERIFY(game.Write("HalcyraLauncher.ini",
                           "[Launcher]\r\nWebAdminUser=admin\r\ngameprogram = /opt/ut/ut-bin\r\n"
                           "GameBuild=Native\r\nWineCommand=wine64\r\nWinePrefix=~/.wine-ut\r\n"));
        const GameBuildSettings settings = kestrava::ReadGameBuildSettings(game.System());
        QCOMPARE(settings.gameProgram, QString("/opt/ut/ut-bin"));
        QCOMPARE(settings.build, QString("Native"));
        QCOMPARE(settings.serverProgram, QString());
        const GameBuild build = DetectGameBuild(game.System(), settings, "/home/p");
        QCOMPARE(build.client.settingKey, QString("GameProgram"));
        QCOMPARE(build.wineCommand, QString("wine64"));
        QCOMPARE(build.winePrefix, QString("/home/p/.wine-ut"));
        QCOMPARE(DetectGameBuild(game.System(), {}, "/home/p").wineCommand, QString("wine"));
    }

    // A preference folder the game would use but we cannot read: System's files serve, and the
    // reason is kept for the launcher to tell.
    void unreadablePreferenceFolderFallsBackToSystem_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("a file where the folder should be") << "file";
        QTest::newRow("a folder without read permission") << "mode";
        QTest::newRow("an ini that is a folder") << "ini folder";
    }
    void unreadablePreferenceFolderFallsBackToSystem() {
        QFETCH(QString, how);
        if (how == "mode" && ::geteuid() == 0) {
            QSKIP("permissions do not hold back root");
        }
        GameFolder game;
        MakeFiles(game, {"System64/ut-bin-amd64"});
        const QString prefs = game.Root() + "prefs";
        if (how == "file") {
            QVERIFY(platform::WriteWholeFile(prefs, "x"));
        } else if (how == "ini folder") {
            QVERIFY(QDir().mkpath(prefs + "/UnrealTournament.ini"));
        } else {
            QVERIFY(QDir().mkpath(prefs));
            QVERIFY(platform::WriteWholeFile(prefs + "/UnrealTournament.ini", "[x]\r\n"));
            QVERIFY(QFile::setPermissions(prefs, QFileDevice::WriteOwner));
        }
        GameBuildSettings settings;
        settings.preferenceFolder = prefs;
        const GameBuild build = DetectGameBuild(game.System(), settings, game.Root());
        QFile::setPermissions(
            prefs, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(build.native);
        QVERIFY2(build.preferenceProblem.contains(prefs), qPrintable(build.preferenceProblem));
        QCOMPARE(build.gameIni, game.System() + "UnrealTournament.ini");
        QCOMPARE(build.userIni, game.System() + "User.ini");
    }

    void missingClientNamesWhatWasLookedFor() {
        GameFolder game;
        const GameBuild build = DetectGameBuild(game.System(), {}, game.Root());
        QVERIFY(!build.HasClient());
        for (const char* name : {"UnrealTournament.exe", "ut-bin-amd64", "ut-bin-arm64"}) {
            QVERIFY2(build.ClientLookedFor().contains(name), qPrintable(build.ClientLookedFor()));
        }
        QVERIFY(build.ServerLookedFor().contains("ucc-bin-amd64"));
    }

    void makesFileWordsAbsolute_data() {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("the four file words, any case")
            << QStringList{"ini=Halcyra.ini", "-INI=Halcyra.ini", "userini=KVUser.ini",
                           "Log=Halcyra.log"}
            << QStringList{"ini=/g/System/Halcyra.ini", "-INI=/g/System/Halcyra.ini",
                           "userini=/g/System/KVUser.ini", "Log=/g/System/Halcyra.log"};
        QTest::newRow("other words untouched")
            << QStringList{"server", "ZRDM-CrellSpire?Game=Halcyra.ZRDMGame?Log=x",
                           "1.2.3.4:7777?name=Zed", "-log", "MyIni=x.ini"}
            << QStringList{"server", "ZRDM-CrellSpire?Game=Halcyra.ZRDMGame?Log=x",
                           "1.2.3.4:7777?name=Zed", "-log", "MyIni=x.ini"};
        QTest::newRow("absolute and empty names kept")
            << QStringList{"ini=/srv/ut/Server.ini", "Log="}
            << QStringList{"ini=/srv/ut/Server.ini", "Log="};
        QTest::newRow("backslashes become separators")
            << QStringList{"ini=..\\KV\\Halcyra.ini"}
            << QStringList{"ini=/g/System/../KV/Halcyra.ini"};
    }
    void makesFileWordsAbsolute() {
        QFETCH(QStringList, words);
        QTEST(kestrava::WithAbsoluteFileWords(words, "/g/System/"), "expected");
    }

    // Starts that cannot happen name the program and why; nothing runs.
    void refusesStartsThatCannotHappen_data() {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QString>("program");  // written as a plain file when not empty
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("told");
        QTest::newRow("setting names a missing program")
            << QStringList{"GameProgram=/nonexistent/ut-bin"} << "" << platform::kShellFileNotFound
            << QStringList{"/nonexistent/ut-bin", "GameProgram"};
        QTest::newRow("setting names a program that cannot run")
            << QStringList{"GameProgram=../Mine/ut-bin"} << "Mine/ut-bin" << platform::kShellFailed
            << QStringList{"Mine/ut-bin", "GameProgram", "not an executable"};
        QTest::newRow("Wine missing")
            << QStringList{"GameProgram=UnrealTournament.exe"} << "System/UnrealTournament.exe"
            << platform::kShellNoProgram << QStringList{"Wine", "package wine", "WineCommand"};
    }
    void refusesStartsThatCannotHappen() {
        QFETCH(QStringList, settings);
        QFETCH(QString, program);
        GameFolder game;
        if (!program.isEmpty()) {
            QVERIFY(QDir().mkpath(QFileInfo(game.Root() + program).absolutePath()));
            QVERIFY(platform::WriteWholeFile(game.Root() + program, "MZ"));
        }
        GameBuild build =
            DetectGameBuild(game.System(), SettingsFrom(settings, game.Root()), game.Root());
        build.wineCommand = "no-such-wine-here";
        const platform::Result result =
            kestrava::StartGame(build, GameRole::Client, "Map ini=Halcyra.ini");
        QTEST(result.Code(), "code");
        QFETCH(QStringList, told);
        for (const QString& part : told) {
            QVERIFY2(result.Message().contains(part), qPrintable(result.Message()));
        }
    }

    // The native programs run from their own folder with absolute file words; the Windows
    // program runs through the Wine command with the prefix, words as they are.
    void startsEachBuildAsItRuns_data() {
        QTest::addColumn<bool>("native");
        QTest::addColumn<int>("roleNumber");
        QTest::newRow("native client") << true << int(GameRole::Client);
        QTest::newRow("native server tool") << true << int(GameRole::Server);
        QTest::newRow("Windows client through Wine") << false << int(GameRole::Client);
        QTest::newRow("Windows server through Wine") << false << int(GameRole::Server);
    }
    void startsEachBuildAsItRuns() {
        QFETCH(bool, native);
        QFETCH(int, roleNumber);
        const auto role = GameRole(roleNumber);
        GameFolder game;
        const QString words =
            " server ZRDM-CrellSpire?Game=Halcyra.ZRDMGame "
            "UserIni=HalcyraCfg.ini ini=Halcyra.ini Log=Halcyra.log";
        GameBuildSettings settings;
        QString recorder;
        QStringList expected;
        if (native) {
            QVERIFY(QDir().mkpath(game.Root() + "System64"));
            testsupport::WriteRecordingProgram(game.Root() + "System64/ut-bin-amd64");
            testsupport::WriteRecordingProgram(game.Root() + "System64/ucc-bin-amd64");
            recorder = game.Root() + (role == GameRole::Client ? "System64/ut-bin-amd64"
                                                               : "System64/ucc-bin-amd64");
            const QString system = game.System();
            expected =
                QStringList{"server", "ZRDM-CrellSpire?Game=Halcyra.ZRDMGame",
                            "UserIni=" + system + "HalcyraCfg.ini", "ini=" + system + "Halcyra.ini",
                            "Log=" + system + "Halcyra.log"};
        } else {
            const QString exe = role == GameRole::Client ? "UnrealTournament.exe" : "UCC.exe";
            QVERIFY(game.Write(exe, "MZ"));
            recorder = game.Root() + "bin/my wine";
            QVERIFY(QDir().mkpath(game.Root() + "bin"));
            testsupport::WriteRecordingProgram(recorder);
            settings.wineCommand = "\"" + recorder + "\" --quiet";
            settings.winePrefix = "~/prefix";
            expected = QStringList{"--quiet",
                                   game.System() + exe,
                                   "server",
                                   "ZRDM-CrellSpire?Game=Halcyra.ZRDMGame",
                                   "UserIni=HalcyraCfg.ini",
                                   "ini=Halcyra.ini",
                                   "Log=Halcyra.log"};
        }
        const GameBuild build = DetectGameBuild(game.System(), settings, game.Root() + "home");
        QCOMPARE(build.native, native);
        const platform::Result result = kestrava::StartGame(build, role, words);
        QVERIFY2(result.IsOk(), qPrintable(result.Message()));
        QVERIFY(testsupport::WaitForRuns(recorder, 1));
        QCOMPARE(testsupport::RecordedRuns(recorder).first(), expected);
        if (native) {
            QCOMPARE(testsupport::RecordedFolders(recorder).first(),
                     QFileInfo(game.Root() + "System64").canonicalFilePath());
        } else {
            QCOMPARE(testsupport::RecordedWinePrefixes(recorder).first(),
                     game.Root() + "home/prefix");
        }
    }

    // The mod's movies are Windows programs too: they run through the same Wine command and
    // prefix as the game; a missing Wine is reported with the setting that names it.
    void moviesRunThroughTheSettingsWine() {
        GameFolder game;
        QVERIFY(QDir().mkpath(game.System() + "Kestrava"));
        QVERIFY(game.Write("Kestrava/Flyby.exe", "MZ"));
        const QString recorder = game.Root() + "bin/my wine";
        QVERIFY(QDir().mkpath(game.Root() + "bin"));
        testsupport::WriteRecordingProgram(recorder);
        GameBuildSettings settings;
        settings.wineCommand = "\"" + recorder + "\" --quiet";
        settings.winePrefix = "~/prefix";
        GameBuild build = DetectGameBuild(game.System(), settings, game.Root() + "home");
        const QString movie = game.System() + "Kestrava/Flyby.exe";
        const platform::Result result = kestrava::OpenWithBuild(build, movie);
        QVERIFY2(result.IsOk(), qPrintable(result.Message()));
        QVERIFY(testsupport::WaitForRuns(recorder, 1));
        QCOMPARE(testsupport::RecordedRuns(recorder).first(), (QStringList{"--quiet", movie}));
        QCOMPARE(testsupport::RecordedWinePrefixes(recorder).first(), game.Root() + "home/prefix");

        build.wineCommand = "no-such-wine-here";
        const platform::Result missing = kestrava::OpenWithBuild(build, movie);
        QCOMPARE(missing.Code(), platform::kShellNoProgram);
        QVERIFY2(
            missing.Message().contains("package wine") && missing.Message().contains("WineCommand"),
            qPrintable(missing.Message()));
    }
};

QTEST_GUILESS_MAIN(TestGameBuild)
#include "test_game_build.moc"
