/*
 * Maps game types to their pending-action flags and back, serves pending flags lowest index first,
 * records a chosen game type's option and default map, and runs the one launch routine.
 * RunLaunchRoutine patches the game paths and checks the configuration, then splits by program.
 * The game marker starts the client after the logo swap, the server program starts the server, and
 * anything else is opened from the launcher folder. Every path ends in a LaunchOutcome for the
 * session to report.
 */
#include "launcher/session/launch_state.h"

#include "kestrava/game_build.h"
#include "kestrava/logo_swap.h"
#include "launcher/config/configuration.h"
#include "platform/file_ops.h"
#include "platform/program_folder.h"
#include "platform/shell_start.h"

using namespace Qt::Literals::StringLiterals;

namespace launcher {

// The game type flags follow AlienAttack in the same order as the game types. For example, a game
// type with value 2 gives 6 + 2 = 8, which is Assault.
PendingAction PendingActionOf(GameType type) {
    return static_cast<PendingAction>(static_cast<int>(PendingAction::AlienAttack) +
                                      static_cast<int>(type));
}

std::optional<GameType> GameTypeOf(PendingAction action) {
    // This is the inverse of PendingActionOf. Any action before AlienAttack gives a negative
    // offset: Launch gives 5 - 6 = -1, so it is not a game type.
    const int offset = static_cast<int>(action) - static_cast<int>(PendingAction::AlienAttack);
    if (offset < 0 || offset >= kGameTypeCount) {
        return std::nullopt;
    }
    return static_cast<GameType>(offset);
}

std::optional<PendingAction> PendingActions::TakeFirst() {
    // The scan starts at index 0, so Exit beats every other flag. With Exit and Launch both set,
    // Exit is returned and Launch stays set.
    for (std::size_t i = 0; i < m_flags.size(); ++i) {
        if (m_flags.test(i)) {
            m_flags.reset(i);
            return static_cast<PendingAction>(i);
        }
    }
    return std::nullopt;
}

void ArmTimer(platform::Timer& timer, int intervalMs) {
    // The timer itself ignores an unchanged interval, so a running count goes on undisturbed.
    timer.SetInterval(intervalMs);
    timer.SetEnabled(true);
}

void LaunchState::ChooseGameType(GameType type) {
    const GameTypeInfo& info = InfoOf(type);
    gameOption = QString::fromUtf16(info.gameOption);
    defaultMap = QString::fromUtf16(info.defaultMap);
    // The flag makes a later Timer1 firing open the map chooser for this type.
    pending.Set(PendingActionOf(type));
}

void LaunchState::ComposeLaunchFor(QStringView mapName) {
    const LaunchCommand command =
        ComposeLaunch(playMode, mapName, gameOption, skinOptions, userIniOption);
    launchProgram = command.program;
    launchParameters = command.parameters;
    pending.Set(PendingAction::Launch);
}

LaunchOutcome RunLaunchRoutine(const QString& launcherFolder, Configuration& configuration,
                               const QString& program, const QString& parameters,
                               const std::function<void()>& showInitialising) {
    // The patch runs for every program, but its failure stops only the game and the server.
    const platform::Result patched = configuration.PatchGamePaths();
    // Started on an ini it cannot read, the game would run without the mod's paths and without
    // the player's settings: only other programs start.
    if (!patched &&
        (program == QStringView(kGameMarker) || program == QStringView(kServerProgram))) {
        return {LaunchResult::GameIniUnreadable, program, patched.Message(), {}};
    }
    // The configuration check runs for every program, including the monitor and documents.
    if (!configuration.CheckConfiguration(showInitialising)) {
        return {LaunchResult::ConfigurationFailed, program, {}, {}};
    }
    using kestrava::GameRole;
    const kestrava::GameBuild& build = configuration.Build();
    // The name starts as the program text and is replaced by the build's shown name for the game
    // and the server, so the outcome names what the player knows.
    QString name = program;
    std::optional<GameRole> role;
    platform::Result started;
    if (program == QStringView(kGameMarker)) {
        if (!build.HasClient()) {
            return {LaunchResult::GameMissing,
                    build.ProgramName(GameRole::Client),
                    {},
                    build.ProgramPlace(GameRole::Client)};
        }
        role = GameRole::Client;
        name = build.client.ShownName();
        // The logo is swapped only for the client. The session puts it back on Exit, on Close and
        // when the monitor starts.
        kestrava::SwapLogo(launcherFolder);
        started = kestrava::StartGame(build, GameRole::Client, parameters);
    } else if (program == QStringView(kServerProgram)) {
        role = GameRole::Server;
        name = build.server.ShownName();
        started = kestrava::StartGame(build, GameRole::Server, parameters);
    } else {
        // Any other program, including the monitor, is opened relative to the launcher folder with
        // the parameter text.
        started =
            kestrava::OpenWithBuild(build, platform::InFolder(launcherFolder, name), parameters);
    }
    // For the game or the server, "file not found" reports the build's program file name and where
    // it was looked for, not the shown name.
    if (started.Code() == platform::kShellFileNotFound) {
        if (role) {
            return {LaunchResult::FileNotFound,
                    build.ProgramName(*role),
                    {},
                    build.ProgramPlace(*role)};
        }
        return {LaunchResult::FileNotFound, name, {}, {}};
    }
    if (!started) {
        return {LaunchResult::StartFailed, name, started.Message(), {}};
    }
    // This test works because, for programs other than the game and the server, name still equals
    // the program text passed in.
    if (name == QStringView(kMonitorProgram)) {
        return {LaunchResult::MonitorStarted, name, {}, {}};
    }
    return {LaunchResult::GameStarted, name, {}, {}};
}

}  // namespace launcher
