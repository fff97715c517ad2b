/*
 * Main window that owns the launcher session and serves as its view. The session is built in the
 * member initialiser and is given this window before any control exists. The constructor then
 * builds the controls, the deferred looks and the menu, and fixes the window's size. The secondary
 * forms are made on first use by the ...Form accessors and live until the destructor. The map
 * chooser is the exception: it is a stack dialog made for each call. Each view method either
 * toggles pictures and label colours or runs a modal form and returns its answer, and the
 * session's start-up is queued from the first show event.
 */
#include "launcher/forms/main.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMetaObject>
#include <utility>

#include "launcher/forms/about.h"
#include "launcher/forms/error.h"
#include "launcher/forms/first.h"
#include "launcher/forms/init.h"
#include "launcher/forms/main_look.h"
#include "launcher/forms/mapps.h"
#include "launcher/forms/movie.h"
#include "launcher/forms/skins.h"
#include "platform/ui/screen_place.h"

namespace launcher {

TfrmMain::TfrmMain(QString launcherFolder, platform::Prompter& prompter, LauncherSettings settings,
                   std::unique_ptr<platform::Timer> timer1, QWidget* parent)
    : QMainWindow(parent),
      m_session(std::move(launcherFolder), prompter, std::move(settings), std::move(timer1)) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral(" Kestrava Beta 5.2 "));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The session gets this window as its view before BuildControls wires any handler, so every
    // show request the session makes later reaches this object.
    m_session.SetView(this);

    BuildControls();
    SetHiddenLooks();
    BuildMenu();
    // With SetFixedSize the window takes its layout's size hint, the fixed 300 by 415 client plus
    // the menu bar, and cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // The other forms are made at their first use and kept for the program's life (the map
    // chooser is made per use): the start draws only this window.
}

TfrmMain::~TfrmMain() {
    // The forms hold references into the session (the skin choice, the prompter): they go
    // first.
    delete m_frmSkins;
    delete m_frmMovie;
    delete m_frmAbout;
    delete m_frmError;
    delete m_frmInit;
    delete m_frmFirst;
}

void TfrmMain::SetSelfStart(QString program, QStringList arguments) {
    m_session.SetSelfStart(std::move(program), std::move(arguments));
}

// The form is made on the first missing-file report, with this window as parent. Later reports
// reuse the same form, and ShowMissingFile replaces its name and detail each time.
TfrmError& TfrmMain::ErrorForm() {
    if (m_frmError == nullptr) {
        m_frmError = new TfrmError(this);
    }
    return *m_frmError;
}

TfrmMovie& TfrmMain::MovieForm() {
    if (m_frmMovie == nullptr) {
        // The movie form reports a chosen file only through this callback, which stores it in
        // m_chosenMovie. ChooseMovie reads and clears that value after the modal run.
        m_frmMovie = new TfrmMovie(
            m_session.LauncherFolder(), m_session.Prompter(),
            [this](const QString& fileName) { m_chosenMovie = fileName; }, this);
    }
    return *m_frmMovie;
}

TfrmAbout& TfrmMain::AboutForm() {
    if (m_frmAbout == nullptr) {
        m_frmAbout = new TfrmAbout(m_session.Settings().websiteAddress,
                                   m_session.Settings().makersName, m_session.Prompter(), this);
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
        // The skins form is given references to the session's skins and prompter. This is why the
        // destructor deletes it before the session member goes.
        m_frmSkins = new TfrmSkins(m_session.Skins(), m_session.Prompter(), this);
    }
    return *m_frmSkins;
}

void TfrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Returning from a modal form shows the window again; the start-up steps run only once.
    if (!m_startedUp) {
        // The flag is set before the start-up is queued. A later show, such as the one after a
        // modal form closes, therefore neither recentres the window nor queues a second start-up.
        m_startedUp = true;
        platform::CentreOnScreen(*this);
        // Once the window is really up: a message of the start-up steps then stands over it
        // (not alone on the desktop), and their file writes do not hold back its first picture.
        QMetaObject::invokeMethod(
            this, [this] { m_session.StartUp(); }, Qt::QueuedConnection);
    }
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    // The session closes before the base handler accepts the event, so its shutdown runs while
    // this window and its forms still exist.
    m_session.Close();
    QMainWindow::closeEvent(event);
}

// ---- what the session shows

void TfrmMain::ShowGameTypePressed(GameType type) {
    // The GameType value indexes the array directly, so it must lie between 0 and kGameTypeCount -
    // 1. BuildGameTypeControls fills the array in that order.
    m_typePressed[static_cast<std::size_t>(type)]->show();
}

void TfrmMain::ShowLaunchPressed() {
    // The pressed launch look replaces both the lit picture and the idle one, and is made above
    // them, so it covers them.
    m_kesButton->show();
    m_image2->hide();
    m_image3->hide();
}

void TfrmMain::ShowExitPressed() {
    // The pressed exit picture takes the place of the exit caption until BackgroundReset shows the
    // caption again.
    m_imageExit->show();
    m_labelExit->hide();
}

void TfrmMain::ShowPlayMode(PlayMode mode) {
    // All three labels are hidden first because Single and Dedicated share one rectangle and
    // Listen lies inside it, so only one may show. Any mode other than Single or Listen shows
    // Dedicated.
    m_labSingle->hide();
    m_labListen->hide();
    m_labDedicated->hide();
    QLabel* shown = mode == PlayMode::Single   ? m_labSingle
                    : mode == PlayMode::Listen ? m_labListen
                                               : m_labDedicated;
    shown->show();
    SetLabelColour(shown, look::kAqua);
    // The mode switch is also shown pressed, the same look the mode labels' hover gives.
    m_imageIn1->show();
    m_labelModeOut->hide();
    m_labelModeIn->show();
}

void TfrmMain::ShowModesAtRest() {
    // Only the Single label returns to silver; the Listen and Dedicated colours stay as they are.
    SetLabelColour(m_labSingle, look::kSilver);
}

void TfrmMain::ResetModeButtons() {
    m_labelModeIn->hide();
    m_labelModeOut->show();
    m_imageIn1->hide();
    for (PictureBox* pressed : m_typePressed) {
        pressed->hide();
    }
}

void TfrmMain::SetServersLit(bool lit) {
    // Lit is aqua and unlit teal, the same teal BackgroundReset gives every top label.
    SetLabelColour(m_lblServers, lit ? look::kAqua : look::kTeal);
}

void TfrmMain::ShowMovieFile(const QString& fileName) {
    // The name goes into the hidden field, which Edit1 creates on its first use.
    Edit1().setText(fileName);
}

std::optional<QString> TfrmMain::ChooseMap(const QString& mask, const QString& defaultMap) {
    // chosen stays empty unless the chooser's callback fires, so closing the chooser without a
    // choice returns nullopt. The chooser lives on this stack frame, so its reference to chosen
    // never outlives the call.
    std::optional<QString> chosen;
    TfrmMapps chooser(
        m_session.LauncherFolder(), [&chosen](const QString& mapName) { chosen = mapName; }, this);
    chooser.Prepare(mask, defaultMap);
    chooser.exec();
    return chosen;
}

std::optional<QString> TfrmMain::ChooseMovie() {
    // The answer is cleared before the run so an earlier choice is not returned when the form
    // closes without one. The exchange then returns the answer and empties the field again.
    m_chosenMovie.reset();
    MovieForm().exec();
    return std::exchange(m_chosenMovie, std::nullopt);
}

void TfrmMain::ChooseSkin(int skinNumber) {
    TfrmSkins& frmSkins = SkinsForm();
    // The number is set before exec, so the form opens showing the current skin.
    frmSkins.SetSkinNumber(skinNumber);
    frmSkins.exec();
}

void TfrmMain::ShowAbout() {
    AboutForm().exec();
}

void TfrmMain::ShowInitialising() {
    InitForm().exec();
}

void TfrmMain::ShowFirstRun() {
    FirstForm().exec();
}

void TfrmMain::ShowMissingFile(const QString& name, const QString& detail) {
    TfrmError& frmError = ErrorForm();
    frmError.SetFileName(name, detail);
    frmError.exec();
}

void TfrmMain::Minimise() {
    showMinimized();
}

void TfrmMain::End() {
    // The signal only reports the request; whatever is connected to EndRequested decides how the
    // program ends.
    Q_EMIT EndRequested();
}

// Sets the four top and exit captions and every game-type caption to teal and the mode labels to
// silver. It shows only the idle launch picture. It does not hide the pressed game-type looks or
// the pressed mode switch; ResetModeButtons does that.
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

}  // namespace launcher
