#pragma once
// TfrmMain: Halcyra's main window, the view of the launcher session. It builds the picture
// buttons, labels and menus, keeps the hover looks, hands every click to the session and shows
// what the session asks (LauncherView).

#include <QHash>
#include <QMainWindow>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

#include "launcher/session/launcher_session.h"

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

class TfrmMain : public QMainWindow, private LauncherView {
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

    LauncherSession& Session() { return m_session; }
    const LaunchState& State() const { return m_session.State(); }
    const QString& LauncherFolder() const { return m_session.LauncherFolder(); }
    TfrmError& ErrorForm();

    // The pointer over the background: the labels and the launch area at rest.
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

    // LauncherView
    void ShowGameTypePressed(GameType type) override;
    void ShowLaunchPressed() override;
    void ShowExitPressed() override;
    void ShowPlayMode(PlayMode mode) override;
    void ShowModesAtRest() override;
    void ResetModeButtons() override;
    void SetServersLit(bool lit) override;
    void ShowMovieFile(const QString& fileName) override;
    std::optional<QString> ChooseMap(const QString& mask, const QString& defaultMap) override;
    std::optional<QString> ChooseMovie() override;
    void ChooseSkin(int skinNumber) override;
    void ShowAbout() override;
    void ShowInitialising() override;
    void ShowFirstRun() override;
    void ShowMissingFile(const QString& name, const QString& detail) override;
    void Minimise() override;
    void End() override;

    void BuildControls();
    void BuildLaunchControls();
    void BuildModeControls();
    void BuildGameTypeControls();
    void BuildExitControls();
    void BuildMenu();
    QLineEdit& Edit1();
    void SetHiddenLooks();
    void Wire(QWidget* control, std::function<void()> onMove, std::function<void()> onClick);
    void HoverEntered(HoverLook look) { m_session.HoverEntered(look); }
    // The forms, made at their first use.
    TfrmMovie& MovieForm();
    TfrmAbout& AboutForm();
    TfrmInit& InitForm();
    TfrmFirst& FirstForm();
    TfrmSkins& SkinsForm();

    LauncherSession m_session;
    bool m_startedUp = false;
    QHash<QObject*, Handlers> m_handlers;

    TfrmError* m_frmError = nullptr;
    TfrmMovie* m_frmMovie = nullptr;
    std::optional<QString> m_chosenMovie;  // the movie chooser's answer while it is open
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
