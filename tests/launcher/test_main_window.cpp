// Halcyra's main window driven through its real widgets: introduction, game types, first run,
// Servers, documents and movies, hover looks. Started programs are recording scripts in a
// temporary game folder; Timer1 is a manual timer the test fires.

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "fakes/manual_timer.h"
#include "launcher/config/configuration.h"
#include "launcher/config/profile.h"
#include "launcher/forms/error.h"
#include "launcher/forms/main.h"
#include "launcher/forms/movie.h"
#include "platform/ini_file.h"
#include "tests/support/game_folder.h"
#include "tests/support/private_desktop.h"
#include "tests/support/recording_program.h"
#include "tests/support/recording_prompter.h"

using launcher::LabelColour;
using launcher::PendingAction;
using launcher::TfrmMain;

namespace {

// The colours the label tests expect: teal for resting game-type and menu labels, aqua for a lit
// label, and silver for the resting mode labels (see backgroundReset).
const QColor kTeal(0, 128, 128);
const QColor kAqua(0, 255, 255);
const QColor kSilver(192, 192, 192);

// Written as UnrealTournament.ini by init() so every test starts with a game config;
// introductionWithoutGameIniStartsNothing deletes it to reach the not-found path. Lines end in
// CRLF like the other ini text the tests write.
const QByteArray kGameIni =
    "[Engine.Engine]\r\nGameRenderDevice=OpenGLDrv.OpenGLRenderDevice\r\n"
    "[Engine.GameEngine]\r\nPaths=../System/*.u\r\n"
    "[WinDrv.WindowsClient]\r\nWindowedViewportX=800\r\n";

// Answers every modal form that opens while a flow runs: records its name (and, for the error
// form, the file it names), then runs the scripted action for it or closes it.
class ModalDriver : public QObject {
public:
    // Names of the modal forms in the order each became active. The movie chooser is always
    // recorded as "frmMovie", whatever its objectName.
    QStringList seen;
    // Filled only for error forms, so its entries line up with errorDetails, not with seen.
    QStringList errorNames;
    QStringList errorDetails;
    // Holds one entry per entry in seen, at the same index; formsOpenWhereTheyBelong pairs them
    // that way.
    QList<QPoint> centres;  // where each form stood, its frame's centre
    // Runs while the chooser is still open and modal. If the handler closes it, Tick skips its own
    // reject.
    std::function<void(QDialog*)> onMapChooser;
    std::function<void(QDialog*)> onMovieChooser;

    // Polls every 10 ms. A modal form runs its own event loop, and that loop still delivers this
    // timer's ticks, so the driver reaches forms the flow opens and waits on. A test must
    // construct the driver before the step that opens the first form.
    ModalDriver() {
        m_tick.setInterval(10);
        connect(&m_tick, &QTimer::timeout, this, [this] { Tick(); });
        m_tick.start();
    }

private:
    // Looks only at the active modal widget. m_handling stops a nested tick, run while a handler
    // or reject spins events, from handling the same form twice. A different form opened from
    // inside a handler is still handled. m_handling is cleared afterwards, so a form shown again
    // later is recorded again.
    void Tick() {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || dialog == m_handling) {
            return;
        }
        m_handling = dialog;
        // The movie chooser is known by its class, the others by their form names.
        const bool isMovieChooser = dynamic_cast<launcher::TfrmMovie*>(dialog) != nullptr;
        seen.append(isMovieChooser ? QString("frmMovie") : dialog->objectName());
        centres.append(dialog->frameGeometry().center());
        if (auto* error = dynamic_cast<launcher::TfrmError*>(dialog)) {
            errorNames.append(error->FileName());
            errorDetails.append(error->Detail());
        }
        if (dialog->objectName() == "frmMapps" && onMapChooser) {
            onMapChooser(dialog);
        } else if (isMovieChooser && onMovieChooser) {
            onMovieChooser(dialog);
        }
        // A form the handler already closed is left alone. Otherwise rejecting it ends its modal
        // loop so the flow can go on.
        if (dialog->isVisible()) {
            dialog->reject();
        }
        m_handling = nullptr;
    }

    QTimer m_tick;
    QDialog* m_handling = nullptr;
};

// Sends one synthetic move straight to the widget at its centre, for example (50, 20) for a 100x40
// widget. No real cursor moves and no enter event is sent, so hover handlers run synchronously
// inside sendEvent.
void MoveOver(QWidget* widget) {
    const QPointF local(widget->width() / 2.0, widget->height() / 2.0);
    QMouseEvent move(QEvent::MouseMove, local, widget->mapToGlobal(local), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// A missing child fails through QVERIFY2, which returns only from this helper. The test is marked
// failed, but its caller carries on.
void ClickChild(QDialog* dialog, const char* name) {
    auto* child = dialog->findChild<QWidget*>(name);
    QVERIFY2(child != nullptr, name);
    QTest::mouseClick(child, Qt::LeftButton);
}

// A map chooser handler: lists the chooser's rows into *listed and closes it with nothing
// selected, which takes the default map.
std::function<void(QDialog*)> ListMapsTakingDefault(QStringList* listed) {
    // Captures the pointer, so *listed must outlive the driver that holds the handler. Rows are
    // appended in the list widget's order, before the chooser is closed.
    return [listed](QDialog* chooser) {
        auto* list = chooser->findChild<QListWidget*>("FileListBox1");
        for (int i = 0; i < list->count(); ++i) {
            listed->append(list->item(i)->text());
        }
        ClickChild(chooser, "Image4");
    };
}

}  // namespace

// Keeps one private desktop for the whole run. Before each test it builds a fresh game folder and
// prompter, and each test creates its window through MakeWindow.
class TestMainWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void freshFolderIntroductionCreatesFilesAndStarts();
    void introductionWithoutGameIniStartsNothing();
    void missingGameProgramIsReported_data();
    void missingGameProgramIsReported();
    void failedStartIsReportedAndLauncherStays();
    void firstRunGate_data();
    void firstRunGate();
    void twoGameTypesInOnePeriod();
    void gameStartCommandLine_data();
    void gameStartCommandLine();
    void everyGameTypeInEveryMode_data();
    void everyGameTypeInEveryMode();
    void serversStartsMonitorAndEnds();
    void missingMonitorIsReported();
    void documents_data();
    void documents();
    void movieStartsAfterChooserClosed();
    void alternateIntroduction();
    void hoverLooks();
    void hiddenLooksAreDrawnOnceShown();
    void backgroundReset();
    void startUpRunsOnceAndWritesShortcutSilently();
    void desktopIconMenuReportsSuccess();
    void desktopIconMenuReportsFailureWithReason();
    void onlyActingControlsTakeClicks();
    void formsOpenWhereTheyBelong();
    void windowControls_data();
    void windowControls();

private:
    // Created once in initTestCase and kept across all tests, so the shortcut location and the
    // opener stay fixed.
    std::unique_ptr<testsupport::PrivateDesktop> m_desktop;
    // Path of the recording desktop opener. init() deletes the file next to it whose name ends in
    // ".runs", so each test sees only its own opens.
    QString m_opener;
    std::unique_ptr<testsupport::GameFolder> m_game;
    testsupport::RecordingPrompter m_prompter;
    // Borrowed from the window, which owns the timer after MakeWindow moves it in. It is only
    // usable while m_window lives.
    testsupport::ManualTimer* m_timer = nullptr;
    // Reset before m_game in cleanup(), so the window never outlives the folder it was given.
    std::unique_ptr<TfrmMain> m_window;

    void MakeWindow();
    // Aborts the whole run with qFatal when the name is missing. Trigger, by contrast, fails only
    // the current test.
    QWidget* Control(const char* name) const;
    QLabel* Label(const char* name) const { return qobject_cast<QLabel*>(Control(name)); }
    void Click(const char* name) { QTest::mouseClick(Control(name), Qt::LeftButton); }
    void Trigger(const char* action);
    // Appends the name directly to the folder's System() path.
    QString SystemPath(const char* name) const { return m_game->System() + name; }
    // Writes a profile that passes the first-run gate. Tests call it before MakeWindow when the
    // window's start-up or first click must see it.
    void WriteValidProfile() { QVERIFY(launcher::CreateProfile(m_game->System())); }
};

void TestMainWindow::initTestCase() {
    // The start-up steps write a desktop shortcut: keep it in a private home, and give the
    // desktop opener a recording stand-in.
    m_desktop = std::make_unique<testsupport::PrivateDesktop>();
    // A failure here makes QtTest skip every test, since none can run without the private desktop.
    QVERIFY(m_desktop->IsValid());
    m_opener = m_desktop->Opener();
}

void TestMainWindow::init() {
    m_game = std::make_unique<testsupport::GameFolder>();
    // Drops the beeps and boxes recorded by the previous test.
    m_prompter = testsupport::RecordingPrompter();
    QFile::remove(m_opener + ".runs");
    for (const char* program : {"UnrealTournament.exe", "UCC.exe", "Vantor"}) {
        testsupport::WriteRecordingProgram(SystemPath(program));
    }
    QVERIFY(m_game->Write("UnrealTournament.ini", kGameIni));
    QVERIFY(m_game->Write("..\\Help\\Logo.bmp", "game logo"));
    QVERIFY(m_game->Write("..\\KV_Help\\Togo.bmp", "mod logo"));
    for (const char* map : {"ZRDM-CrellSpire.unr", "ZRDM-Example.unr", "ZRDL-Duskhallow.unr"}) {
        QVERIFY(m_game->Write(QString("..\\KV_Maps\\") + map, "map"));
    }
}

// Window first, then folder, so nothing the window holds points into a deleted folder.
void TestMainWindow::cleanup() {
    m_window.reset();
    m_game.reset();
}

// Builds a new timer for each window and keeps a raw pointer before ownership moves into TfrmMain.
void TestMainWindow::MakeWindow() {
    auto timer = std::make_unique<testsupport::ManualTimer>();
    m_timer = timer.get();
    launcher::LauncherSettings settings{"admin", "abcde", "https://kestrava.example/news",
                                        "The Kestrava Team", kestrava::kDefaultMasterServers};
    // Every file a test wrote before this call is in place when the window's start-up steps run.
    m_window = std::make_unique<TfrmMain>(m_game->System(), m_prompter, settings, std::move(timer));
    m_window->show();
    QCoreApplication::processEvents();  // the start-up steps follow the first show
}

// findChild searches recursively, so any named widget under the window is reached.
QWidget* TestMainWindow::Control(const char* name) const {
    auto* control = m_window->findChild<QWidget*>(name);
    if (control == nullptr) {
        qFatal("no control %s", name);
    }
    return control;
}

// Actions are found by objectName and triggered directly, without opening any menu.
void TestMainWindow::Trigger(const char* action) {
    auto* found = m_window->findChild<QAction*>(action);
    QVERIFY2(found != nullptr, action);
    found->trigger();
}

// No profile and no Halcyra ini files exist, so the introduction has to create them.
void TestMainWindow::freshFolderIntroductionCreatesFilesAndStarts() {
    MakeWindow();
    QSignalSpy ended(m_window.get(), &TfrmMain::EndRequested);
    Click("lblGame");
    // The click itself writes the profile and arms a 300 ms timer; the game starts only at the
    // firing.
    QVERIFY(m_game->Exists("Halcyra.1st"));
    QCOMPARE(m_timer->Interval(), 300);
    QVERIFY(m_timer->IsEnabled());

    // The driver is created after the click and before Fire, because the init form opens only at
    // the firing.
    ModalDriver driver;
    m_timer->Fire();
    QVERIFY(m_game->Exists("Halcyra.ini"));
    QVERIFY(m_game->Exists("HalcyraCfg.ini"));
    QCOMPARE(m_prompter.beeps, 1);
    QCOMPARE(driver.seen, QStringList{"frmInit"});
    QVERIFY(m_prompter.shown.isEmpty());
    // The recording program runs asynchronously, so the test waits until it has written one run
    // record.
    QVERIFY(testsupport::WaitForRuns(SystemPath("UnrealTournament.exe"), 1));
    QCOMPARE(testsupport::RecordedRuns(SystemPath("UnrealTournament.exe")).first(),
             QStringList({"ZRI-KestravaCityIntro?Game=Halcyra.ZR_LadderTransition",
                          "-ini=Halcyra.ini", "Log=Halcyra.log"}));
    // While the game runs, the mod logo stands in the game logo's place.
    QCOMPARE(m_game->Read("../Help/Logo.bmp"), QByteArray("mod logo"));

    // Minimised, and ten seconds later the logo comes back and the launcher ends.
    QVERIFY(m_window->windowState() & Qt::WindowMinimized);
    QCOMPARE(m_timer->Interval(), 10000);
    QVERIFY(m_window->State().pending.IsSet(PendingAction::Exit));
    m_timer->Fire();
    QCOMPARE(ended.count(), 1);
    QCOMPARE(m_game->Read("../Help/Logo.bmp"), QByteArray("game logo"));
    // After the 10 s firing the game logo is back and no backup file is left behind.
    QVERIFY(!m_game->Exists("../Help/Logo.bup"));
}

// Image3 starts the introduction just as lblGame does. With the game config missing, two prompts
// appear, no form opens, nothing is created or started, and the timer stays off.
void TestMainWindow::introductionWithoutGameIniStartsNothing() {
    QFile::remove(SystemPath("UnrealTournament.ini"));
    MakeWindow();
    QSignalSpy ended(m_window.get(), &TfrmMain::EndRequested);
    Click("Image3");
    ModalDriver driver;
    m_timer->Fire();
    QCOMPARE(m_prompter.Texts(),
             QStringList({"UnrealTournament.ini\n\nFile not Found!\n",
                          "Warning!!\nOne or more of your Config files\nare corrupted. - Cannot "
                          "continue!"}));
    QCOMPARE(m_prompter.shown.last().caption, QString("Halcyra"));
    QVERIFY(driver.seen.isEmpty());
    QVERIFY(!m_game->Exists("Halcyra.ini"));
    QVERIFY(!m_game->Exists("HalcyraCfg.ini"));
    QVERIFY(testsupport::RecordedRuns(SystemPath("UnrealTournament.exe")).isEmpty());
    QVERIFY(!m_timer->IsEnabled());
    QCOMPARE(ended.count(), 0);
}

// The report names the one program the detected build starts, and where it was looked for on
// the line under it.
void TestMainWindow::missingGameProgramIsReported_data() {
    QTest::addColumn<QByteArray>("settings");  // HalcyraLauncher.ini, "" for none
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("detail");
    // The default row writes no settings file and expects the Windows program name.
    QTest::newRow("windows build") << QByteArray() << "UnrealTournament.exe"
                                   << "in System/";
    QTest::newRow("native build with none of its programs")
        << QByteArray("[Launcher]\r\nGameBuild=Native\r\n") << "ut-bin-amd64"
        << "in System64/";
    QTest::newRow("program named by a setting")
        << QByteArray("[Launcher]\r\nGameProgram=/nonexistent/folder/ut-bin\r\n") << "ut-bin"
        << "set as GameProgram";
}

// The game program is deleted, so each row's settings alone decide which name the report carries.
void TestMainWindow::missingGameProgramIsReported() {
    QFETCH(QByteArray, settings);
    QFETCH(QString, name);
    QFETCH(QString, detail);
    QFile::remove(SystemPath("UnrealTournament.exe"));
    if (!settings.isEmpty()) {
        QVERIFY(m_game->Write("HalcyraLauncher.ini", settings));
    }
    MakeWindow();
    Click("lblGame");
    ModalDriver driver;
    m_timer->Fire();
    // The init form still opens before the error form.
    QCOMPARE(driver.seen, QStringList({"frmInit", "frmError"}));
    QCOMPARE(driver.errorNames, QStringList{name});
    QCOMPARE(driver.errorDetails, QStringList{detail});
    // A failed start leaves the game logo in place and leaves no backup.
    QCOMPARE(m_game->Read("../Help/Logo.bmp"), QByteArray("game logo"));
    QVERIFY(!m_game->Exists("../Help/Logo.bup"));
    QVERIFY(!m_timer->IsEnabled());
}

// The script names an interpreter that does not exist, so the file is present and executable but
// starting it fails.
void TestMainWindow::failedStartIsReportedAndLauncherStays() {
    // A game program that exists but cannot be run is not taken for a started game.
    QVERIFY(m_game->Write("UnrealTournament.exe", "#!/nonexistent/interpreter\n"));
    QVERIFY(QFile::setPermissions(SystemPath("UnrealTournament.exe"), QFileDevice::ReadOwner |
                                                                          QFileDevice::WriteOwner |
                                                                          QFileDevice::ExeOwner));
    QVERIFY(m_game->Write("Halcyra.ini", "[x]\r\n"));
    QVERIFY(m_game->Write("HalcyraCfg.ini", "[x]\r\n"));
    MakeWindow();
    QSignalSpy ended(m_window.get(), &TfrmMain::EndRequested);
    Click("lblGame");
    ModalDriver driver;
    m_timer->Fire();
    // Only one box appears, with the error icon, and its text begins with the program name and a
    // blank line. The window is not minimised, nothing stays pending, and no end is requested.
    QCOMPARE(m_prompter.shown.size(), 1);
    QVERIFY(m_prompter.shown.first().text.startsWith("UnrealTournament.exe\n\n"));
    QCOMPARE(m_prompter.shown.first().icon, platform::PromptIcon::Error);
    QVERIFY(!(m_window->windowState() & Qt::WindowMinimized));
    QVERIFY(!m_timer->IsEnabled());
    QVERIFY(!m_window->State().pending.Any());
    QCOMPARE(ended.count(), 0);
}

// The "wrong case" and "outdated" rows share one profile and differ only in the control clicked.
void TestMainWindow::firstRunGate_data() {
    QTest::addColumn<QByteArray>("profile");  // "" = none
    QTest::addColumn<QString>("control");
    const QByteArray outdated = "[Halcyra.KestravaBeta52]\r\nFirstrun=beta52\r\n";
    QTest::newRow("no profile, death match picture") << QByteArray() << "Image5";
    QTest::newRow("marker in the wrong case, duel picture") << outdated << "Image9";
    QTest::newRow("profile without its section, Servers")
        << QByteArray("[Other]\r\nFirstrun=Beta52\r\n") << "lblServers";
    QTest::newRow("outdated profile, Skins") << outdated << "lblSkins";
}

// A profile that fails the gate is deleted when the first-start form opens, and no action is left
// pending.
void TestMainWindow::firstRunGate() {
    QFETCH(QByteArray, profile);
    QFETCH(QString, control);
    if (!profile.isEmpty()) {
        QVERIFY(m_game->Write("Halcyra.1st", profile));
    }
    MakeWindow();
    // The driver exists before the click here because the first-start form opens inside the click,
    // not at a timer firing.
    ModalDriver driver;
    Click(control.toLatin1().constData());
    QCOMPARE(m_prompter.beeps, 1);
    QCOMPARE(driver.seen, QStringList{"frmFirst"});
    QVERIFY(!m_game->Exists("Halcyra.1st"));
    QVERIFY(!m_window->State().pending.Any());

    // The armed firing opens no chooser; a second click shows the first-start form again.
    m_timer->Fire();
    QCOMPARE(driver.seen, QStringList{"frmFirst"});
    Click(control.toLatin1().constData());
    QCOMPARE(driver.seen, QStringList({"frmFirst", "frmFirst"}));
}

// User.ini exists, so the dedicated command line can be checked against it.
void TestMainWindow::twoGameTypesInOnePeriod() {
    WriteValidProfile();
    QVERIFY(m_game->Write("User.ini", "[Engine.PlayerPawn]\r\nWeaponPriority[0]=x\r\n"));
    MakeWindow();
    // Clicks go straight to Image11, so the pressed look the first click shows does not take the
    // second. The mode steps twice, from single play through listen to dedicated.
    Click("Image11");  // Listen
    Click("Image11");  // Dedicated
    QVERIFY(Control("labDedicated")->isVisible());
    QVERIFY(!Control("labSingle")->isVisible());
    QCOMPARE(LabelColour(Label("labDedicated")), kAqua);

    Click("Image9");  // Duel
    Click("Image5");  // Death match: served first at the firing
    // The interval is the death match's 300 ms, even though the duel was clicked first.
    QCOMPARE(m_timer->Interval(), 300);
    QStringList listed;
    ModalDriver driver;
    driver.onMapChooser = ListMapsTakingDefault(&listed);
    m_timer->Fire();
    QCOMPARE(driver.seen, QStringList{"frmMapps"});
    // Only the two ZRDM maps are listed; ZRDL-Duskhallow.unr is left out.
    QCOMPARE(listed, QStringList({"ZRDM-CrellSpire.unr", "ZRDM-Example.unr"}));
    QVERIFY(!Control("ImageIn6")->isVisible());

    // The chooser armed the launch; the duel waits behind it. Nothing started yet.
    QVERIFY(m_timer->IsEnabled());
    // After the map choice the timer is re-armed at 500 ms for the launch.
    QCOMPARE(m_timer->Interval(), 500);
    QVERIFY(m_window->State().pending.IsSet(PendingAction::Launch));
    QVERIFY(m_window->State().pending.IsSet(PendingAction::Duel));
    QVERIFY(testsupport::RecordedRuns(SystemPath("UCC.exe")).isEmpty());

    m_timer->Fire();
    QVERIFY(testsupport::WaitForRuns(SystemPath("UCC.exe"), 1));
    // A dedicated start runs UCC with "server", the map name without ".unr" plus the game option,
    // and HalcyraCfg.ini as the user ini.
    QCOMPARE(testsupport::RecordedRuns(SystemPath("UCC.exe")).first(),
             QStringList({"server", "ZRDM-CrellSpire?Game=Halcyra.ZRDMGame",
                          "UserIni=HalcyraCfg.ini", "ini=Halcyra.ini", "Log=Halcyra.log"}));
    // The init form opens at the launch firing, after the chooser.
    QCOMPARE(driver.seen, QStringList({"frmMapps", "frmInit"}));
    // The duel stays pending after the death match has started.
    QVERIFY(m_window->State().pending.IsSet(PendingAction::Duel));
}

void TestMainWindow::gameStartCommandLine_data() {
    QTest::addColumn<QString>("userFile");  // "User.ini", "KVUser.ini" or "" for neither
    QTest::addColumn<int>("modeClicks");
    QTest::addColumn<QStringList>("arguments");
    // Expected suffix for a profile whose NumSkin is 2; the test copies it as it stands.
    const QString skin2 =
        "?Class=Halcyra.KVM1?Skin=KVM1Skins.Hesk?Face=KVM1Skins.Tessik?Voice=Halcyra.VoxMale1";
    // When only User.ini exists, the command line still names KVUser.ini.
    QTest::newRow("single play, User.ini copied")
        << "User.ini" << 0
        << QStringList{"ZRDM-CrellSpire?Game=Halcyra.ZRDMGame" + skin2, "UserIni=KVUser.ini",
                       "ini=Halcyra.ini", "Log=Halcyra.log"};
    QTest::newRow("listen, KVUser.ini present")
        << "KVUser.ini" << 1
        << QStringList{"ZRDM-CrellSpire?Game=Halcyra.ZRDMGame" + skin2 + "?Listen",
                       "UserIni=KVUser.ini", "ini=Halcyra.ini", "Log=Halcyra.log"};
    // With neither user file, no UserIni argument is passed at all.
    QTest::newRow("single play, neither user file")
        << "" << 0
        << QStringList{"ZRDM-CrellSpire?Game=Halcyra.ZRDMGame" + skin2, "ini=Halcyra.ini",
                       "Log=Halcyra.log"};
}

// NumSkin is written into the profile section after the valid profile exists, so the gate still
// passes.
void TestMainWindow::gameStartCommandLine() {
    QFETCH(QString, userFile);
    QFETCH(int, modeClicks);
    QFETCH(QStringList, arguments);
    WriteValidProfile();
    QVERIFY(platform::IniFile(SystemPath("Halcyra.1st"))
                .WriteString("Halcyra.KestravaBeta52", "NumSkin", "2"));
    if (!userFile.isEmpty()) {
        QVERIFY(m_game->Write(userFile, "[Engine.PlayerPawn]\r\nName=Player\r\n"));
    }
    MakeWindow();
    // Each mode step is followed by a firing, which clears the pressed look before the next click.
    for (int i = 0; i < modeClicks; ++i) {
        Click("LabelModeOut");
        m_timer->Fire();
    }
    Click("Image5");
    ModalDriver driver;
    driver.onMapChooser = [](QDialog* chooser) { ClickChild(chooser, "Image4"); };
    // The first firing opens the map chooser and the second starts the game.
    m_timer->Fire();
    m_timer->Fire();
    QVERIFY(testsupport::WaitForRuns(SystemPath("UnrealTournament.exe"), 1));
    QCOMPARE(testsupport::RecordedRuns(SystemPath("UnrealTournament.exe")).first(), arguments);
    QCOMPARE(driver.seen, QStringList({"frmMapps", "frmInit"}));
}

// Builds 21 rows, one for each of the seven game types in each of the three modes.
void TestMainWindow::everyGameTypeInEveryMode_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("pressed");
    QTest::addColumn<int>("armMs");
    QTest::addColumn<QString>("gameOption");
    QTest::addColumn<QString>("defaultMap");  // file name; the mask is its prefix + "*.unr"
    QTest::addColumn<int>("mode");            // 0 Single Play, 1 Listen, 2 Dedicated
    struct Type {
        const char* name;
        const char* button;
        const char* label;
        const char* caption;
        const char* pressed;
        int armMs;
        const char* option;
        const char* map;
    };
    // The captions keep the spaces the labels show, including two trailing spaces after Duel Game.
    // The team game and alien attack types arm at 500 ms; the rest arm at 300 ms.
    const Type types[] = {
        {"death match", "Image5", "Label1", " Death Match ", "ImageIn6", 300,
         "?Game=Halcyra.ZRDMGame", "ZRDM-CrellSpire.unr"},
        {"assault", "Image7", "Label2", " Assault ", "ImageIn5", 300, "?Game=Halcyra.ZRASGame",
         "ZRAS-Blightwell.unr"},
        {"domination", "Image8", "Label3", " Domination ", "ImageIn4", 300,
         "?Game=Halcyra.ZRDOMGame", "ZRDOM-Quorvane.unr"},
        {"capture the flag", "Image6", "Label4", " Capture the Flag ", "ImageIn3", 300,
         "?Game=Halcyra.ZRCTFGame", "ZRCTF-Vashmoor.unr"},
        {"team game", "Image12", "Label9", " Team Game ", "ImageIn0", 500,
         "?Game=Halcyra.ZRTeamGame", "ZRT-Tessarine.unr"},
        {"duel", "Image9", "Label5", " Duel Game  ", "ImageIn2", 300, "?Game=Halcyra.ZRDLGame",
         "ZRDL-Duskhallow.unr"},
        {"alien attack", "Image13", "LabelBAT", " Alien Attack ", "ImageIn9", 500,
         "?Game=Halcyra.ZRBATGame", "ZRAA-Morrowgate.unr"},
    };
    const char* const modes[] = {"single play", "listen", "dedicated"};
    for (const Type& type : types) {
        for (int mode = 0; mode < 3; ++mode) {
            QTest::addRow("%s, %s", type.name, modes[mode])
                << type.button << type.label << type.caption << type.pressed << type.armMs
                << type.option << type.map << mode;
        }
    }
}

void TestMainWindow::everyGameTypeInEveryMode() {
    QFETCH(QString, button);
    QFETCH(QString, label);
    QFETCH(QString, caption);
    QFETCH(QString, pressed);
    QFETCH(int, armMs);
    QFETCH(QString, gameOption);
    QFETCH(QString, defaultMap);
    QFETCH(int, mode);
    // The prefix is the text before the first '-', for example "ZRDOM-Quorvane.unr" gives "ZRDOM".
    const QString prefix = defaultMap.left(defaultMap.indexOf('-'));
    // Maps of every type in the folder: the chooser lists only this type's.
    for (const char* map :
         {"ZRDM-CrellSpire.unr", "ZRAS-Blightwell.unr", "ZRDOM-Quorvane.unr", "ZRCTF-Vashmoor.unr",
          "ZRT-Tessarine.unr", "ZRDL-Duskhallow.unr", "ZRAA-Morrowgate.unr"}) {
        QVERIFY(m_game->Write(QString("..\\KV_Maps\\") + map, "map"));
    }
    // An extra map of the same type, so the chooser must list at least two for every type.
    QVERIFY(m_game->Write("..\\KV_Maps\\" + prefix + "-Other.unr", "map"));
    WriteValidProfile();
    MakeWindow();
    QCOMPARE(Label(label.toLatin1().constData())->text(), caption);
    // Each mode step fires the timer once to clear the pressed mode look before the next click.
    for (int i = 0; i < mode; ++i) {
        Click("Image11");
        m_timer->Fire();
    }

    Click(button.toLatin1().constData());
    QVERIFY(Control(pressed.toLatin1().constData())->isVisible());
    QVERIFY(m_timer->IsEnabled());
    QCOMPARE(m_timer->Interval(), armMs);
    // The click alone sets the game option and default map in the window state, before any firing.
    QCOMPARE(m_window->State().gameOption, gameOption);
    QCOMPARE(m_window->State().defaultMap, defaultMap);

    QStringList listed;
    ModalDriver driver;
    driver.onMapChooser = ListMapsTakingDefault(&listed);
    m_timer->Fire();
    QVERIFY(!Control(pressed.toLatin1().constData())->isVisible());
    QCOMPARE(driver.seen.value(0), QString("frmMapps"));
    listed.sort();
    QStringList expectedMaps{defaultMap, prefix + "-Other.unr"};
    // init() already wrote ZRDM-Example.unr, so death match lists three maps.
    if (prefix == "ZRDM") {
        expectedMaps << "ZRDM-Example.unr";  // one more, from the common fixture
    }
    expectedMaps.sort();
    QCOMPARE(listed, expectedMaps);

    m_timer->Fire();
    // chopped(4) drops ".unr", so "ZRAA-Morrowgate.unr" becomes "ZRAA-Morrowgate".
    const QString map = defaultMap.chopped(4);
    const QString program = mode == 2 ? "UCC.exe" : "UnrealTournament.exe";
    QStringList arguments;
    // No user file is written in this test, so single play and listen pass no UserIni argument.
    // Dedicated always passes HalcyraCfg.ini.
    switch (mode) {
        case 0:
            arguments = {map + gameOption, "ini=Halcyra.ini", "Log=Halcyra.log"};
            break;
        case 1:
            arguments = {map + gameOption + "?Listen", "ini=Halcyra.ini", "Log=Halcyra.log"};
            break;
        default:
            arguments = {"server", map + gameOption, "UserIni=HalcyraCfg.ini", "ini=Halcyra.ini",
                         "Log=Halcyra.log"};
    }
    QVERIFY(testsupport::WaitForRuns(SystemPath(program.toLatin1().constData()), 1));
    QCOMPARE(testsupport::RecordedRuns(SystemPath(program.toLatin1().constData())).first(),
             arguments);
}

// Both ini files exist beforehand. Servers starts the monitor with no arguments, requests the end
// of the launcher, and never swaps the logo.
void TestMainWindow::serversStartsMonitorAndEnds() {
    WriteValidProfile();
    QVERIFY(m_game->Write("Halcyra.ini", "[x]\r\n"));
    QVERIFY(m_game->Write("HalcyraCfg.ini", "[x]\r\n"));
    MakeWindow();
    QSignalSpy ended(m_window.get(), &TfrmMain::EndRequested);
    Click("lblServers");
    QVERIFY(m_window->State().pending.IsSet(PendingAction::Servers));
    m_timer->Fire();
    QVERIFY(testsupport::WaitForRuns(SystemPath("Vantor"), 1));
    QCOMPARE(testsupport::RecordedRuns(SystemPath("Vantor")).first(), QStringList());
    QCOMPARE(ended.count(), 1);
    QCOMPARE(m_game->Read("../Help/Logo.bmp"), QByteArray("game logo"));
}

// Without the monitor, the error form names it and the launcher does not end.
void TestMainWindow::missingMonitorIsReported() {
    WriteValidProfile();
    QFile::remove(SystemPath("Vantor"));
    MakeWindow();
    QSignalSpy ended(m_window.get(), &TfrmMain::EndRequested);
    Click("lblServers");
    ModalDriver driver;
    m_timer->Fire();
    QCOMPARE(driver.errorNames, QStringList{"Vantor"});
    QCOMPARE(ended.count(), 0);
}

// In the opened column, %1 is replaced with the game's System() path in documents().
void TestMainWindow::documents_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("document");    // written into the document folder first, if any
    QTest::addColumn<QStringList>("opened");  // what the desktop opener receives
    QTest::addColumn<QStringList>("reported");
    QTest::newRow("The Team present")
        << "TheTeam1"
        << "Team.html" << QStringList{"%1Kestrava/Team.html"} << QStringList();
    QTest::newRow("The Team missing") << "TheTeam1"
                                      << "" << QStringList() << QStringList{"Team.html"};
    QTest::newRow("The Story") << "Story1"
                               << "Story.html" << QStringList{"%1Kestrava/Story.html"}
                               << QStringList();
    // Team.html is written so the folder is not empty, but Manual.html is absent and is reported.
    QTest::newRow("Manual missing") << "Manual2"
                                    << "Team.html" << QStringList() << QStringList{"Manual.html"};
    // The website address from the launcher settings reaches the opener as it stands.
    QTest::newRow("Website goes out unchanged")
        << "Website1"
        << "" << QStringList{"https://kestrava.example/news"} << QStringList();
}

// The Kestrava folder always exists, so a missing document is told apart from a missing folder.
void TestMainWindow::documents() {
    QFETCH(QString, action);
    QFETCH(QString, document);
    QFETCH(QStringList, opened);
    QFETCH(QStringList, reported);
    QVERIFY(QDir(m_game->System()).mkpath("Kestrava"));
    if (!document.isEmpty()) {
        QVERIFY(m_game->Write("Kestrava/" + document, "<html></html>"));
    }
    MakeWindow();
    ModalDriver driver;
    Trigger(action.toLatin1().constData());
    QCOMPARE(driver.errorNames, reported);
    // Each reported document comes with exactly one beep.
    QCOMPARE(m_prompter.beeps, reported.size());
    // With nothing expected, the opener must not have run at all.
    if (opened.isEmpty()) {
        QVERIFY(testsupport::RecordedRuns(m_opener).isEmpty());
    } else {
        QVERIFY(testsupport::WaitForRuns(m_opener, 1));
        const QString expected = opened.first().replace("%1", m_game->System());
        QCOMPARE(testsupport::RecordedRuns(m_opener).first(), QStringList{expected});
    }
}

// Triggering the movie arms the timer at 300 ms, and the chooser opens at the firing.
void TestMainWindow::movieStartsAfterChooserClosed() {
    QVERIFY(QDir(m_game->System()).mkpath("Kestrava"));
    testsupport::WriteRecordingProgram(SystemPath("Kestrava/Intro.exe"));
    MakeWindow();
    Trigger("Movie1");
    QCOMPARE(m_timer->Interval(), 300);
    ModalDriver driver;
    bool startedInsideChooser = true;
    // The handler picks the first row and confirms it, then records whether the movie program ran
    // before the chooser closed.
    driver.onMovieChooser = [&](QDialog* chooser) {
        chooser->findChild<QListWidget*>("FileListBox1")->setCurrentRow(0);
        ClickChild(chooser, "Image4");
        startedInsideChooser =
            !testsupport::RecordedRuns(SystemPath("Kestrava/Intro.exe")).isEmpty();
    };
    m_timer->Fire();
    QCOMPARE(driver.seen, QStringList{"frmMovie"});
    QVERIFY(!startedInsideChooser);
    // After the chooser the movie waits as a pending document at 500 ms, and the second firing
    // starts it with no arguments.
    QVERIFY(m_window->State().pending.IsSet(PendingAction::Document));
    QCOMPARE(m_timer->Interval(), 500);
    QVERIFY(testsupport::RecordedRuns(SystemPath("Kestrava/Intro.exe")).isEmpty());

    m_timer->Fire();
    QVERIFY(testsupport::WaitForRuns(SystemPath("Kestrava/Intro.exe"), 1));
    QCOMPARE(testsupport::RecordedRuns(SystemPath("Kestrava/Intro.exe")).first(), QStringList());
}

// The menu action changes only the introduction map in the first argument; the click and firing
// are the same as for the normal introduction.
void TestMainWindow::alternateIntroduction() {
    MakeWindow();
    Trigger("AlternateIntroduction1");
    Click("Image3");
    ModalDriver driver;
    m_timer->Fire();
    QVERIFY(testsupport::WaitForRuns(SystemPath("UnrealTournament.exe"), 1));
    QCOMPARE(testsupport::RecordedRuns(SystemPath("UnrealTournament.exe")).first().first(),
             QString("ZRI-KestravaVolcano?Game=Halcyra.ZR_LadderTransition"));
}

// The timer starts off, because nothing has been hovered yet.
void TestMainWindow::hoverLooks() {
    MakeWindow();
    QVERIFY(!m_timer->IsEnabled());

    // The death-match picture only colours its label.
    MoveOver(Control("Image5"));
    QCOMPARE(LabelColour(Label("Label1")), kAqua);
    QVERIFY(!m_timer->IsEnabled());

    // The duel picture colours its label and arms the timer.
    MoveOver(Control("Image9"));
    QCOMPARE(LabelColour(Label("Label5")), kAqua);
    QVERIFY(m_timer->IsEnabled());
    // Hovering the duel picture arms a 200 ms timer.
    QCOMPARE(m_timer->Interval(), 200);
    m_timer->Fire();

    // " Death Match " shows its pressed look until the next firing; further moves with the
    // same interval do not restart the count.
    MoveOver(Control("Label1"));
    QVERIFY(Control("ImageIn6")->isVisible());
    // StartCount measures restarts, so a second hover with the same interval must leave it
    // unchanged.
    const int starts = m_timer->StartCount();
    MoveOver(Control("Label1"));
    QCOMPARE(m_timer->StartCount(), starts);
    m_timer->Fire();
    QVERIFY(!Control("ImageIn6")->isVisible());
    QVERIFY(!m_timer->IsEnabled());

    // The mode labels press the mode switch.
    MoveOver(Control("labSingle"));
    QVERIFY(Control("ImageIn1")->isVisible());
    QVERIFY(Control("LabelModeIn")->isVisible());
    QVERIFY(!Control("LabelModeOut")->isVisible());
    QCOMPARE(m_timer->Interval(), 300);
    m_timer->Fire();
    QVERIFY(!Control("ImageIn1")->isVisible());
    QVERIFY(Control("LabelModeOut")->isVisible());
}

// The lit and pressed pictures are drawn after the first show; each must have its picture by
// the time the player can reach it (an undrawn one shows as a flat patch).
void TestMainWindow::hiddenLooksAreDrawnOnceShown() {
    MakeWindow();
    // Each picture is shown just long enough to grab, then hidden again, so the window's look is
    // unchanged.
    for (const char* name : {"Image2", "KesButton", "ImageIn1", "ImageIn9", "ImageIn6", "ImageIn5",
                             "ImageIn4", "ImageIn3", "ImageIn0", "ImageIn2", "ImageExit"}) {
        QWidget* picture = Control(name);
        picture->show();
        const QImage shown = picture->grab().toImage();
        picture->hide();
        // A picture counts as flat when every pixel equals the top-left one. An empty grab also
        // leaves isFlat true and fails.
        const QRgb first = shown.pixel(0, 0);
        bool isFlat = true;
        for (int y = 0; y < shown.height() && isFlat; ++y) {
            for (int x = 0; x < shown.width() && isFlat; ++x) {
                isFlat = shown.pixel(x, y) == first;
            }
        }
        QVERIFY2(!isFlat, name);
    }
}

// Hovering every lit control first and then Image1 checks that one move over the background resets
// them all.
void TestMainWindow::backgroundReset() {
    MakeWindow();
    for (const char* name :
         {"lblGame", "lblSkins", "lblServers", "LabelExit", "LabelModeOut", "Image13", "Image5",
          "Image7", "Image8", "Image6", "Image12", "Image9"}) {
        MoveOver(Control(name));
    }
    // The hovers leave Image2 visible and the game and listen labels aqua.
    QVERIFY(Control("Image2")->isVisible());
    QCOMPARE(LabelColour(Label("lblGame")), kAqua);
    QCOMPARE(LabelColour(Label("labListen")), kAqua);

    // After Image1: menu and game-type labels are teal, mode labels silver, Image2 and KesButton
    // hidden, and Image3 shown.
    MoveOver(Control("Image1"));
    for (const char* name : {"lblGame", "lblSkins", "lblServers", "LabelExit", "LabelBAT", "Label1",
                             "Label2", "Label3", "Label4", "Label9", "Label5"}) {
        QCOMPARE(LabelColour(Label(name)), kTeal);
    }
    for (const char* name : {"labSingle", "labListen", "labDedicated"}) {
        QCOMPARE(LabelColour(Label(name)), kSilver);
    }
    QVERIFY(!Control("Image2")->isVisible());
    QVERIFY(!Control("KesButton")->isVisible());
    QVERIFY(Control("Image3")->isVisible());
}

// With the shortcut removed first, start-up writes it again and shows no box.
void TestMainWindow::startUpRunsOnceAndWritesShortcutSilently() {
    const QString shortcut = m_desktop->Shortcut();
    QFile::remove(shortcut);
    WriteValidProfile();
    MakeWindow();
    QVERIFY(QFile::exists(shortcut));
    QVERIFY(m_prompter.shown.isEmpty());

    // A game-type choice arms the launch from inside the chooser; the window showing again
    // afterwards must not cancel it.
    Click("Image13");
    ModalDriver driver;
    driver.onMapChooser = [](QDialog* chooser) { ClickChild(chooser, "Image4"); };
    m_timer->Fire();
    m_window->hide();
    m_window->show();
    QVERIFY(m_timer->IsEnabled());
    QVERIFY(m_window->State().pending.IsSet(PendingAction::Launch));
    // No user file exists, so the launch parameters carry no UserIni.
    QCOMPARE(m_window->State().launchParameters,
             QString("ZRAA-Morrowgate?Game=Halcyra.ZRBATGame ini=Halcyra.ini Log=Halcyra.log"));
}

// Two triggers give two identical success boxes, so creating the shortcut over an existing one
// still succeeds.
void TestMainWindow::desktopIconMenuReportsSuccess() {
    MakeWindow();
    Trigger("CreateDesktopIcon1");
    Trigger("CreateDesktopIcon1");
    QCOMPARE(m_prompter.shown.size(), 2);
    for (const auto& box : m_prompter.shown) {
        QCOMPARE(box.caption, QString("Success"));
        QCOMPARE(box.text, QString("A shortcut to 'Kestrava'\n has been created on your Desktop"));
        QCOMPARE(box.icon, platform::PromptIcon::Information);
    }
}

void TestMainWindow::desktopIconMenuReportsFailureWithReason() {
    // A folder in the entry's place: every write of the shortcut fails.
    const QString shortcut = m_desktop->Shortcut();
    QFile::remove(shortcut);
    // A directory at the shortcut path makes every write of the shortcut fail.
    QVERIFY(QDir().mkpath(shortcut));
    MakeWindow();
    // The start-up creation tells no outcome, only the write's own box.
    QCOMPARE(m_prompter.shown.size(), 1);
    QCOMPARE(m_prompter.shown[0].caption, QString("Error"));
    m_prompter.shown.clear();
    Trigger("CreateDesktopIcon1");
    // The directory is removed right after the trigger, so later tests can write the shortcut
    // again.
    QDir().rmdir(shortcut);
    // A failed menu creation gives the write's error box, naming the path, followed by a failure
    // box.
    QCOMPARE(m_prompter.shown.size(), 2);
    QCOMPARE(m_prompter.shown[0].caption, QString("Error"));
    QVERIFY2(m_prompter.shown[0].text.startsWith("IPersistFile->Save() Error\nCannot write " +
                                                 shortcut + ": "),
             qPrintable(m_prompter.shown[0].text));
    QCOMPARE(m_prompter.shown[1].caption, QString("Failure"));
    QCOMPARE(m_prompter.shown[1].text,
             QString("Could not create a shortcut to 'Kestrava' on your desktop"));
}

// A game type's caption and the pressed looks take no click of their own; a click where a
// pressed look lies reaches the button under it.
void TestMainWindow::onlyActingControlsTakeClicks() {
    // A valid profile means a click that did act would leave something pending, which each check
    // rules out.
    WriteValidProfile();
    MakeWindow();
    MoveOver(Control("Label1"));     // shows ImageIn6
    MoveOver(Control("labSingle"));  // shows ImageIn1 and LabelModeIn
    for (const char* name : {"Label1", "LabelBAT", "ImageIn6", "ImageIn1", "LabelModeIn"}) {
        QVERIFY2(Control(name)->isVisible(), name);
        Click(name);
        QVERIFY2(!m_window->State().pending.Any(), name);
    }
    // Clicking the mode pressed looks left the play mode at single play.
    QCOMPARE(m_window->State().playMode, launcher::PlayMode::Single);
    QVERIFY(Control("labSingle")->isVisible());

    // A click where a pressed look lies stops there, not at the button under it.
    QWidget* pressed = Control("ImageIn6");
    const QPoint where = pressed->mapTo(m_window.get(), pressed->rect().center());
    // Clicking through the window handle at window coordinates lets Qt pick the topmost widget
    // there, unlike Click, which targets one widget.
    QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, where);
    QVERIFY(!m_window->State().pending.Any());

    // A double click on the mode switch steps one mode: its second click lands on the pressed
    // look the first one showed.
    m_timer->Fire();
    QWidget* modeSwitch = Control("Image11");
    const QPoint onSwitch = modeSwitch->mapTo(m_window.get(), modeSwitch->rect().center());
    QTest::mouseDClick(m_window->windowHandle(), Qt::LeftButton, {}, onSwitch);
    QVERIFY(Control("ImageIn1")->isVisible());
    QCOMPARE(m_window->State().playMode, launcher::PlayMode::Listen);
}

// The skin chooser opens over the main window; the other choosers and the small forms open in
// the middle of the screen, wherever the main window stands.
void TestMainWindow::formsOpenWhereTheyBelong() {
    MakeWindow();
    // Moving to the corner puts the window's centre more than 100 px from the screen's centre, so
    // the two placements can be told apart.
    m_window->move(0, 0);
    ModalDriver driver;
    // Forms open in this order: first-start, about, skins, movie at its firing, and the map
    // chooser at its firing.
    Click("Image5");  // no profile yet: the first-start form
    Trigger("Launcher1");
    WriteValidProfile();
    Click("lblSkins");
    Trigger("Movie1");
    m_timer->Fire();
    Click("Image5");
    m_timer->Fire();
    QCOMPARE(driver.seen,
             QStringList({"frmFirst", "frmAbout", "frmSkins", "frmMovie", "frmMapps"}));
    const QPoint screenCentre = m_window->screen()->availableGeometry().center();
    const QPoint windowCentre = m_window->frameGeometry().center();
    QVERIFY((windowCentre - screenCentre).manhattanLength() > 100);
    // Each form must stand within 2 px (Manhattan distance) of its expected centre.
    for (int i = 0; i < driver.centres.size(); ++i) {
        // Only the skin chooser is measured against the window's centre.
        const QPoint wanted = driver.seen[i] == "frmSkins" ? windowCentre : screenCentre;
        const QPoint off = driver.centres[i] - wanted;
        QVERIFY2(off.manhattanLength() <= 2, qPrintable(driver.seen[i]));
    }
}

// Each place is a position relative to the control's parent; an empty hint means no tooltip.
void TestMainWindow::windowControls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("place");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("hint");
    QTest::newRow("lblServers") << "lblServers" << QPoint(48, 108) << "  Servers   "
                                << "Join a Server";
    QTest::newRow("lblSkins") << "lblSkins" << QPoint(188, 105) << "    Skins    "
                              << "Select a Skin";
    QTest::newRow("LabelModeOut") << "LabelModeOut" << QPoint(61, 167) << "Mode"
                                  << "Switch Game Modes";
    // Label4 is the capture-the-flag caption and has no tooltip.
    QTest::newRow("Label4") << "Label4" << QPoint(139, 296) << " Capture the Flag "
                            << "";
    QTest::newRow("LabelExit") << "LabelExit" << QPoint(196, 376) << "       Exit  "
                               << "Quit Kestrava";
    // Image12 is not a label, so its text column is left unchecked.
    QTest::newRow("Image12") << "Image12" << QPoint(53, 324) << ""
                             << "Play a Team Game";
}

void TestMainWindow::windowControls() {
    QFETCH(QString, name);
    QFETCH(QPoint, place);
    QFETCH(QString, text);
    QFETCH(QString, hint);
    MakeWindow();
    QCOMPARE(m_window->windowTitle(), QString(" Kestrava Beta 5.2 "));
    // The central widget is expected at a fixed 300x415.
    QCOMPARE(m_window->centralWidget()->size(), QSize(300, 415));
    QWidget* control = Control(name.toLatin1().constData());
    QCOMPARE(control->pos(), place);
    QCOMPARE(control->toolTip(), hint);
    // Only labels have their text compared; other controls are checked for place and hint alone.
    if (auto* label = qobject_cast<QLabel*>(control)) {
        QCOMPARE(label->text(), text);
    }
}

// QTEST_MAIN creates the QApplication that the widgets need. The .moc include is required because
// a Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
