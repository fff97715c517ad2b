/*
 * Drives the main window through LauncherView and keeps no widget of its own. Clicks and hovers
 * arm the single Timer1 and set flags in m_state.pending, and each firing of Timer1Timer serves
 * one flag. Map and movie choosers open from a firing, and their answers are acted on after the
 * pressed looks are released. A chosen map composes a launch and a chosen movie sets the Document
 * flag, each arming another firing. Launch outcomes become prompts, the missing-file form, an
 * immediate end, or a minimise with Exit due ten seconds later. SetView must come first, because
 * every step calls through m_view.
 */
#include "launcher/session/launcher_session.h"

#include <QCoreApplication>

#include "kestrava/game_build.h"
#include "kestrava/logo_swap.h"
#include "launcher/front/desktop_link.h"
#include "platform/program_folder.h"
#include "platform/shell_start.h"

using namespace Qt::Literals::StringLiterals;

namespace launcher {

namespace {

// A game start minimises the launcher and arms Exit this far ahead, which is ten seconds.
constexpr int kEndDelayMs = 10000;

QString Title() {
    return QString::fromLatin1(kApplicationTitle);
}

}  // namespace

// Members are initialised in declaration order, so m_configuration and m_skins read m_folder and
// m_settings after those have taken the moved values. The parameters are empty by then.
LauncherSession::LauncherSession(QString launcherFolder, platform::Prompter& prompter,
                                 LauncherSettings settings, std::unique_ptr<platform::Timer> timer1)
    : m_folder(std::move(launcherFolder)),
      m_prompter(prompter),
      m_settings(std::move(settings)),
      m_timer1(std::move(timer1)),
      m_configuration(m_folder, prompter, m_settings),
      m_skins(m_folder),
      m_selfProgram(QCoreApplication::applicationFilePath()) {
    // The handler captures this, which is why the destructor clears it.
    m_timer1->SetHandler([this] { Timer1Timer(); });
}

LauncherSession::~LauncherSession() {
    // The timer may no longer call into a session being taken apart.
    m_timer1->SetHandler({});
}

void LauncherSession::SetView(LauncherView* view) {
    m_view = view;
}

void LauncherSession::SetSelfStart(QString program, QStringList arguments) {
    m_selfProgram = std::move(program);
    m_selfArguments = std::move(arguments);
}

void LauncherSession::StartUp() {
    // The silent shortcut still shows the lookup's and the write's own error boxes. Only the
    // Success or Failure box is skipped.
    CreateShortcut(false);
    m_state.userIniOption = m_configuration.PrepareUserConfiguration();
    ReloadSkin();
    // Timer1 starts stopped, so nothing fires until a control or hover arms it.
    m_timer1->SetEnabled(false);
    m_state.playMode = PlayMode::Single;
    m_view->ShowModesAtRest();
    m_view->ResetModeButtons();
}

void LauncherSession::Close() {
    m_timer1->SetEnabled(false);
    kestrava::RestoreLogo(m_folder);
}

void LauncherSession::Arm(int intervalMs) {
    ArmTimer(*m_timer1, intervalMs);
}

// A hover only arms the delay and sets no flag. The firing then just releases the looks, unless a
// click set a flag in the meantime.
void LauncherSession::HoverEntered(HoverLook look) {
    switch (look) {
        case HoverLook::ModeLabels:
            Arm(300);
            return;
        case HoverLook::GameLabel:
        case HoverLook::DuelPicture:
        case HoverLook::GameTypeCaption:
        case HoverLook::ExitLabel:
            Arm(200);
            return;
    }
}

void LauncherSession::Timer1Timer() {
    // Disabling the timer first makes every firing one-shot. Only one flag is served per firing,
    // and the other set flags wait until something arms Timer1 again.
    m_timer1->SetEnabled(false);
    std::optional<QString> chosenMap;
    std::optional<QString> chosenMovie;
    if (const std::optional<PendingAction> action = m_state.pending.TakeFirst()) {
        switch (*action) {
            case PendingAction::Exit:
                kestrava::RestoreLogo(m_folder);
                m_view->End();
                break;
            case PendingAction::Introduction: {
                const LaunchCommand intro =
                    ComposeIntroduction(m_state.introMap, m_state.userIniOption);
                LaunchRoutine(intro.program, intro.parameters);
                m_view->ResetModeButtons();
                break;
            }
            case PendingAction::Movie:
                chosenMovie = m_view->ChooseMovie();
                m_view->ResetModeButtons();
                break;
            case PendingAction::Document:
                OpenDocument(u"Kestrava\\"_s + m_state.movieFile, m_state.movieFile);
                m_view->ResetModeButtons();
                break;
            case PendingAction::Servers:
                m_view->SetServersLit(false);
                LaunchRoutine(QString::fromUtf16(kMonitorProgram), QString());
                m_view->ResetModeButtons();
                break;
            case PendingAction::Launch:
                LaunchRoutine(m_state.launchProgram, m_state.launchParameters);
                break;
            // The cases above cover Exit through Launch, so every action reaching here is a game
            // type, which opens the map chooser.
            default:
                if (const std::optional<GameType> type = GameTypeOf(*action)) {
                    chosenMap = ChooseMap(*type);
                }
                break;
        }
    }
    // The looks are released after every firing, including one with no flag set.
    m_view->ResetModeButtons();
    // A chooser's answer is acted on here, with this firing done, never from inside it.
    if (chosenMap) {
        // ComposeLaunch sets the Launch flag and arms 500 ms, so the game starts on the next
        // firing.
        ComposeLaunch(*chosenMap);
    }
    if (chosenMovie) {
        StartMovie(*chosenMovie);
    }
}

// A refusal beeps and shows the first-run form, and the caller then sets no flag.
bool LauncherSession::PassesFirstRunCheck() {
    if (m_configuration.FirstRunCheck()) {
        return true;
    }
    m_prompter.Beep();
    m_view->ShowFirstRun();
    return false;
}

void LauncherSession::GameTypeClick(GameType type) {
    m_view->ShowGameTypePressed(type);
    // Timer1 is armed before the gate. If the check fails, no flag is set, and the firing only
    // releases the pressed look.
    Arm(InfoOf(type).armMs);
    if (PassesFirstRunCheck()) {
        m_state.ChooseGameType(type);
    }
}

void LauncherSession::ModeSwitchClick() {
    m_state.playMode = NextPlayMode(m_state.playMode);
    m_view->ShowPlayMode(m_state.playMode);
    Arm(500);
}

// The introduction needs no first run: it is the way in, and makes the player's profile.
void LauncherSession::CreateProfileForIntroduction() {
    // The skin is reloaded only when CreateProfile reports success. The Introduction flag is set
    // by the callers either way.
    if (m_configuration.CreateProfile()) {
        ReloadSkin();
    }
}

void LauncherSession::LaunchPictureClick() {
    m_view->ShowLaunchPressed();
    Arm(300);
    CreateProfileForIntroduction();
    m_state.pending.Set(PendingAction::Introduction);
}

void LauncherSession::GameLabelClick() {
    Arm(300);
    CreateProfileForIntroduction();
    m_state.pending.Set(PendingAction::Introduction);
}

// The gate is written out here instead of PassesFirstRunCheck, because a refusal must also light
// the Servers label. The Servers action turns it off when served.
void LauncherSession::ServersClick() {
    if (m_configuration.FirstRunCheck()) {
        Arm(300);
        m_state.pending.Set(PendingAction::Servers);
        return;
    }
    m_view->SetServersLit(true);
    m_prompter.Beep();
    m_view->ShowFirstRun();
}

void LauncherSession::SkinsClick() {
    if (PassesFirstRunCheck()) {
        m_view->ChooseSkin(m_skins.Number());
    }
}

void LauncherSession::ExitClick() {
    m_view->ShowExitPressed();
    Arm(300);
    m_state.pending.Set(PendingAction::Exit);
}

std::optional<QString> LauncherSession::ChooseMap(GameType type) {
    // Timer1 is kept off while the modal map chooser is open.
    m_timer1->SetEnabled(false);
    std::optional<QString> chosen =
        m_view->ChooseMap(QString::fromUtf16(InfoOf(type).mapMask), m_state.defaultMap);
    m_view->ResetModeButtons();
    return chosen;
}

void LauncherSession::ComposeLaunch(const QString& mapName) {
    // Both options are refreshed here because ComposeLaunchFor requires a fresh userIniOption, and
    // the skin may have changed since start-up.
    m_state.userIniOption = m_configuration.PrepareUserConfiguration();
    m_state.skinOptions = m_skins.Options();
    m_state.ComposeLaunchFor(mapName);
    Arm(500);
}

void LauncherSession::LaunchRoutine(const QString& program, const QString& parameters) {
    const LaunchOutcome outcome = RunLaunchRoutine(m_folder, m_configuration, program, parameters,
                                                   [this] { m_view->ShowInitialising(); });
    switch (outcome.result) {
        case LaunchResult::ConfigurationFailed:
            m_prompter.Message(Title(), QString::fromLatin1(kConfigWarningText));
            break;
        case LaunchResult::GameIniUnreadable:
            m_prompter.Beep();
            m_prompter.Message(Title(), outcome.reason + u"\n\nThe game is not started."_s,
                               platform::PromptIcon::Error);
            break;
        case LaunchResult::GameMissing:
        case LaunchResult::FileNotFound:
            MissingFileReport(outcome.program, outcome.place);
            break;
        case LaunchResult::StartFailed:
            m_prompter.Beep();
            m_prompter.Message(Title(), outcome.program + u"\n\n"_s + outcome.reason,
                               platform::PromptIcon::Error);
            break;
        case LaunchResult::MonitorStarted:
            // The launcher ends at once, so a game picture still swapped (a game start that
            // failed, a launcher that was killed) is put back now or it would stay swapped.
            kestrava::RestoreLogo(m_folder);
            m_view->End();
            break;
        // Exit is served by the firing ten seconds later, which restores the logo and ends the
        // view.
        case LaunchResult::GameStarted:
            m_view->Minimise();
            Arm(kEndDelayMs);
            m_state.pending.Set(PendingAction::Exit);
            break;
    }
}

void LauncherSession::MissingFileReport(const QString& name, const QString& detail) {
    m_prompter.Beep();
    m_view->ShowMissingFile(name, detail);
}

void LauncherSession::OpenDocument(const QString& path, const QString& name) {
    // Only the "Website" name passes its path through unchanged as an address. Every other path is
    // joined to the launcher folder.
    const QString target = name == u"Website"_s ? path : platform::InFolder(m_folder, path);
    const platform::Result result = kestrava::OpenWithBuild(m_configuration.Build(), target);
    // "File not found" shows the missing-file form with an empty detail. Any other failure shows
    // the shell's message under the document's name.
    if (result.Code() == platform::kShellFileNotFound) {
        MissingFileReport(name);
    } else if (!result) {
        m_prompter.Beep();
        m_prompter.Message(Title(), name + u"\n\n"_s + result.Message(),
                           platform::PromptIcon::Error);
    }
}

void LauncherSession::StartMovie(const QString& fileName) {
    // The Document action later opens "Kestrava\" plus this file name, 500 ms from now.
    m_state.movieFile = fileName;
    m_view->ShowMovieFile(fileName);
    m_state.pending.Set(PendingAction::Document);
    Arm(500);
}

void LauncherSession::OpenTeam() {
    OpenDocument(u"Kestrava\\Team.html"_s, u"Team.html"_s);
}

void LauncherSession::OpenStory() {
    OpenDocument(u"Kestrava\\Story.html"_s, u"Story.html"_s);
}

void LauncherSession::OpenManual() {
    OpenDocument(u"Kestrava\\Manual.html"_s, u"Manual.html"_s);
}

void LauncherSession::OpenWebsite() {
    OpenDocument(m_settings.websiteAddress, u"Website"_s);
}

void LauncherSession::ShowAbout() {
    m_prompter.Beep();
    m_view->ShowAbout();
}

void LauncherSession::UseAlternateIntroduction() {
    m_state.introMap = QString::fromUtf16(kAlternateIntroMap);
}

void LauncherSession::ChooseMovie() {
    m_state.pending.Set(PendingAction::Movie);
    Arm(300);
}

void LauncherSession::CreateDesktopIcon() {
    CreateShortcut(true);
}

void LauncherSession::CreateShortcut(bool tellOutcome) {
    msLink link;
    QString error;
    const QString desktop = link.SpecialFolderPath(&error);
    // The lookup's and the write's own "Error" boxes show at every write, the start-up one too;
    // only the outcome ("Success" or "Failure") is told on request alone.
    if (desktop.isEmpty()) {
        // Without a desktop folder there is nowhere sensible to write the shortcut.
        m_prompter.Message(u"Error"_s, error, platform::PromptIcon::None,
                           platform::PromptOwner::None);
        return;
    }
    const platform::Result created = link.CreateShortcut(
        m_selfProgram, m_selfArguments, m_folder, desktop, QString::fromUtf16(kShortcutName));
    if (!created && !created.Message().isEmpty()) {
        // The save's error box stands on its own; a missing folder is told over the window.
        const bool saveFailed = created.Message().startsWith(u"IPersistFile"_s);
        m_prompter.Message(
            u"Error"_s, created.Message(), platform::PromptIcon::None,
            saveFailed ? platform::PromptOwner::None : platform::PromptOwner::MainWindow);
    }
    // The start-up call passes false, so the outcome box appears only for the menu's Desktop Icon
    // item.
    if (!tellOutcome) {
        return;
    }
    if (created) {
        m_prompter.Message(u"Success"_s,
                           u"A shortcut to 'Kestrava'\n has been created on your Desktop"_s,
                           platform::PromptIcon::Information);
        return;
    }
    m_prompter.Message(u"Failure"_s, u"Could not create a shortcut to 'Kestrava' on your desktop"_s,
                       platform::PromptIcon::Error);
}

void LauncherSession::ReloadSkin() {
    // A skin that fails to load is reported, and the launcher carries on.
    if (const platform::Result loaded = m_skins.LoadSkin(); !loaded) {
        m_prompter.Message(Title(), loaded.Message(), platform::PromptIcon::Error);
    }
}

}  // namespace launcher
