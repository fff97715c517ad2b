#pragma once
// The launcher behind its main window: the launch state, Timer1 and its deferred actions, the
// first-run gate, game type, mode, map and movie choices, the launch routine's outcomes, the
// documents and the web site, the desktop shortcut and the end. It knows no widget: the main
// window (or a test) shows what it asks through LauncherView and calls the operations below
// from its controls and menus.

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "launcher/config/configuration.h"
#include "launcher/config/launcher_settings.h"
#include "launcher/front/skin_choice.h"
#include "launcher/session/launch_state.h"
#include "platform/clock.h"
#include "platform/prompter.h"

namespace launcher {

// What the session asks of the window. The choosers and forms are modal: the calls return when
// they close.
class LauncherView {
public:
    // The pressed look of a game type's button.
    virtual void ShowGameTypePressed(GameType type) = 0;
    // The launch picture pressed (the introduction was asked for).
    virtual void ShowLaunchPressed() = 0;
    // The Exit label pressed.
    virtual void ShowExitPressed() = 0;
    // Only the label of this play mode shown, lit, and the mode switch pressed.
    virtual void ShowPlayMode(PlayMode mode) = 0;
    // The mode labels at rest (the start-up look).
    virtual void ShowModesAtRest() = 0;
    // Every pressed look of the game types and the mode switch released.
    virtual void ResetModeButtons() = 0;
    // The Servers label lit (the gate refused it) or at rest.
    virtual void SetServersLit(bool lit) = 0;
    // The chosen movie's file name, where the window keeps it.
    virtual void ShowMovieFile(const QString& fileName) = 0;

    // The map chooser with this mask and default map: the map its "Start Selected" chose
    // (without ".unr"), nullopt when it was closed without one. The session acts on the answer
    // once the chooser is closed.
    virtual std::optional<QString> ChooseMap(const QString& mask, const QString& defaultMap) = 0;
    // The movie chooser: the movie program its "Start Selected" chose, nullopt when it was
    // closed without one. The session acts on the answer once the chooser is closed.
    virtual std::optional<QString> ChooseMovie() = 0;
    // The skin chooser, on the skin in use.
    virtual void ChooseSkin(int skinNumber) = 0;
    virtual void ShowAbout() = 0;
    virtual void ShowInitialising() = 0;
    virtual void ShowFirstRun() = 0;
    // The missing-file form: the name, and under it where it was looked for (may be empty).
    virtual void ShowMissingFile(const QString& name, const QString& detail) = 0;

    // A game runs: the launcher makes way for it.
    virtual void Minimise() = 0;
    // The launcher is done.
    virtual void End() = 0;

protected:
    ~LauncherView() = default;
};

// The looks a hover lights for a moment; Timer1's firing puts them out.
enum class HoverLook {
    GameLabel,        // " Game " and the launch picture lit
    ModeLabels,       // the mode switch pressed
    DuelPicture,      // the duel's picture (the other game types' pictures only colour a label)
    GameTypeCaption,  // a game type's caption: its pressed look
    ExitLabel,
};

class LauncherSession {
public:
    // launcherFolder ends in '/'; timer1 is the launcher's only timer (a Qt timer in the
    // program, a manual one in tests).
    LauncherSession(QString launcherFolder, platform::Prompter& prompter, LauncherSettings settings,
                    std::unique_ptr<platform::Timer> timer1);
    ~LauncherSession();
    LauncherSession(const LauncherSession&) = delete;
    LauncherSession& operator=(const LauncherSession&) = delete;

    void SetView(LauncherView* view);  // required before anything below runs

    // What the desktop shortcut starts: this program file with these arguments (by default the
    // running program without arguments). Set before StartUp.
    void SetSelfStart(QString program, QStringList arguments);

    const LaunchState& State() const { return m_state; }
    const QString& LauncherFolder() const { return m_folder; }
    const LauncherSettings& Settings() const { return m_settings; }
    platform::Prompter& Prompter() { return m_prompter; }
    SkinChoice& Skins() { return m_skins; }

    // The start-up steps, once the window is up: the shortcut (silently), the user
    // configuration, the skin, Single Play.
    void StartUp();
    // The window closes: the timer stops and the game's logo comes back.
    void Close();
    // The window lit a hover look: Timer1 runs the look's delay (the session owns every delay).
    void HoverEntered(HoverLook look);
    // Timer1's firing: the first pending action, then the pressed looks released; a map or
    // movie chosen meanwhile is acted on after that.
    void Timer1Timer();

    // The controls.
    void GameTypeClick(GameType type);
    void ModeSwitchClick();
    void LaunchPictureClick();  // the launch picture and its hot area
    void GameLabelClick();      // " Game "
    void ServersClick();
    void SkinsClick();
    void ExitClick();

    // The menus.
    void OpenTeam();
    void OpenStory();
    void OpenManual();
    void OpenWebsite();
    void ShowAbout();
    void CreateDesktopIcon();
    void UseAlternateIntroduction();
    void ChooseMovie();

    // Opens launcher folder + path through the shell ("Website" names an address, passed
    // unchanged); a missing file is reported with name.
    void OpenDocument(const QString& path, const QString& name);

private:
    // Arms Timer1 (platform ArmTimer).
    void Arm(int intervalMs);
    bool PassesFirstRunCheck();
    void CreateProfileForIntroduction();
    std::optional<QString> ChooseMap(GameType type);
    void ComposeLaunch(const QString& mapName);
    void StartMovie(const QString& fileName);
    void LaunchRoutine(const QString& program, const QString& parameters);
    void MissingFileReport(const QString& name, const QString& detail = {});
    void CreateShortcut(bool tellOutcome);
    void ReloadSkin();

    QString m_folder;
    platform::Prompter& m_prompter;
    LauncherSettings m_settings;
    std::unique_ptr<platform::Timer> m_timer1;
    Configuration m_configuration;
    SkinChoice m_skins;
    LaunchState m_state;
    LauncherView* m_view = nullptr;
    QString m_selfProgram;
    QStringList m_selfArguments;
};

}  // namespace launcher
