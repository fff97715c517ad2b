#pragma once
// Which build of the game a System folder holds (the Windows programs run through Wine, or the
// native Linux build), which files hold the player's own game settings, and how a game program
// is started. Both programs detect once per run and start every game through StartGame.
//
// Native build layout (community patch 469b-469e for Linux): 64-bit programs in "System64/"
// beside "System/" (ut-bin-amd64, ucc-bin-amd64; older archives ut-bin, ucc-bin), ARM64 in
// "SystemARM64/" (ut-bin-arm64, ucc-bin-arm64), 32-bit 469b in "System/" (ut-bin, ucc-bin). Its
// UnrealTournament.ini and User.ini are read from the preference folder, ~/.utpg/System/ by
// default, when they are there; the packages stay in System/.

#include <QString>
#include <QStringList>

#include "kestrava/launcher_settings_file.h"
#include "platform/shell_start.h"

namespace kestrava {

// The game keys of the settings file as written; empty values mean "detect" or the default.
// Paths may start with "~/"; a relative program path is taken relative to the System folder.
struct GameBuildSettings {
    QString build;
    QString gameProgram;
    QString serverProgram;
    QString preferenceFolder;
    QString wineCommand;
    QString winePrefix;
};

GameBuildSettings ReadGameBuildSettings(const QString& systemFolder);

enum class GameRole { Client, Server };

struct GameProgram {
    QString path;        // absolute; empty when no such program was found
    QString settingKey;  // the setting that named it, empty when detected
    bool IsWindowsProgram() const;
    // As reports name it: the file name of a detected program, the whole path of a set one.
    QString ShownName() const;
};

struct GameBuild {
    QString systemFolder;  // ends in '/'
    bool native = false;   // the native build is the one started
    GameProgram client;
    GameProgram server;
    // The player's own game files to read: in the preference folder for the native build when
    // it holds them, else in System/.
    QString gameIni;
    QString userIni;
    QString preferenceFolder;   // the native build's preference folder; empty for Windows
    QString preferenceProblem;  // why the preference folder is not used although it should be
    QString wineCommand;        // as set, or "wine"
    QString winePrefix;         // WINEPREFIX for Windows starts; empty: inherited

    // Every program that was looked for when no client exists, for a message that has room.
    QString ClientLookedFor() const;
    QString ServerLookedFor() const;
    // For the missing-program report: the file name of the one program the build starts in this
    // role (the native build's first choice when none of its programs is there), and where it
    // was looked for: "in System/", "in System64/" or "set as GameProgram".
    QString ProgramName(GameRole role) const;
    QString ProgramPlace(GameRole role) const;
    bool HasClient() const;
};

// Detects the build of systemFolder with these settings; homeFolder stands for "~".
GameBuild DetectGameBuild(const QString& systemFolder, const GameBuildSettings& settings,
                          const QString& homeFolder);
// The same with the settings file of systemFolder and the user's home folder.
GameBuild DetectGameBuild(const QString& systemFolder);

// One start of a game program, as composed (before anything runs).
struct GameStart {
    QString program;  // what is executed: the game program, or Wine for a Windows program
    QStringList arguments;
    QString workingFolder;  // empty: inherited
    QString winePrefix;     // set in the environment when not empty
    int failureCode = 0;    // a kShell* code when nothing can be started
    QString failure;        // why nothing can be started (names the program); empty when it can
    bool CanStart() const { return failure.isEmpty(); }
};

// The words of parameters as the role's program receives them. For the native build the
// program runs from its own folder, and file names given to ini=, -ini=, UserIni= and Log= (any
// letter case) become absolute paths into the System folder, where our programs write them.
// A Windows program runs through the Wine command (with WINEPREFIX when set); a stand-in that
// is itself executable here runs directly.
GameStart ComposeGameStart(const GameBuild& build, GameRole role, const QString& parameters);

// Composes and starts; a start that cannot happen gives its failure code and reason. A game
// started is recorded as running (see game_runs.h).
platform::Result StartGame(const GameBuild& build, GameRole role, const QString& parameters);

// Opens file as ShellStart does, except that a Windows program runs through build's Wine command
// and prefix (the mod's movies are Windows programs).
platform::Result OpenWithBuild(const GameBuild& build, const QString& file,
                               const QString& parameters = {});

// The file-name words made absolute into folder, as described at ComposeGameStart.
QStringList WithAbsoluteFileWords(const QStringList& words, const QString& folder);

}  // namespace kestrava
