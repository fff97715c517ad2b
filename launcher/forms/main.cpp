#include "launcher/forms/main.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMetaObject>

#include "kestrava/game_build.h"
#include "kestrava/logo_swap.h"
#include "launcher/forms/about.h"
#include "launcher/forms/error.h"
#include "launcher/forms/first.h"
#include "launcher/forms/init.h"
#include "launcher/forms/main_look.h"
#include "launcher/forms/mapps.h"
#include "launcher/forms/movie.h"
#include "launcher/forms/skins.h"
#include "launcher/front/desktop_link.h"
#include "platform/clock.h"
#include "platform/program_folder.h"
#include "platform/prompter.h"
#include "platform/shell_start.h"
#include "platform/ui/screen_place.h"

namespace launcher {
namespace {

const QString kCaption = QStringLiteral(" Kestrava Beta 5.2 ");
const QString kTitle = QString::fromLatin1(kApplicationTitle);
constexpr int kEndDelayMs = 10000;

}  // namespace

TfrmMain::TfrmMain(QString launcherFolder, platform::Prompter& prompter, LauncherSettings settings,
                   std::unique_ptr<platform::Timer> timer1, QWidget* parent)
    : QMainWindow(parent),
      m_folder(std::move(launcherFolder)),
      m_prompter(prompter),
      m_settings(std::move(settings)),
      m_timer1(std::move(timer1)),
      m_configuration(m_folder, prompter, m_settings),
      m_skins(m_folder),
      m_selfProgram(QCoreApplication::applicationFilePath()) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(kCaption);
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    m_timer1->SetHandler([this] { Timer1Timer(); });

    BuildControls();
    SetHiddenLooks();
    BuildMenu();
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // The other forms are made at their first use and kept for the program's life (the map
    // chooser is made per use): the start draws only this window.
}

TfrmError& TfrmMain::ErrorForm() {
    if (m_frmError == nullptr) {
        m_frmError = new TfrmError(this);
    }
    return *m_frmError;
}

TfrmMovie& TfrmMain::MovieForm() {
    if (m_frmMovie == nullptr) {
        m_frmMovie = new TfrmMovie(
            m_folder, m_prompter, [this](const QString& fileName) { StartMovie(fileName); }, this);
    }
    return *m_frmMovie;
}

TfrmAbout& TfrmMain::AboutForm() {
    if (m_frmAbout == nullptr) {
        m_frmAbout =
            new TfrmAbout(m_settings.websiteAddress, m_settings.makersName, m_prompter, this);
    }
    return *m_frmAbout;
}

TfrmInit& TfrmMain::InitForm() {
    if (m_frmInit == nullptr) {
        m_frmInit = new TfrmInit(this);
    }
    return *m_frmInit;
}

TfrmFirst& TfrmMain::FirstForm() {
    if (m_frmFirst == nullptr) {
        m_frmFirst = new TfrmFirst(this);
    }
    return *m_frmFirst;
}

TfrmSkins& TfrmMain::SkinsForm() {
    if (m_frmSkins == nullptr) {
        m_frmSkins = new TfrmSkins(m_skins, m_prompter, this);
    }
    return *m_frmSkins;
}

TfrmMain::~TfrmMain() {
    // The forms hold references to members (the skin choice, the prompter): they go first,
    // and the timer may no longer call back into a window being taken apart.
    m_timer1->SetHandler({});
    delete m_frmSkins;
    delete m_frmMovie;
    delete m_frmAbout;
    delete m_frmError;
    delete m_frmInit;
    delete m_frmFirst;
}
void TfrmMain::SetSelfStart(QString program, QStringList arguments) {
    m_selfProgram = std::move(program);
    m_selfArguments = std::move(arguments);
}

void TfrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Returning from a modal form shows the window again; the start-up steps run only once.
    if (!m_startedUp) {
        m_startedUp = true;
        platform::CentreOnScreen(*this);
        // Once the window is really up: a message of the start-up steps then stands over it
        // (not alone on the desktop), and their file writes do not hold back its first picture.
        QMetaObject::invokeMethod(this, &TfrmMain::FormActivate, Qt::QueuedConnection);
    }
}

void TfrmMain::FormActivate() {
    CreateShortcut(false);
    m_state.userIniOption = m_configuration.PrepareUserConfiguration();
    ReloadSkin();
    m_timer1->SetEnabled(false);
    m_state.playMode = PlayMode::Single;
    SetLabelColour(m_labSingle, look::kSilver);
    ResetModeButtons();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    m_timer1->SetEnabled(false);
    kestrava::RestoreLogo(m_folder);
    QMainWindow::closeEvent(event);
}

void TfrmMain::Arm(int intervalMs) {
    ArmTimer(*m_timer1, intervalMs);
}

void TfrmMain::Timer1Timer() {
    m_timer1->SetEnabled(false);
    if (const std::optional<PendingAction> action = m_state.pending.TakeFirst()) {
        switch (*action) {
            case PendingAction::Exit:
                kestrava::RestoreLogo(m_folder);
                EndApplication();
                break;
            case PendingAction::Introduction: {
                const LaunchCommand intro =
                    ComposeIntroduction(m_state.introMap, m_state.userIniOption);
                LaunchRoutine(intro.program, intro.parameters);
                ResetModeButtons();
                break;
            }
            case PendingAction::Movie:
                MovieForm().exec();
                ResetModeButtons();
                break;
            case PendingAction::Document:
                OpenDocument(QStringLiteral("Kestrava\\") + Edit1().text(), Edit1().text());
                ResetModeButtons();
                break;
            case PendingAction::Servers:
                SetLabelColour(m_lblServers, look::kTeal);
                LaunchRoutine(QString::fromUtf16(kMonitorProgram), QString());
                ResetModeButtons();
                break;
            case PendingAction::Launch:
                LaunchRoutine(m_state.launchProgram, m_state.launchParameters);
                break;
            default:
                if (const std::optional<GameType> type = GameTypeOf(*action)) {
                    ChooseMap(*type);
                }
                break;
        }
    }
    HidePressedLooks();
}

void TfrmMain::HidePressedLooks() {
    for (GameType type :
         {GameType::AlienAttack, GameType::Deathmatch, GameType::Assault, GameType::Domination,
          GameType::CaptureTheFlag, GameType::Duel, GameType::TeamGame}) {
        m_typePressed[static_cast<std::size_t>(type)]->hide();
    }
    m_imageIn1->hide();
    m_labelModeIn->hide();
    m_labelModeOut->show();
}

void TfrmMain::ResetModeButtons() {
    m_labelModeIn->hide();
    m_labelModeOut->show();
    m_imageIn1->hide();
    for (PictureBox* pressed : m_typePressed) {
        pressed->hide();
    }
}

void TfrmMain::BackgroundReset() {
    using look::kSilver;
    using look::kTeal;
    for (QLabel* label : {m_lblGame, m_lblSkins, m_lblServers, m_labelExit}) {
        SetLabelColour(label, kTeal);
    }
    m_kesButton->hide();
    m_image2->hide();
    m_image3->show();
    for (QLabel* label : m_typeLabels) {
        SetLabelColour(label, kTeal);
    }
    for (QLabel* label : {m_labSingle, m_labListen, m_labDedicated}) {
        SetLabelColour(label, kSilver);
    }
}

bool TfrmMain::PassesFirstRunCheck() {
    if (m_configuration.FirstRunCheck()) {
        return true;
    }
    m_prompter.Beep();
    FirstForm().exec();
    return false;
}

void TfrmMain::GameTypeClick(GameType type) {
    m_typePressed[static_cast<std::size_t>(type)]->show();
    Arm(InfoOf(type).armMs);
    if (PassesFirstRunCheck()) {
        m_state.ChooseGameType(type);
    }
}

void TfrmMain::ModeSwitchClick() {
    m_labSingle->hide();
    m_labListen->hide();
    m_labDedicated->hide();
    m_state.playMode = NextPlayMode(m_state.playMode);
    QLabel* shown = m_state.playMode == PlayMode::Single   ? m_labSingle
                    : m_state.playMode == PlayMode::Listen ? m_labListen
                                                           : m_labDedicated;
    shown->show();
    SetLabelColour(shown, look::kAqua);
    m_imageIn1->show();
    m_labelModeOut->hide();
    m_labelModeIn->show();
    Arm(500);
}

void TfrmMain::IntroductionPictureClick() {
    m_kesButton->show();
    m_image2->hide();
    m_image3->hide();
    Arm(300);
    if (m_configuration.CreateProfile()) {
        ReloadSkin();
    }
    m_state.pending.Set(PendingAction::Introduction);
}

void TfrmMain::lblGameClick() {
    Arm(300);
    if (m_configuration.CreateProfile()) {
        ReloadSkin();
    }
    m_state.pending.Set(PendingAction::Introduction);
}

void TfrmMain::lblServersClick() {
    if (m_configuration.FirstRunCheck()) {
        Arm(300);
        m_state.pending.Set(PendingAction::Servers);
        return;
    }
    SetLabelColour(m_lblServers, look::kAqua);
    m_prompter.Beep();
    FirstForm().exec();
}

void TfrmMain::lblSkinsClick() {
    if (!PassesFirstRunCheck()) {
        return;
    }
    TfrmSkins& frmSkins = SkinsForm();
    frmSkins.SetSkinNumber(m_skins.Number());
    frmSkins.exec();
}

void TfrmMain::LabelExitClick() {
    m_imageExit->show();
    m_labelExit->hide();
    Arm(300);
    m_state.pending.Set(PendingAction::Exit);
}

void TfrmMain::ChooseMap(GameType type) {
    m_timer1->SetEnabled(false);
    const GameTypeInfo& info = InfoOf(type);
    {
        TfrmMapps chooser(
            m_folder, [this](const QString& mapName) { ComposeLaunch(mapName); }, this);
        chooser.Prepare(QString::fromUtf16(info.mapMask), m_state.defaultMap);
        chooser.exec();
    }
    ResetModeButtons();
}

void TfrmMain::ComposeLaunch(const QString& mapName) {
    m_state.userIniOption = m_configuration.PrepareUserConfiguration();
    m_state.skinOptions = m_skins.Options();
    m_state.ComposeLaunchFor(mapName);
    Arm(500);
}

void TfrmMain::LaunchRoutine(const QString& program, const QString& parameters) {
    const LaunchOutcome outcome = RunLaunchRoutine(m_folder, m_configuration, program, parameters,
                                                   [this] { InitForm().exec(); });
    switch (outcome.result) {
        case LaunchResult::ConfigurationFailed:
            m_prompter.Message(kTitle, QString::fromLatin1(kConfigWarningText));
            break;
        case LaunchResult::GameMissing:
        case LaunchResult::FileNotFound:
            MissingFileReport(outcome.program, outcome.place);
            break;
        case LaunchResult::StartFailed:
            m_prompter.Beep();
            m_prompter.Message(kTitle, outcome.program + QStringLiteral("\n\n") + outcome.reason,
                               platform::PromptIcon::Error);
            break;
        case LaunchResult::MonitorStarted:
            EndApplication();
            break;
        case LaunchResult::GameStarted:
            showMinimized();
            Arm(kEndDelayMs);
            m_state.pending.Set(PendingAction::Exit);
            break;
    }
}

void TfrmMain::MissingFileReport(const QString& name, const QString& detail) {
    TfrmError& frmError = ErrorForm();
    frmError.SetFileName(name, detail);
    m_prompter.Beep();
    frmError.exec();
}

void TfrmMain::OpenDocument(const QString& path, const QString& name) {
    const QString target =
        name == QStringLiteral("Website") ? path : platform::InFolder(m_folder, path);
    const platform::Result result = kestrava::OpenWithBuild(m_configuration.Build(), target);
    if (result.Code() == platform::kShellFileNotFound) {
        MissingFileReport(name);
    } else if (!result) {
        m_prompter.Beep();
        m_prompter.Message(kTitle, name + QStringLiteral("\n\n") + result.Message(),
                           platform::PromptIcon::Error);
    }
}

void TfrmMain::StartMovie(const QString& fileName) {
    Edit1().setText(fileName);
    m_state.pending.Set(PendingAction::Document);
    Arm(500);
}

void TfrmMain::TheTeam1Click() {
    OpenDocument(QStringLiteral("Kestrava\\Team.html"), QStringLiteral("Team.html"));
}

void TfrmMain::Story1Click() {
    OpenDocument(QStringLiteral("Kestrava\\Story.html"), QStringLiteral("Story.html"));
}

void TfrmMain::Manual2Click() {
    OpenDocument(QStringLiteral("Kestrava\\Manual.html"), QStringLiteral("Manual.html"));
}

void TfrmMain::Website1Click() {
    OpenDocument(m_settings.websiteAddress, QStringLiteral("Website"));
}

void TfrmMain::Launcher1Click() {
    m_prompter.Beep();
    AboutForm().exec();
}

void TfrmMain::AlternateIntroduction1Click() {
    m_state.introMap = QString::fromUtf16(kAlternateIntroMap);
}

void TfrmMain::Movie1Click() {
    m_state.pending.Set(PendingAction::Movie);
    Arm(300);
}

void TfrmMain::CreateDesktopIcon1Click() {
    CreateShortcut(true);
}

void TfrmMain::CreateShortcut(bool tellOutcome) {
    msLink link;
    QString error;
    const QString desktop = link.SpecialFolderPath(&error);
    if (desktop.isEmpty()) {
        // Without a desktop folder there is nowhere sensible to write the shortcut.
        if (tellOutcome) {
            m_prompter.Message(QStringLiteral("Error"), error, platform::PromptIcon::Error);
        }
        return;
    }
    const platform::Result created = link.CreateShortcut(
        m_selfProgram, m_selfArguments, m_folder, desktop, QString::fromUtf16(kShortcutName));
    if (!tellOutcome) {
        return;  // the start-up creation stays silent, so a lasting failure does not nag
    }
    if (created) {
        m_prompter.Message(
            QStringLiteral("Success"),
            QStringLiteral("A shortcut to 'Kestrava'\n has been created on your Desktop"),
            platform::PromptIcon::Information);
        return;
    }
    if (!created.Message().isEmpty()) {
        m_prompter.Message(QStringLiteral("Error"), created.Message(), platform::PromptIcon::Error);
    }
    m_prompter.Message(QStringLiteral("Failure"),
                       QStringLiteral("Could not create a shortcut to 'Kestrava' on your desktop"),
                       platform::PromptIcon::Error);
}

void TfrmMain::ReloadSkin() {
    if (const platform::Result loaded = m_skins.LoadSkin(); !loaded) {
        m_prompter.Message(kTitle, loaded.Message(), platform::PromptIcon::Error);
    }
}

void TfrmMain::EndApplication() {
    Q_EMIT EndRequested();
}

}  // namespace launcher
