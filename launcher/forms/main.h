#pragma once
// TfrmMain: Halcyra's main window. It wires the picture buttons, labels and menus to the launch
// state and the configuration guards; every click only sets a pending action and arms Timer1,
// whose firing does the work.

#include <QHash>
#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <memory>

#include "launcher/config/configuration.h"
#include "launcher/front/launch_state.h"
#include "launcher/front/skin_choice.h"

class QLabel;
class QLineEdit;

namespace platform {
class Prompter;
class Timer;
}  // namespace platform

namespace launcher {

class PictureBox;
class TfrmAbout;
class TfrmError;
class TfrmFirst;
class TfrmInit;
class TfrmMovie;
class TfrmSkins;

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    // launcherFolder ends in '/'; timer1 is the window's only timer (a Qt timer in the program,
    // a manual one in tests).
    TfrmMain(QString launcherFolder, platform::Prompter& prompter, LauncherSettings settings,
             std::unique_ptr<platform::Timer> timer1, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // What the desktop shortcut starts: this program file, with these arguments (by default the
    // running program without arguments). Set before the window is first shown.
    void SetSelfStart(QString program, QStringList arguments);

    const LaunchState& State() const { return m_state; }
    const QString& LauncherFolder() const { return m_folder; }
    TfrmError& ErrorForm();

    // Start-up steps; run once, at the first show.
    void FormActivate();
    void Timer1Timer();

    // Game-type and other clicks, as the controls call them.
    void GameTypeClick(GameType type);
    void ModeSwitchClick();
    void IntroductionPictureClick();  // Image2 / Image3
    void lblGameClick();
    void lblServersClick();
    void lblSkinsClick();
    void LabelExitClick();

    // Menu commands.
    void TheTeam1Click();
    void Story1Click();
    void Launcher1Click();
    void CreateDesktopIcon1Click();
    void AlternateIntroduction1Click();
    void Manual2Click();
    void Website1Click();
    void Movie1Click();

    // Called back by the movie chooser and the map chooser.
    void StartMovie(const QString& fileName);
    void ComposeLaunch(const QString& mapName);

    void OpenDocument(const QString& path, const QString& name);
    void MissingFileReport(const QString& name, const QString& detail = {});
    void ResetModeButtons();
    void BackgroundReset();

Q_SIGNALS:
    // The launcher is done (exit, the end after a game start, the monitor started).
    void EndRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Handlers {
        std::function<void()> onMove;
        std::function<void()> onClick;
    };

    void BuildControls();
    void BuildMenu();
    QLineEdit& Edit1();
    void SetHiddenLooks();
    void Wire(QWidget* control, std::function<void()> onMove, std::function<void()> onClick);
    void Arm(int intervalMs);
    void HidePressedLooks();
    void ChooseMap(GameType type);
    void LaunchRoutine(const QString& program, const QString& parameters);
    void CreateShortcut(bool tellOutcome);
    void ReloadSkin();
    // The forms, made at their first use.
    TfrmMovie& MovieForm();
    TfrmAbout& AboutForm();
    TfrmInit& InitForm();
    TfrmFirst& FirstForm();
    TfrmSkins& SkinsForm();
    bool PassesFirstRunCheck();
    void EndApplication();

    QString m_folder;
    platform::Prompter& m_prompter;
    LauncherSettings m_settings;
    std::unique_ptr<platform::Timer> m_timer1;
    Configuration m_configuration;
    SkinChoice m_skins;
    LaunchState m_state;
    bool m_startedUp = false;
    QString m_selfProgram;
    QStringList m_selfArguments;
    QHash<QObject*, Handlers> m_handlers;

    TfrmError* m_frmError = nullptr;
    TfrmMovie* m_frmMovie = nullptr;
    TfrmAbout* m_frmAbout = nullptr;
    TfrmInit* m_frmInit = nullptr;
    TfrmFirst* m_frmFirst = nullptr;
    TfrmSkins* m_frmSkins = nullptr;

    QWidget* m_client = nullptr;
    PictureBox* m_image1 = nullptr;
    PictureBox* m_image2 = nullptr;
    PictureBox* m_image3 = nullptr;
    PictureBox* m_kesButton = nullptr;
    PictureBox* m_image11 = nullptr;
    PictureBox* m_imageIn1 = nullptr;
    PictureBox* m_imageExit = nullptr;
    QLabel* m_lblGame = nullptr;
    QLabel* m_lblSkins = nullptr;
    QLabel* m_lblServers = nullptr;
    QLabel* m_labelModeOut = nullptr;
    QLabel* m_labelModeIn = nullptr;
    QLabel* m_labSingle = nullptr;
    QLabel* m_labListen = nullptr;
    QLabel* m_labDedicated = nullptr;
    QLabel* m_labelExit = nullptr;
    QLineEdit* m_edit1 = nullptr;
    // Per game type (GameType order): the picture button, its pressed look and its label.
    std::array<PictureBox*, kGameTypeCount> m_typeButtons{};
    std::array<PictureBox*, kGameTypeCount> m_typePressed{};
    std::array<QLabel*, kGameTypeCount> m_typeLabels{};
};

}  // namespace launcher
