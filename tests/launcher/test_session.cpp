// Halcyra's launch flow without a window: the session driven by hand, a recording view in the
// window's place, a manual Timer1 the test fires, and recording stand-ins for the programs.

#include <QDir>
#include <QStringEncoder>
#include <QTest>

#include "fakes/manual_timer.h"
#include "launcher/config/profile.h"
#include "launcher/session/launcher_session.h"
#include "tests/support/game_folder.h"
#include "tests/support/private_desktop.h"
#include "tests/support/recording_program.h"
#include "tests/support/recording_prompter.h"

using launcher::GameType;
using launcher::LauncherSession;
using launcher::PendingAction;
using launcher::PlayMode;

namespace {

const QByteArray kGameIni =
    "[Engine.Engine]\r\nGameRenderDevice=OpenGLDrv.OpenGLRenderDevice\r\n"
    "[Engine.GameEngine]\r\nPaths=../System/*.u\r\n";

// Records what the session asks, one line each; the choosers answer as the test scripted.
class RecordingView final : public launcher::LauncherView {
public:
    QStringList events;
    LauncherSession* session = nullptr;
    QString mapToStart;  // the map chooser's "Start Selected" with it; empty: closed
    int resetsWithLaunchSet = 0;
    QString movieToStart;  // likewise for the movie chooser
    testsupport::ManualTimer* timer = nullptr;

    void ShowGameTypePressed(GameType type) override {
        events << QStringLiteral("pressed %1").arg(int(type));
    }
    void ShowLaunchPressed() override { events << "launch pressed"; }
    void ShowExitPressed() override { events << "exit pressed"; }
    void ShowPlayMode(PlayMode mode) override {
        events << QStringLiteral("mode %1").arg(int(mode));
    }
    void ShowModesAtRest() override { events << "modes at rest"; }
    void ResetModeButtons() override {
        events << "reset";
        resetsWithLaunchSet += session->State().pending.IsSet(PendingAction::Launch) ? 1 : 0;
    }
    void SetServersLit(bool lit) override { events << (lit ? "servers lit" : "servers at rest"); }
    void ShowMovieFile(const QString& fileName) override { events << "movie file " + fileName; }
    std::optional<QString> ChooseMap(const QString& mask, const QString& defaultMap) override {
        // The timer stands still while a chooser is open.
        events << QStringLiteral("map %1 %2%3")
                      .arg(mask, defaultMap, timer->IsEnabled() ? " (timer running)" : "");
        return mapToStart.isEmpty() ? std::nullopt : std::optional<QString>(mapToStart);
    }
    std::optional<QString> ChooseMovie() override {
        events << "movie chooser";
        return movieToStart.isEmpty() ? std::nullopt : std::optional<QString>(movieToStart);
    }
    void ChooseSkin(int skinNumber) override {
        events << QStringLiteral("skin %1").arg(skinNumber);
    }
    void ShowAbout() override { events << "about"; }
    void ShowInitialising() override { events << "initialising"; }
    void ShowFirstRun() override { events << "first run"; }
    void ShowMissingFile(const QString& name, const QString& detail) override {
        events << "missing " + name + (detail.isEmpty() ? QString() : " | " + detail);
    }
    void Minimise() override { events << "minimise"; }
    void End() override { events << "end"; }
};

}  // namespace

class TestSession : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void launchInEachMode_data();
    void launchInEachMode();
    void firstRunGate();
    void timerServesOneActionPerFiring();
    void hoverLooksTakeTheSessionsDelay_data();
    void hoverLooksTakeTheSessionsDelay();
    void chosenMapIsComposedAfterTheFiring();
    void missingGameIsReportedAndNothingStarts();
    void monitorStartPutsTheGameLogoBack();
    void gameIniTheGameCannotReadStopsTheGame_data();
    void gameIniTheGameCannotReadStopsTheGame();
    void website_data();
    void website();
    void shortcutSteps();

private:
    std::unique_ptr<testsupport::PrivateDesktop> m_desktop;
    QString m_opener;
    std::unique_ptr<testsupport::GameFolder> m_game;
    testsupport::RecordingPrompter m_prompter;
    testsupport::ManualTimer* m_timer = nullptr;
    RecordingView m_view;
    std::unique_ptr<LauncherSession> m_session;

    void Start(const QString& websiteAddress = "https://kestrava.example/news");
    QString SystemPath(const QString& name) const { return m_game->System() + name; }
    QString Shortcut() const { return m_desktop->Shortcut(); }
    // The view's events since the last call.
    QStringList TakeEvents() { return std::exchange(m_view.events, {}); }
};

void TestSession::initTestCase() {
    m_desktop = std::make_unique<testsupport::PrivateDesktop>();
    QVERIFY(m_desktop->IsValid());
    m_opener = m_desktop->Opener();
}

void TestSession::init() {
    m_game = std::make_unique<testsupport::GameFolder>();
    m_prompter = testsupport::RecordingPrompter();
    m_view = RecordingView();
    QFile::remove(m_opener + ".runs");
    for (const char* program : {"UnrealTournament.exe", "UCC.exe", "Vantor"}) {
        testsupport::WriteRecordingProgram(SystemPath(program));
    }
    QVERIFY(m_game->Write("UnrealTournament.ini", kGameIni));
    QVERIFY(m_game->Write("..\\Help\\Logo.bmp", "game logo"));
    QVERIFY(m_game->Write("..\\KV_Help\\Togo.bmp", "mod logo"));
}

void TestSession::cleanup() {
    m_session.reset();
    m_game.reset();
}

void TestSession::Start(const QString& websiteAddress) {
    auto timer = std::make_unique<testsupport::ManualTimer>();
    m_timer = timer.get();
    launcher::LauncherSettings settings{"admin", "abcde", websiteAddress, "The Kestrava Team",
                                        kestrava::kDefaultMasterServers};
    m_session =
        std::make_unique<LauncherSession>(m_game->System(), m_prompter, settings, std::move(timer));
    m_view.session = m_session.get();
    m_view.timer = m_timer;
    m_session->SetView(&m_view);
    m_session->StartUp();
    QCOMPARE(TakeEvents(), QStringList({"modes at rest", "reset"}));
}

// Every start, from the click to the launcher's end: the program with its words, the chooser
// between, and ten seconds after a game start the logo back and the end.
void TestSession::launchInEachMode_data() {
    QTest::addColumn<QString>("start");  // intro, servers, or the number of mode clicks
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("introduction") << "intro"
                                  << "UnrealTournament.exe"
                                  << QStringList{
                                         "ZRI-KestravaCityIntro?Game=Halcyra.ZR_"
                                         "LadderTransition",
                                         "-ini=Halcyra.ini", "Log=Halcyra.log"};
    QTest::newRow("single play") << "0"
                                 << "UnrealTournament.exe"
                                 << QStringList{"ZRDM-CrellSpire?Game=Halcyra.ZRDMGame",
                                                "ini=Halcyra.ini", "Log=Halcyra.log"};
    QTest::newRow("listen") << "1"
                            << "UnrealTournament.exe"
                            << QStringList{"ZRDM-CrellSpire?Game=Halcyra.ZRDMGame?Listen",
                                           "ini=Halcyra.ini", "Log=Halcyra.log"};
    QTest::newRow("dedicated") << "2"
                               << "UCC.exe"
                               << QStringList{"server", "ZRDM-CrellSpire?Game=Halcyra.ZRDMGame",
                                              "UserIni=HalcyraCfg.ini", "ini=Halcyra.ini",
                                              "Log=Halcyra.log"};
    QTest::newRow("servers") << "servers"
                             << "Vantor" << QStringList();
}

void TestSession::launchInEachMode() {
    QFETCH(QString, start);
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QVERIFY(launcher::CreateProfile(m_game->System()));
    Start();

    QStringList expected;
    if (start == "intro") {
        m_session->LaunchPictureClick();
        QCOMPARE(TakeEvents(), QStringList{"launch pressed"});
        QCOMPARE(m_timer->Interval(), 300);
        m_timer->Fire();
        expected = {"initialising", "minimise", "reset", "reset"};
    } else if (start == "servers") {
        m_session->ServersClick();
        QVERIFY(m_session->State().pending.IsSet(PendingAction::Servers));
        m_timer->Fire();
        expected = {"servers at rest", "initialising", "end", "reset", "reset"};
    } else {
        for (int i = 0; i < start.toInt(); ++i) {
            m_session->ModeSwitchClick();
            QCOMPARE(TakeEvents(), QStringList{QStringLiteral("mode %1").arg(i + 1)});
            QCOMPARE(m_timer->Interval(), 500);
            m_timer->Fire();
            QCOMPARE(TakeEvents(), QStringList{"reset"});
        }
        m_session->GameTypeClick(GameType::Deathmatch);
        QCOMPARE(TakeEvents(), QStringList{"pressed 1"});
        QCOMPARE(m_timer->Interval(), 300);
        m_view.mapToStart = "ZRDM-CrellSpire";
        m_timer->Fire();
        QCOMPARE(TakeEvents(),
                 QStringList({"map ZRDM*.unr ZRDM-CrellSpire.unr", "reset", "reset"}));
        QVERIFY(m_session->State().pending.IsSet(PendingAction::Launch));
        QCOMPARE(m_timer->Interval(), 500);
        QVERIFY(testsupport::RecordedRuns(SystemPath(program)).isEmpty());
        m_timer->Fire();
        expected = {"initialising", "minimise", "reset"};
    }
    QVERIFY(testsupport::WaitForRuns(SystemPath(program), 1));
    QCOMPARE(testsupport::RecordedRuns(SystemPath(program)).first(), arguments);
    QCOMPARE(TakeEvents(), expected);
    QVERIFY(m_prompter.shown.isEmpty());
    if (start == "servers") {
        QVERIFY(!m_session->State().pending.Any());
        return;
    }

    QCOMPARE(m_timer->Interval(), 10000);
    QVERIFY(m_session->State().pending.IsSet(PendingAction::Exit));
    const bool isGame = program == "UnrealTournament.exe";
    QCOMPARE(m_game->Read("../Help/Logo.bmp"), QByteArray(isGame ? "mod logo" : "game logo"));
    m_timer->Fire();
    QCOMPARE(TakeEvents(), QStringList({"end", "reset"}));
    QCOMPARE(m_game->Read("../Help/Logo.bmp"), QByteArray("game logo"));
}

// Game types, Servers and Skins wait for the first run; the introduction makes the profile
// that opens them.
void TestSession::firstRunGate() {
    Start();
    m_session->GameTypeClick(GameType::Duel);
    QCOMPARE(TakeEvents(), QStringList({"pressed 6", "first run"}));
    m_session->ServersClick();
    QCOMPARE(TakeEvents(), QStringList({"servers lit", "first run"}));
    m_session->SkinsClick();
    QCOMPARE(TakeEvents(), QStringList{"first run"});
    QCOMPARE(m_prompter.beeps, 3);
    QVERIFY(!m_session->State().pending.Any());
    QVERIFY(!m_game->Exists("Halcyra.1st"));

    m_session->GameLabelClick();
    QVERIFY(m_game->Exists("Halcyra.1st"));
    QVERIFY(m_session->State().pending.IsSet(PendingAction::Introduction));
    m_session->GameTypeClick(GameType::Duel);
    m_session->SkinsClick();
    QCOMPARE(TakeEvents(), QStringList({"pressed 6", "skin 0"}));
    QVERIFY(m_session->State().pending.IsSet(PendingAction::Duel));
    QCOMPARE(m_session->State().defaultMap, QString("ZRDL-Duskhallow.unr"));
    QCOMPARE(m_prompter.beeps, 3);
}

// Actions set within one period wait their turn: one per firing, in the fixed order, and a
// firing with none only releases the pressed looks.
void TestSession::timerServesOneActionPerFiring() {
    QVERIFY(launcher::CreateProfile(m_game->System()));
    QVERIFY(QDir(m_game->System()).mkpath("Kestrava"));
    testsupport::WriteRecordingProgram(SystemPath("Kestrava/Intro.exe"));
    Start();
    m_session->GameTypeClick(GameType::Duel);
    m_session->GameTypeClick(GameType::Deathmatch);
    m_session->ChooseMovie();
    QCOMPARE(m_timer->Interval(), 300);
    TakeEvents();

    m_view.movieToStart = "Intro.exe";
    m_timer->Fire();
    QCOMPARE(TakeEvents(),
             QStringList({"movie chooser", "reset", "reset", "movie file Intro.exe"}));
    QVERIFY(m_timer->IsEnabled());  // the chosen movie armed the document
    QCOMPARE(m_timer->Interval(), 500);
    QVERIFY(testsupport::RecordedRuns(SystemPath("Kestrava/Intro.exe")).isEmpty());

    m_timer->Fire();
    QVERIFY(testsupport::WaitForRuns(SystemPath("Kestrava/Intro.exe"), 1));
    QCOMPARE(TakeEvents(), QStringList({"reset", "reset"}));
    QVERIFY(!m_timer->IsEnabled());

    // Nothing armed the timer since; the game types still wait for the next firings (a hover
    // arms it), death match first. (The default map is the last accepted click's, death
    // match's, for both choosers.)
    for (int firing = 0; firing < 3; ++firing) {
        m_session->HoverEntered(launcher::HoverLook::GameLabel);
        m_timer->Fire();
    }
    const QStringList events = TakeEvents();
    QCOMPARE(events.size(), 7);
    QCOMPARE(events.value(0), QString("map ZRDM*.unr ZRDM-CrellSpire.unr"));
    QVERIFY2(events.value(3).startsWith("map ZRDL*.unr "), qPrintable(events.value(3)));
    QCOMPARE(events.filter("reset").size(), 5);
    QVERIFY(!m_session->State().pending.Any());
}

// Each hover look runs its delay on Timer1, whose firing puts the looks out (and serves what
// waits).
void TestSession::hoverLooksTakeTheSessionsDelay_data() {
    QTest::addColumn<launcher::HoverLook>("look");
    QTest::addColumn<int>("delayMs");
    QTest::newRow("game label") << launcher::HoverLook::GameLabel << 200;
    QTest::newRow("mode labels") << launcher::HoverLook::ModeLabels << 300;
    QTest::newRow("duel picture") << launcher::HoverLook::DuelPicture << 200;
    QTest::newRow("game type caption") << launcher::HoverLook::GameTypeCaption << 200;
    QTest::newRow("exit label") << launcher::HoverLook::ExitLabel << 200;
}

void TestSession::hoverLooksTakeTheSessionsDelay() {
    QFETCH(launcher::HoverLook, look);
    QFETCH(int, delayMs);
    Start();
    const int starts = m_timer->StartCount();
    m_session->HoverEntered(look);
    QVERIFY(m_timer->IsEnabled());
    QCOMPARE(m_timer->Interval(), delayMs);
    QCOMPARE(m_timer->StartCount(), starts + 1);
    QVERIFY(TakeEvents().isEmpty());
    m_timer->Fire();
    QCOMPARE(TakeEvents(), QStringList{"reset"});
    QVERIFY(!m_timer->IsEnabled());
}

// The map chooser only answers: the session composes the launch once the firing that opened
// the chooser has done its own steps; a chooser closed without a map leaves nothing waiting.
void TestSession::chosenMapIsComposedAfterTheFiring() {
    QVERIFY(launcher::CreateProfile(m_game->System()));
    Start();
    m_session->GameTypeClick(GameType::Deathmatch);
    m_timer->Fire();
    QVERIFY(!m_session->State().pending.Any());
    QVERIFY(!m_timer->IsEnabled());

    m_session->GameTypeClick(GameType::Deathmatch);
    TakeEvents();
    m_view.mapToStart = "ZRDM-Quarry";
    m_timer->Fire();
    QCOMPARE(TakeEvents(), QStringList({"map ZRDM*.unr ZRDM-CrellSpire.unr", "reset", "reset"}));
    QCOMPARE(m_view.resetsWithLaunchSet, 0);
    QVERIFY(m_session->State().pending.IsSet(PendingAction::Launch));
    QVERIFY(m_session->State().launchParameters.contains("ZRDM-Quarry"));
    QVERIFY(m_timer->IsEnabled());
    QCOMPARE(m_timer->Interval(), 500);
}

// A game folder without the game: the report names the program the build starts and where it
// was looked for; nothing starts and the logo stays.
void TestSession::missingGameIsReportedAndNothingStarts() {
    QFile::remove(SystemPath("UnrealTournament.exe"));
    Start();
    m_session->GameLabelClick();
    m_timer->Fire();
    QCOMPARE(TakeEvents(), QStringList({"initialising", "missing UnrealTournament.exe | in System/",
                                        "reset", "reset"}));
    QCOMPARE(m_game->Read("../Help/Logo.bmp"), QByteArray("game logo"));
    QVERIFY(!m_timer->IsEnabled());
    QVERIFY(!m_session->State().pending.Any());
}

// The launcher ends as soon as the monitor is started: a logo left swapped (here by a launcher
// that was killed during a game start) is back in place and its backup gone when it ends.
void TestSession::monitorStartPutsTheGameLogoBack() {
    QVERIFY(m_game->Write("..\\Help\\Logo.bup", "game logo"));
    QVERIFY(m_game->Write("..\\Help\\Logo.bmp", "mod logo"));
    QVERIFY(launcher::CreateProfile(m_game->System()));
    Start();
    m_session->ServersClick();
    m_timer->Fire();
    QVERIFY(testsupport::WaitForRuns(SystemPath("Vantor"), 1));
    QVERIFY(TakeEvents().contains("end"));
    QCOMPARE(m_game->Read("../Help/Logo.bmp"), QByteArray("game logo"));
    QVERIFY(!m_game->Exists("../Help/Logo.bup"));
}

// A game ini in an encoding the game cannot read would start the game without the mod's paths
// and the player's settings: the player is told which file and why, the file stays as it was,
// and neither the game nor the server starts.
void TestSession::gameIniTheGameCannotReadStopsTheGame_data() {
    QTest::addColumn<QByteArray>("gameIni");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<int>("modeClicks");  // 0: the game, 2: the dedicated server
    const QString text = QString::fromLatin1(kGameIni);
    const QByteArray noMark = QStringEncoder(QStringConverter::Utf16LE).encode(text);
    const QByteArray bigEndian = QStringEncoder(QStringConverter::Utf16BE).encode(text);
    QTest::newRow("UTF-16LE without its mark, the game")
        << noMark << "UTF-16LE without a byte-order mark" << 0;
    QTest::newRow("UTF-16BE, the game") << bigEndian << "UTF-16BE" << 0;
    QTest::newRow("UTF-16BE, the server") << bigEndian << "UTF-16BE" << 2;
}

void TestSession::gameIniTheGameCannotReadStopsTheGame() {
    QFETCH(QByteArray, gameIni);
    QFETCH(QString, encoding);
    QFETCH(int, modeClicks);
    QVERIFY(m_game->Write("UnrealTournament.ini", gameIni));
    QVERIFY(launcher::CreateProfile(m_game->System()));
    Start();
    for (int i = 0; i < modeClicks; ++i) {
        m_session->ModeSwitchClick();
        m_timer->Fire();
    }
    m_session->GameTypeClick(GameType::Deathmatch);
    m_view.mapToStart = "ZRDM-CrellSpire";
    m_timer->Fire();
    m_timer->Fire();
    QCOMPARE(m_prompter.events, QStringList({"beep", "message"}));
    const QString text = m_prompter.shown[0].text;
    QVERIFY2(text.contains(SystemPath("UnrealTournament.ini")) && text.contains(encoding) &&
                 text.contains("The game is not started."),
             qPrintable(text));
    QCOMPARE(m_prompter.shown[0].icon, platform::PromptIcon::Error);
    QCOMPARE(m_game->Read("UnrealTournament.ini"), gameIni);
    QTest::qWait(200);  // a start would have been recorded by now
    QVERIFY(testsupport::RecordedRuns(SystemPath("UnrealTournament.exe")).isEmpty());
    QVERIFY(testsupport::RecordedRuns(SystemPath("UCC.exe")).isEmpty());
    QCOMPARE(m_game->Read("../Help/Logo.bmp"), QByteArray("game logo"));
    QVERIFY(!m_session->State().pending.IsSet(PendingAction::Exit));
}

// "Website" opens its address as it is, never in the launcher folder, and a missing one is
// reported as "Website".
void TestSession::website_data() {
    QTest::addColumn<QString>("address");  // "<root>" stands for the game folder's root
    QTest::addColumn<bool>("fileThere");
    QTest::addColumn<bool>("reported");
    QTest::newRow("internet address") << "https://kestrava.example/news" << false << false;
    QTest::newRow("local page there") << "<root>site/index.html" << true << false;
    QTest::newRow("local page missing") << "<root>site/index.html" << false << true;
}

void TestSession::website() {
    QFETCH(QString, address);
    QFETCH(bool, fileThere);
    QFETCH(bool, reported);
    address.replace("<root>", m_game->Root());
    if (fileThere) {
        QVERIFY(m_game->Write("../site/index.html", "<html></html>"));
    }
    Start(address);
    m_session->OpenWebsite();
    if (reported) {
        QCOMPARE(TakeEvents(), QStringList{"missing Website"});
        QCOMPARE(m_prompter.beeps, 1);
        QVERIFY(testsupport::RecordedRuns(m_opener).isEmpty());
        return;
    }
    QVERIFY(testsupport::WaitForRuns(m_opener, 1));
    QCOMPARE(testsupport::RecordedRuns(m_opener).first(), QStringList{address});
    QVERIFY(TakeEvents().isEmpty());
    QCOMPARE(m_prompter.beeps, 0);
}

// The start-up writes the shortcut without a word; the menu command tells the outcome, a
// failure with its reason.
void TestSession::shortcutSteps() {
    QFile::remove(Shortcut());
    Start();
    QVERIFY(QFile::exists(Shortcut()));
    QVERIFY(m_prompter.shown.isEmpty());

    m_session->CreateDesktopIcon();
    QCOMPARE(m_prompter.Texts(),
             QStringList{"A shortcut to 'Kestrava'\n has been created on your Desktop"});

    // A folder in the entry's place: the write fails.
    m_prompter = testsupport::RecordingPrompter();
    QVERIFY(QFile::remove(Shortcut()));
    QVERIFY(QDir().mkpath(Shortcut()));
    m_session->CreateDesktopIcon();
    QDir().rmdir(Shortcut());
    QCOMPARE(m_prompter.shown.size(), 2);
    QCOMPARE(m_prompter.shown[0].caption, QString("Error"));
    QVERIFY2(m_prompter.shown[0].text.startsWith("IPersistFile->Save() Error\n"),
             qPrintable(m_prompter.shown[0].text));
    // The save's box is a plain one of its own; the outcome is told over the window.
    QCOMPARE(m_prompter.shown[0].icon, platform::PromptIcon::None);
    QCOMPARE(m_prompter.shown[0].owner, platform::PromptOwner::None);
    QCOMPARE(m_prompter.shown[1].caption, QString("Failure"));
    QCOMPARE(m_prompter.shown[1].icon, platform::PromptIcon::Error);
    QCOMPARE(m_prompter.shown[1].owner, platform::PromptOwner::MainWindow);

    // The write at start-up tells no outcome, but the write's own "Error" box still shows.
    m_prompter = testsupport::RecordingPrompter();
    QVERIFY(QDir().mkpath(Shortcut()));
    Start();
    QDir().rmdir(Shortcut());
    QCOMPARE(m_prompter.shown.size(), 1);
    QCOMPARE(m_prompter.shown[0].caption, QString("Error"));
    QVERIFY(m_prompter.shown[0].text.startsWith("IPersistFile->Save() Error\n"));
    QCOMPARE(m_prompter.shown[0].icon, platform::PromptIcon::None);
    QCOMPARE(m_prompter.shown[0].owner, platform::PromptOwner::None);
}

QTEST_GUILESS_MAIN(TestSession)
#include "test_session.moc"
