// TfrmMain's controls: every picture and label at its place with its caption, hint, font and
// colour, the menu bar, and the mouse wiring of the hover looks and of the clicks, which go to
// the session.
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>

#include "launcher/forms/main.h"
#include "launcher/forms/main_look.h"
#include "platform/ui/start_warm_up.h"

namespace launcher {

namespace {

// One row of the game-type table: the object names, places, tooltip and caption of a type's
// button, its pressed look and its caption label. Buttons and pressed looks are always 40 by 17,
// so only their top-left corners are stored.
struct TypeControls {
    const char* button;
    QPoint buttonPlace;
    const char* hint;
    const char* pressed;
    QPoint pressedPlace;
    const char* label;
    QRect labelPlace;
    const char* caption;
};

// In GameType order.
const std::array<TypeControls, kGameTypeCount> kTypeControls{{
    {"Image13",
     {53, 192},
     "Play Alien Attack",
     "ImageIn9",
     {55, 192},
     "LabelBAT",
     {148, 191, 63, 13},
     " Alien Attack "},
    {"Image5",
     {53, 218},
     "Play a DeathMatch Game",
     "ImageIn6",
     {55, 218},
     "Label1",
     {145, 217, 68, 13},
     " Death Match "},
    {"Image7",
     {53, 243},
     "Play an Assault Game",
     "ImageIn5",
     {55, 243},
     "Label2",
     {157, 243, 40, 13},
     " Assault "},
    {"Image8",
     {53, 270},
     "Play a Domination Game",
     "ImageIn4",
     {55, 269},
     "Label3",
     {150, 268, 59, 13},
     " Domination "},
    {"Image6",
     {53, 296},
     "Play a CTF Game",
     "ImageIn3",
     {55, 296},
     "Label4",
     {139, 296, 84, 13},
     " Capture the Flag "},
    {"Image12",
     {53, 324},
     "Play a Team Game",
     "ImageIn0",
     {55, 323},
     "Label9",
     {148, 323, 64, 13},
     " Team Game "},
    {"Image9",
     {53, 349},
     "Play a Duel Game",
     "ImageIn2",
     {55, 349},
     "Label5",
     {150, 350, 62, 13},
     " Duel Game  "},
}};

// The box is a child of parent, which owns and deletes it under Qt's parent-child rule. With no
// picture it paints nothing until SetPicture or SetPictureOnFirstPaint gives it one.
PictureBox* MakePicture(QWidget* parent, const char* name, QRect place, QPixmap picture = {}) {
    auto* box = new PictureBox(parent, std::move(picture));
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(place);
    return box;
}

// The original faces are narrower than ours; a label keeps its place but grows to show its
// whole text (centred labels grow on both sides).
void FitWidth(QLabel* label) {
    // The width the text needs, plus two pixels. Example: a caption advancing 60 pixels in a
    // 58-wide label gives needed 62. The label grows by 4, and if it is centred its left edge
    // moves 2 to the left.
    const int needed = label->fontMetrics().horizontalAdvance(label->text()) + 2;
    const QRect place = label->geometry();
    if (needed <= place.width()) {
        return;
    }
    // An odd growth puts the extra pixel on the right, because the integer division rounds the
    // left shift down.
    const int left = (label->alignment() & Qt::AlignHCenter)
                         ? place.left() - (needed - place.width()) / 2
                         : place.left();
    label->setGeometry(left, place.top(), needed, place.height());
}

}  // namespace

// The client gets mouse tracking so moves over it arrive without a button held. Every builder
// parents its controls to m_client, so the client must exist first. The call order also sets
// stacking, since later-made siblings lie above earlier ones: the background made first stays at
// the bottom.
void TfrmMain::BuildControls() {
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("client"));
    m_client->setFixedSize(300, 415);
    m_client->setMouseTracking(true);
    setCentralWidget(m_client);
    BuildLaunchControls();
    BuildModeControls();
    BuildGameTypeControls();
    BuildExitControls();
}

// The background, the launch picture and the Game, Skins and Servers labels.
void TfrmMain::BuildLaunchControls() {
    using namespace look;
    QWidget* c = m_client;
    // The background spans the whole client and is made first, so every other control lies above
    // it.
    m_image1 = MakePicture(c, "Image1", {0, 0, 300, 415});
    // Painted on the start's second thread while the rest of the window is built.
    m_image1->SetPictureOnFirstPaint([background = platform::PaintAtStart([] {
                                          return MainBackground(QSize(300, 415));
                                      })] { return QPixmap::fromImage(background.get()); });
    // A move over the bare background resets the hover looks. The background has no click handler,
    // so clicks on it pass through.
    Wire(m_image1, [this] { BackgroundReset(); }, {});
    auto* image10 = MakePicture(c, "Image10", {116, 102, 70, 31});
    image10->setToolTip(QStringLiteral("Launch Kestrava"));

    // Image3 is the idle launch area and is given no picture here, so the dim title painted on the
    // background shows through it. Hovering it reveals Image2, which is made later and so lies
    // above it.
    m_image3 = MakePicture(c, "Image3", {40, 23, 225, 57});
    m_image3->setCursor(Qt::PointingHandCursor);
    Wire(
        m_image3, [this] { m_image2->show(); }, [this] { m_session.LaunchPictureClick(); });
    m_image2 = MakePicture(c, "Image2", {36, 27, 220, 53});
    m_image2->setToolTip(QStringLiteral("Launch Kestrava"));
    m_image2->setCursor(Qt::PointingHandCursor);
    m_image2->hide();
    // Once Image2 covers the idle area, it takes the launch clicks itself.
    Wire(m_image2, {}, [this] { m_session.LaunchPictureClick(); });
    // The pressed launch look is made last of the three, so when ShowLaunchPressed shows it, it
    // covers both the others.
    m_kesButton = MakePicture(c, "KesButton", {36, 26, 220, 53});
    m_kesButton->setCursor(Qt::PointingHandCursor);
    m_kesButton->hide();

    m_lblGame = MakeLabel(c, "lblGame", QStringLiteral(" Game "), {120, 105, 61, 24},
                          FixedCaption(VerdanaFont(12)), kTeal);
    m_lblGame->setAlignment(Qt::AlignCenter);
    m_lblGame->setToolTip(QStringLiteral("Launch Kestrava"));
    m_lblGame->setCursor(Qt::PointingHandCursor);
    Wire(
        m_lblGame,
        [this] {
            SetLabelColour(m_lblGame, kAqua);
            m_kesButton->hide();
            m_image2->show();
            HoverEntered(HoverLook::GameLabel);
        },
        [this] { m_session.GameLabelClick(); });
    m_lblSkins = MakeLabel(c, "lblSkins", QStringLiteral("    Skins    "), {188, 105, 64, 24},
                           FixedCaption(VerdanaFont(12)), kTeal);
    m_lblSkins->setAlignment(Qt::AlignCenter);
    m_lblSkins->setToolTip(QStringLiteral("Select a Skin"));
    m_lblSkins->setCursor(Qt::PointingHandCursor);
    // The Skins hover only lights its caption and does not notify the session.
    Wire(
        m_lblSkins, [this] { SetLabelColour(m_lblSkins, kAqua); },
        [this] { m_session.SkinsClick(); });
    m_lblServers = MakeLabel(c, "lblServers", QStringLiteral("  Servers   "), {48, 108, 61, 21},
                             FixedCaption(ArialFont(13)), kTeal);
    m_lblServers->setAlignment(Qt::AlignCenter);
    m_lblServers->setToolTip(QStringLiteral("Join a Server"));
    m_lblServers->setCursor(Qt::PointingHandCursor);
    // Servers uses the 13-pixel Arial face, unlike the 12-pixel Verdana of Game and Skins. Its
    // hover also only lights the caption.
    Wire(
        m_lblServers, [this] { SetLabelColour(m_lblServers, kAqua); },
        [this] { m_session.ServersClick(); });
}

// The mode switch and the three mode labels (Single Play in front).
void TfrmMain::BuildModeControls() {
    using namespace look;
    QWidget* c = m_client;
    // The mode switch picture has no arrow and no hover handler; its clicks go to the session, as
    // clicks on the Mode caption do.
    m_image11 =
        MakePicture(c, "Image11", {53, 165, 40, 17}, GameButton(QSize(40, 17), false, false));
    m_image11->setToolTip(QStringLiteral("Switch Game Modes"));
    m_image11->setCursor(Qt::PointingHandCursor);
    Wire(m_image11, {}, [this] { m_session.ModeSwitchClick(); });
    // A pressed look lies over its button and takes the clicks that land on it: a second click
    // while the button shows pressed does nothing.
    m_imageIn1 = MakePicture(c, "ImageIn1", {56, 165, 38, 17});
    m_imageIn1->hide();
    m_labelModeOut = MakeLabel(c, "LabelModeOut", QStringLiteral("Mode"), {61, 167, 27, 13},
                               FixedCaption(SansFont(11)), kTeal);
    m_labelModeOut->setToolTip(QStringLiteral("Switch Game Modes"));
    m_labelModeOut->setCursor(Qt::PointingHandCursor);
    Wire(
        m_labelModeOut,
        [this] {
            for (QLabel* label : {m_labSingle, m_labListen, m_labDedicated}) {
                SetLabelColour(label, kAqua);
            }
        },
        [this] { m_session.ModeSwitchClick(); });
    m_labelModeIn = MakeLabel(c, "LabelModeIn", QStringLiteral(" Mode "), {60, 168, 29, 13},
                              FixedCaption(SerifFont(9)), kAqua);
    m_labelModeIn->hide();
    // This hover is shared by the three mode labels. It shows the pressed switch and the inner
    // caption in place of the outer one, then notifies the session.
    const auto modeHover = [this] {
        m_imageIn1->show();
        m_labelModeOut->hide();
        m_labelModeIn->show();
        HoverEntered(HoverLook::ModeLabels);
    };
    // Creation order sets stacking here. Single, made last, covers Dedicated at the same rectangle
    // and Listen inside it.
    m_labDedicated = MakeLabel(c, "labDedicated", QStringLiteral("  Dedicated  "),
                               {148, 164, 58, 13}, FixedCaption(SansFont(11)), kSilver);
    m_labListen = MakeLabel(c, "labListen", QStringLiteral("  Listen  "), {156, 164, 42, 13},
                            FixedCaption(SansFont(11)), kSilver);
    m_labSingle = MakeLabel(c, "labSingle", QStringLiteral("  Single Play  "), {148, 164, 58, 13},
                            FixedCaption(SansFont(11)), kSilver);
    for (QLabel* label : {m_labDedicated, m_labListen, m_labSingle}) {
        label->setAlignment(Qt::AlignCenter);
        // The black filled background lets the front label hide the labels beneath it, whose texts
        // would otherwise show through.
        label->setAutoFillBackground(true);
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, Qt::black);
        label->setPalette(palette);
        // FitWidth reads the font, text and alignment, so it runs after all three are set. Because
        // these labels are centred, they grow on both sides.
        FitWidth(label);
        Wire(label, modeHover, {});
    }
}

// A picture, its pressed look and its caption for each game type.
void TfrmMain::BuildGameTypeControls() {
    using namespace look;
    QWidget* c = m_client;
    // The loop index is both the table row and the GameType value, so kTypeControls and the enum
    // must list the types in the same order.
    for (int i = 0; i < kGameTypeCount; ++i) {
        const TypeControls& row = kTypeControls[static_cast<std::size_t>(i)];
        const auto type = static_cast<GameType>(i);
        const auto index = static_cast<std::size_t>(i);
        PictureBox* button = MakePicture(c, row.button, QRect(row.buttonPlace, QSize(40, 17)),
                                         GameButton(QSize(40, 17), false));
        button->setToolTip(QString::fromLatin1(row.hint));
        button->setCursor(Qt::PointingHandCursor);
        // Each pressed look is made after its button, so it lies above it and sits 2 pixels to the
        // right. Rows 4 and 6 also sit one pixel higher.
        PictureBox* pressed = MakePicture(c, row.pressed, QRect(row.pressedPlace, QSize(40, 17)));
        pressed->hide();
        QLabel* label = MakeLabel(c, row.label, QString::fromLatin1(row.caption), row.labelPlace,
                                  FixedCaption(SansFont(11)), kTeal);
        // These labels keep QLabel's default left alignment, so FitWidth grows them only to the
        // right.
        FitWidth(label);
        m_typeButtons[index] = button;
        m_typePressed[index] = pressed;
        m_typeLabels[index] = label;
        // Only the duel picture's hover lights a timed look; the others just colour their label.
        // The caption only shows the pressed look: the picture alone takes the click.
        Wire(
            button,
            [this, label, type] {
                // The label pointer and the type are captured by value, so each row's handler
                // lights its own caption.
                SetLabelColour(label, kAqua);
                if (type == GameType::Duel) {
                    HoverEntered(HoverLook::DuelPicture);
                }
            },
            [this, type] { m_session.GameTypeClick(type); });
        Wire(label,
             [this, pressed] {
                 pressed->show();
                 HoverEntered(HoverLook::GameTypeCaption);
             },
             {});
    }
}

void TfrmMain::BuildExitControls() {
    using namespace look;
    QWidget* c = m_client;
    m_labelExit = MakeLabel(c, "LabelExit", QStringLiteral("       Exit  "), {196, 376, 61, 13},
                            FixedCaption(SerifFont(9)), kTeal);
    // Left alignment with leading spaces in the text sets where the word sits, and FitWidth grows
    // this label only to the right.
    m_labelExit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_labelExit->setToolTip(QStringLiteral("Quit Kestrava"));
    m_labelExit->setCursor(Qt::PointingHandCursor);
    FitWidth(m_labelExit);
    Wire(
        m_labelExit,
        [this] {
            SetLabelColour(m_labelExit, kAqua);
            HoverEntered(HoverLook::ExitLabel);
        },
        [this] { m_session.ExitClick(); });
    // The pressed exit picture is made after the caption, so it lies above it, slightly larger. It
    // stays hidden until ShowExitPressed.
    m_imageExit = MakePicture(c, "ImageExit", {195, 373, 66, 19});
    m_imageExit->hide();
}

// The pictures that start hidden (the lit and pressed looks) are drawn when first shown.
void TfrmMain::SetHiddenLooks() {
    using namespace look;
    // Each look is drawn only at its box's first paint. A hidden box never paints, so looks that
    // are never shown are never drawn.
    m_image2->SetPictureOnFirstPaint([] { return LaunchButton(QSize(220, 53), false); });
    m_kesButton->SetPictureOnFirstPaint([] { return LaunchButton(QSize(220, 53), true); });
    // The pressed mode switch is 38 wide, two less than the switch beneath it, and has no arrow,
    // like the switch.
    m_imageIn1->SetPictureOnFirstPaint([] { return GameButton(QSize(38, 17), true, false); });
    for (PictureBox* box : m_typePressed) {
        box->SetPictureOnFirstPaint([] { return GameButton(QSize(40, 17), true); });
    }
    m_imageExit->SetPictureOnFirstPaint([] { return ExitPressed(QSize(66, 19)); });
}

// The hidden field that carries the chosen movie's file name to the timer: made when a movie is
// first chosen, as nothing shows it.
QLineEdit& TfrmMain::Edit1() {
    if (m_edit1 == nullptr) {
        m_edit1 = new QLineEdit(m_client);
        m_edit1->setObjectName(QStringLiteral("Edit1"));
        // The field is given a place even though it stays hidden; only its text is used.
        m_edit1->setGeometry(87, 1, 121, 21);
        m_edit1->hide();
    }
    return *m_edit1;
}

void TfrmMain::BuildMenu() {
    QMenuBar* bar = menuBar();
    // handler is a pointer to a session member function, and each action's triggered signal calls
    // it on m_session. The menu is taken as a QWidget so the bar itself can hold actions, which
    // gives Manual, Website and Movie as top-level items without a submenu.
    const auto add = [this](QWidget* menu, const char* name, const QString& text,
                            void (LauncherSession::*handler)()) {
        // The action is parented to its menu or bar and is deleted with it.
        auto* action = new QAction(text, menu);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, [this, handler] { (m_session.*handler)(); });
        menu->addAction(action);
        return action;
    };
    // The ampersand marks the following letter as the keyboard mnemonic.
    QMenu* about = bar->addMenu(QStringLiteral(" &About "));
    about->setObjectName(QStringLiteral("About1"));
    add(about, "TheTeam1", QStringLiteral("The Team"), &LauncherSession::OpenTeam);
    add(about, "Story1", QStringLiteral("The Story"), &LauncherSession::OpenStory);
    add(about, "Launcher1", QStringLiteral("Launcher"), &LauncherSession::ShowAbout);
    QMenu* setup = bar->addMenu(QStringLiteral(" &Setup "));
    setup->setObjectName(QStringLiteral("Setup1"));
    add(setup, "CreateDesktopIcon1", QStringLiteral("Create Desktop Icon "),
        &LauncherSession::CreateDesktopIcon);
    add(setup, "AlternateIntroduction1", QStringLiteral("Alternate Introduction"),
        &LauncherSession::UseAlternateIntroduction);
    add(bar, "Manual2", QStringLiteral(" &Manual "), &LauncherSession::OpenManual);
    add(bar, "Website1", QStringLiteral(" &Website"), &LauncherSession::OpenWebsite);
    add(bar, "Movie1", QStringLiteral("M&ovie"), &LauncherSession::ChooseMovie);
}

// Each wired control reports moves without a button held and sends its events first to this
// window's eventFilter. Wiring the same control again replaces its handlers, because QHash::insert
// overwrites. An empty handler leaves that kind of event to the control.
void TfrmMain::Wire(QWidget* control, std::function<void()> onMove, std::function<void()> onClick) {
    control->setMouseTracking(true);
    control->installEventFilter(this);
    m_handlers.insert(control, Handlers{std::move(onMove), std::move(onClick)});
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    // Events of controls that were never wired go straight to the base filter.
    const auto found = m_handlers.constFind(watched);
    if (found == m_handlers.constEnd()) {
        return QMainWindow::eventFilter(watched, event);
    }
    // A move with a handler is consumed, and the handler runs on every move, not just on entry, so
    // hover handlers repeat while the pointer moves.
    if (event->type() == QEvent::MouseMove && found->onMove) {
        found->onMove();
        return true;
    }
    // A click is a left-button release inside an enabled control, so pressing and then dragging
    // off before release does nothing. Controls without a click handler keep their events.
    if (found->onClick && IsLeftClick(*static_cast<QWidget*>(watched), *event)) {
        // Copied: the handler may run a modal loop during which the table must stay valid.
        const std::function<void()> onClick = found->onClick;
        onClick();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}
}  // namespace launcher
