#pragma once
// The launcher's launch state: play mode, intro map, the chosen game type's option and map,
// the pending one-shot actions served by Timer1 in a fixed order, and the launch routine that
// every program start goes through.

#include <QString>
#include <bitset>
#include <functional>
#include <optional>

#include "launcher/front/launch_composer.h"
#include "platform/clock.h"

namespace launcher {

class Configuration;

// One flag per deferred action, in the order Timer1 serves them: the first set one wins.
enum class PendingAction {
    Exit,
    Introduction,
    Movie,
    Document,
    Servers,
    Launch,
    AlienAttack,
    Deathmatch,
    Assault,
    Domination,
    CaptureTheFlag,
    TeamGame,
    Duel,
};
inline constexpr int kPendingActionCount = 13;

PendingAction PendingActionOf(GameType type);
std::optional<GameType> GameTypeOf(PendingAction action);

class PendingActions {
public:
    void Set(PendingAction action) { m_flags.set(Index(action)); }
    bool IsSet(PendingAction action) const { return m_flags.test(Index(action)); }
    bool Any() const { return m_flags.any(); }
    // Clears and returns the first set flag in serving order; nullopt when none is set. Other
    // flags stay set for later firings.
    std::optional<PendingAction> TakeFirst();

private:
    static std::size_t Index(PendingAction action) { return static_cast<std::size_t>(action); }
    std::bitset<kPendingActionCount> m_flags;
};

// Arms the timer for intervalMs. A new interval restarts the count; a running timer armed with
// the interval it already has is neither restarted nor delayed.
void ArmTimer(platform::Timer& timer, int intervalMs);

struct LaunchState {
    PlayMode playMode = PlayMode::Single;
    QString introMap = QString::fromUtf16(kIntroMap);
    QString gameOption;
    QString defaultMap;
    QString launchProgram;
    QString launchParameters;
    QString userIniOption;
    QString skinOptions;
    QString movieFile;  // the chosen movie's file name, for the document branch
    PendingActions pending;

    // A game type accepted by the first-run check: remember its option and map, flag it.
    void ChooseGameType(GameType type);
    // The composer's step: builds program and parameters for the current mode and flags the
    // launch. userIniOption must be fresh (the caller runs the user configuration preparer).
    void ComposeLaunchFor(QStringView mapName);
};

enum class LaunchResult {
    ConfigurationFailed,  // the check failed; the caller shows the configuration warning
    GameIniUnreadable,    // the game could not read its ini (`reason`); nothing started
    GameMissing,          // no game client (Windows or native) is there; nothing started
    FileNotFound,         // the start answered "file not found" for `program`
    StartFailed,          // the start failed for another `reason`
    MonitorStarted,       // the monitor runs; the launcher ends at once
    GameStarted,          // the game or server runs; the launcher ends ten seconds later
};

struct LaunchOutcome {
    LaunchResult result = LaunchResult::StartFailed;
    // The program as named to the player: its file name ("UnrealTournament.exe",
    // "ucc-bin-amd64") for a missing one, the path a setting gave for a failed start.
    QString program;
    QString reason;  // for StartFailed
    // For a missing game program: where it was looked for ("in System/", "set as GameProgram").
    QString place;
};

// The one launch routine: patch the game paths (the game and the server do not start on a game
// ini they cannot read), check the configuration (showInitialising runs when missing files
// were written), then for the game check its client and swap the logo
// (kestrava/logo_swap.h). The game and the dedicated server start as the detected game build says
// (kestrava StartGame); other programs are launcherFolder + program with the parameter text.
LaunchOutcome RunLaunchRoutine(const QString& launcherFolder, Configuration& configuration,
                               const QString& program, const QString& parameters,
                               const std::function<void()>& showInitialising);

}  // namespace launcher
