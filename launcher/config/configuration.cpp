#include "launcher/config/configuration.h"

#include <utility>

#include "kestrava/game_files.h"
#include "launcher/config/ini_sync.h"
#include "launcher/config/profile.h"
#include "launcher/config/templates.h"
#include "platform/file_ops.h"
#include "platform/ini_file.h"
#include "platform/program_folder.h"

using namespace Qt::Literals::StringLiterals;

namespace launcher {

namespace {

constexpr char kMusicVolumeKey[] = "MusicVolume";
constexpr char kMusicVolume[] = "160";
constexpr char kGenericAudioSection[] = "Audio.GenericAudioSubsystem";
constexpr char kGalaxyAudioSection[] = "Galaxy.GalaxyAudioSubsystem";

}  // namespace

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

void Configuration::ReportPreferenceProblem() {
    if (m_build.preferenceProblem.isEmpty() || m_preferenceProblemTold) {
        return;
    }
    m_preferenceProblemTold = true;
    m_prompter.Message(QString::fromLatin1(kApplicationTitle),
                       m_build.preferenceProblem +
                           QStringLiteral("\n\nThe game settings are taken from the System "
                                          "folder instead."),
                       platform::PromptIcon::Warning);
}

void Configuration::PatchGamePaths() {
    launcher::PatchGameIni(m_build.gameIni);
}

bool Configuration::CreateGameConfiguration() {
    ReportPreferenceProblem();
    const QString& gameIni = m_build.gameIni;
    if (!platform::FileExists(gameIni)) {
        m_prompter.Beep();
        m_prompter.Message(QString::fromLatin1(kApplicationTitle),
                           QString::fromLatin1(kGameIniNotFoundText));
        return false;
    }
    // A game ini that cannot be read (or is far too large) has no sections to give.
    const QByteArray driverSections = DriverSections(
        platform::ReadWholeFile(gameIni, platform::kMaxIniBytes).value_or(QByteArray()));

    // Composed whole and written once: a failed write leaves no file that the next check
    // would take for a finished one.
    const std::optional<QByteArray> content =
        WithIniWrites(GameConfigTemplate(m_settings) + driverSections,
                      {{kGenericAudioSection, kMusicVolumeKey, kMusicVolume},
                       {kGalaxyAudioSection, kMusicVolumeKey, kMusicVolume}});
    const QString target =
        platform::InFolder(m_folder, QString::fromLatin1(kestrava::kModGameIniFileName));
    // It holds the web-admin login: readable by the player only.
    if (!content || !platform::WriteWholeFile(target, *content, platform::kOwnerOnlyMode)) {
        m_prompter.Beep();
        m_prompter.Message(QString::fromLatin1(kApplicationTitle),
                           QString::fromLatin1(kGameConfigCreationErrorText));
        return false;
    }
    return true;
}

QString Configuration::PrepareUserConfiguration() {
    ReportPreferenceProblem();
    return launcher::PrepareUserConfiguration(m_folder, m_build.userIni);
}

bool Configuration::CheckConfiguration(const std::function<void()>& showInitialising) {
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
    QString unreadable;
    if (launcher::FirstRunCheck(m_folder, &unreadable)) {
        return true;
    }
    if (!unreadable.isEmpty()) {
        m_prompter.Message(QString::fromLatin1(kApplicationTitle),
                           unreadable +
                               u"\n\nYour profile is left as it is; make it readable "
                               u"again to keep your skin and team."_s,
                           platform::PromptIcon::Warning);
    }
    return false;
}

bool Configuration::CreateProfile() {
    return launcher::CreateProfile(m_folder);
}

}  // namespace launcher
