#pragma once
// The launcher's configuration guards: the configuration check that writes missing
// configuration files before any program start, the game configuration creator, the user
// configuration preparer, and the first-run check and profile creator.

#include <QString>
#include <functional>

#include "kestrava/game_build.h"
#include "launcher/config/launcher_settings.h"
#include "platform/prompter.h"
#include "platform/result.h"

namespace launcher {

inline constexpr char kConfigWarningText[] =
    "Warning!!\nOne or more of your Config files\nare corrupted. - Cannot continue!";
inline constexpr char kApplicationTitle[] = "Halcyra";
inline constexpr char kGameIniNotFoundText[] = "UnrealTournament.ini\n\nFile not Found!\n";
inline constexpr char kGameConfigCreationErrorText[] = "Halcyra.ini\n\nFile creation error!\n";

class Configuration {
public:
    // The game build is detected here, once for the launcher's run.
    Configuration(QString launcherFolder, platform::Prompter& prompter, LauncherSettings settings);
    Configuration(QString launcherFolder, platform::Prompter& prompter, LauncherSettings settings,
                  kestrava::GameBuild build);

    const kestrava::GameBuild& Build() const { return m_build; }

    // Adds the mod's package paths to the game's "UnrealTournament.ini", once. A file that
    // cannot be read or written is told (caption "Halcyra") with the reason, and the game may
    // start all the same (the next start tries again). A file in an encoding the game cannot read
    // is not told here: the failure, with the reason, says the game must not start on it.
    platform::Result PatchGamePaths();

    // Writes "Halcyra.ini" from its template plus the driver sections of the game's
    // "UnrealTournament.ini" (the native build's preference folder holds the player's) and the
    // music volume, whole or not at all. Failures are told through the prompter (beep, then the
    // message with the caption "Halcyra").
    bool CreateGameConfiguration();

    // Makes "KVUser.ini" when missing; returns " UserIni=KVUser.ini" or "". A User.ini that
    // cannot be read or a KVUser.ini that cannot be written is told with the reason.
    QString PrepareUserConfiguration();

    // Writes whichever of "Halcyra.ini" and "HalcyraCfg.ini" is missing. When it wrote any:
    // Beep(), then showInitialising() (the caller shows the initialising form modally). False
    // when a missing file could not be made; the caller then shows kConfigWarningText.
    bool CheckConfiguration(const std::function<void()>& showInitialising);

    // The profile exists and Firstrun == "Beta52" exactly; else false. A profile that was read
    // without the marker is kept as "Halcyra.1st.bak" and removed, and the player is told in one
    // box which file, why and where the copy is (or why it stays). One that cannot be read is
    // left alone and the player is told why.
    bool FirstRunCheck();

    // Writes "Halcyra.1st" from its template when missing; true when it wrote it. A failed
    // write is told with the reason.
    bool CreateProfile();

private:
    // A preference folder that cannot be read is told once; the System folder's files serve.
    void ReportPreferenceProblem();
    // A warning box with the caption "Halcyra": the reason, then what follows from it.
    void Warn(const QString& reason, const QString& consequence);

    QString m_folder;
    platform::Prompter& m_prompter;
    LauncherSettings m_settings;
    kestrava::GameBuild m_build;
    bool m_preferenceProblemTold = false;
};

}  // namespace launcher
