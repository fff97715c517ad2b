/*
 * Prepares the files a mod start needs, working through one game build: Halcyra.ini composed from
 * the game's ini, the server's user configuration, KVUser.ini and the player profile. Problems
 * that still let the game start are shown as warnings through the prompter. The preference-folder
 * problem is told at most once per object. Constructing without a build detects it from the
 * settings file of the launcher folder.
 */
#include "launcher/config/configuration.h"

#include <utility>

#include "kestrava/game_files.h"
#include "kestrava/game_ini.h"
#include "launcher/config/ini_sync.h"
#include "launcher/config/profile.h"
#include "launcher/config/templates.h"
#include "platform/file_ops.h"
#include "platform/ini_file.h"
#include "platform/program_folder.h"

using namespace Qt::Literals::StringLiterals;

namespace launcher {

namespace {

// Both audio subsystem sections get this music volume written into the composed Halcyra.ini.
constexpr char kMusicVolumeKey[] = "MusicVolume";
constexpr char kMusicVolume[] = "160";
constexpr char kGenericAudioSection[] = "Audio.GenericAudioSubsystem";
constexpr char kGalaxyAudioSection[] = "Galaxy.GalaxyAudioSubsystem";

}  // namespace

// Delegates with a build detected from the launcher folder's settings; the other constructor takes
// a build as given.
Configuration::Configuration(QString launcherFolder, platform::Prompter& prompter,
                             LauncherSettings settings)
    : Configuration(launcherFolder, prompter, std::move(settings),
                    kestrava::DetectGameBuild(launcherFolder)) {}

Configuration::Configuration(QString launcherFolder, platform::Prompter& prompter,
                             LauncherSettings settings, kestrava::GameBuild build)
    : m_folder(std::move(launcherFolder)),
      m_prompter(prompter),
      m_settings(std::move(settings)),
      m_build(std::move(build)) {}

// Joins the reason and the consequence with a blank line; an empty consequence shows the reason
// alone.
void Configuration::Warn(const QString& reason, const QString& consequence) {
    m_prompter.Message(QString::fromLatin1(kApplicationTitle),
                       consequence.isEmpty() ? reason : reason + u"\n\n"_s + consequence,
                       platform::PromptIcon::Warning);
}

void Configuration::ReportPreferenceProblem() {
    // The problem text is empty when there is nothing to tell. The flag keeps
    // CreateGameConfiguration and PrepareUserConfiguration from telling it twice.
    if (m_build.preferenceProblem.isEmpty() || m_preferenceProblemTold) {
        return;
    }
    m_preferenceProblemTold = true;
    Warn(m_build.preferenceProblem,
         u"The game settings are taken from the System folder instead."_s);
}

platform::Result Configuration::PatchGamePaths() {
    const platform::Result patched = launcher::PatchGameIni(m_build.gameIni);
    // A foreign encoding is handed back to the caller with its code; every other patch failure is
    // only warned about and returns success.
    if (patched.Code() == kestrava::kGameIniForeignEncoding) {
        return patched;
    }
    if (!patched) {
        Warn(patched.Message(),
             u"The mod's package paths could not be added to the game's "
             u"settings; the next start tries again."_s);
    }
    return {};
}

bool Configuration::CreateGameConfiguration() {
    ReportPreferenceProblem();
    const QString& gameIni = m_build.gameIni;
    // A missing game ini beeps and stops before anything is written.
    if (!platform::FileExists(gameIni)) {
        m_prompter.Beep();
        m_prompter.Message(QString::fromLatin1(kApplicationTitle),
                           QString::fromLatin1(kGameIniNotFoundText));
        return false;
    }
    // A game ini that cannot be read (or is far too large) has no sections to give. One in
    // UTF-16LE gives its sections as UTF-8 text, as Halcyra.ini keeps them.
    platform::DecodedText gameIniText;
    static_cast<void>(platform::ReadIniText(gameIni, gameIniText));
    const QByteArray driverSections = DriverSections(gameIniText.text);

    // Composed whole and written once: a failed write leaves no file that the next check
    // would take for a finished one.
    const std::optional<QByteArray> content =
        WithIniWrites(GameConfigTemplate(m_settings) + driverSections,
                      {{kGenericAudioSection, kMusicVolumeKey, kMusicVolume},
                       {kGalaxyAudioSection, kMusicVolumeKey, kMusicVolume}});
    const QString target =
        platform::InFolder(m_folder, QString::fromLatin1(kestrava::kModGameIniFileName));
    // It holds the web-admin login: readable by the player only.
    if (!content || !platform::WriteWholeFile(target, *content, platform::kOwnerOnlyMode).IsOk()) {
        m_prompter.Beep();
        m_prompter.Message(QString::fromLatin1(kApplicationTitle),
                           QString::fromLatin1(kGameConfigCreationErrorText));
        return false;
    }
    return true;
}

QString Configuration::PrepareUserConfiguration() {
    ReportPreferenceProblem();
    QString option;
    const platform::Result prepared =
        launcher::PrepareUserConfiguration(m_folder, m_build.userIni, option);
    if (!prepared) {
        Warn(prepared.Message(),
             u"KVUser.ini could not be made; the game starts with the standard User.ini."_s);
    }
    return option;
}

bool Configuration::CheckConfiguration(const std::function<void()>& showInitialising) {
    // Records whether either file was written in this call, so the initialising notice appears
    // only on the run that made them.
    bool created = false;
    if (!platform::FileExists(
            platform::InFolder(m_folder, QString::fromLatin1(kestrava::kModGameIniFileName)))) {
        if (!CreateGameConfiguration()) {
            return false;
        }
        created = true;
    }
    const QString serverUserConfig =
        platform::InFolder(m_folder, QString::fromLatin1(kestrava::kServerUserIniFileName));
    if (!platform::FileExists(serverUserConfig)) {
        // A failed write of HalcyraCfg.ini returns false without any message, unlike a failed
        // Halcyra.ini.
        if (!platform::WriteWholeFile(serverUserConfig, UserConfigTemplate())) {
            return false;
        }
        created = true;
    }
    if (created) {
        m_prompter.Beep();
        if (showInitialising) {
            showInitialising();
        }
    }
    return true;
}

bool Configuration::FirstRunCheck() {
    const platform::Result checked = launcher::FirstRunCheck(m_folder);
    if (checked) {
        return true;
    }
    // Each known failure code gets its own prompt, and any other code returns false silently. A
    // profile set aside is reported as information, not as a warning.
    if (checked.Code() == kProfileUnreadable) {
        Warn(checked.Message(),
             u"Your profile is left as it is; make it readable again to keep "
             u"your skin and team."_s);
    } else if (checked.Code() == kProfileSetAside) {
        m_prompter.Message(QString::fromLatin1(kApplicationTitle), checked.Message(),
                           platform::PromptIcon::Information);
    } else if (checked.Code() == kProfileNotSetAside) {
        Warn(checked.Message(), {});
    }
    // False whenever the check did not pass, whichever prompt was shown.
    return false;
}

bool Configuration::CreateProfile() {
    const platform::Result created = launcher::CreateProfile(m_folder);
    // Only kProfileNotWritten is warned about; other failures return false without a prompt.
    if (created.Code() == kProfileNotWritten) {
        Warn(created.Message(), {});
    }
    return created.IsOk();
}

}  // namespace launcher
