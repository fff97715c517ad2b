#pragma once
// Vantor's main window: the server list and the player list, the toolbar, the status line, the
// tray icon and the window's share of the query cycle, the scan and the dialogs it opens.

#include <QByteArray>
#include <QMainWindow>
#include <QString>
#include <functional>
#include <memory>

#include "monitor/query/query_cycle.h"
#include "monitor/query/records.h"
#include "monitor/settings/identity.h"
#include "monitor/settings/monitor_settings.h"
#include "platform/clock.h"
#include "platform/prompter.h"
#include "platform/udp_endpoint.h"

class QLabel;
class QMenu;
class QSplitter;
class QSystemTrayIcon;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace monitor {

class TfrmAdd;
class TfrmFind;
class TfrmRem;
class TfrmNick;
class TfrmPass;
class TfrmAbout;
class TfrmRight;
class TfrmScan;
class TfrmInfo;
class TfrmTeam;
class TfrmUser;

struct MonitorServices {
    QString monitorFolder;                            // ends in '/'
    platform::Prompter* prompter = nullptr;           // required
    std::unique_ptr<platform::UdpEndpoint> endpoint;  // null: platform::MakeUdpEndpoint()
    std::unique_ptr<platform::Timer> timer1;          // null: platform::MakeQtTimer()
    // Whether the desktop has a notification area; null: ask the platform.
    std::function<bool()> notificationArea;
};

class TfrmMain : public QMainWindow, public QueryOwner {
    Q_OBJECT

public:
    // Runs FormCreate. The dialogs (frmAdd, frmRem, frmNick, frmAbout, frmRight, frmScan,
    // frmInfo, frmTeam, frmUser) are made at their first use; frmPass per opening.
    explicit TfrmMain(MonitorServices services, QWidget* parent = nullptr);
    ~TfrmMain() override;  // FormDestroy

    const QString& MonitorFolder() const { return m_folder; }
    platform::Prompter& Prompter() { return *m_prompter; }
    PlayerIdentity& Identity() { return m_identity; }
    ServerTable& Table() { return m_table; }
    QueryCycle& Cycle() { return *m_cycle; }
    platform::Timer& Timer1() { return *m_timer1; }
    MonitorSettings& Settings() { return m_settings; }

    int SelectedIndex() const;  // selected row of ListView1, -1 for none
    int RowCount() const;       // rows of ListView1
    QString StatusText() const;
    bool GridLines() const { return m_gridLines; }

    // The widgets, for the dialogs and for tests that click them.
    QTreeWidget* ListView1() const { return m_listView1; }
    QTreeWidget* ListView2() const { return m_listView2; }
    QToolButton* ToolButton(const QString& objectName) const;
    QSystemTrayIcon* TrayIcon1() const { return m_trayIcon1; }
    QMenu* PopupMenu1() const { return m_popupMenu1; }
    // The dialogs are made at their first use (the start shows only the main window) and then
    // kept for the program's life.
    TfrmScan* frmScan();
    TfrmInfo* frmInfo();
    TfrmRight* frmRight();

    void RebuildCaption();
    void FillRows();
    void RebuildRows();
    void ShowEntryRow(int index) override;
    void ShowPlayers(int index) override;
    void ScanNext() override;
    void SetStatusText(const QString& text) override;
    void ShowConversionError(const QString& message) override;

    void AddServerRow(const QByteArray& name, const QByteArray& pingText, const QByteArray& address,
                      const QByteArray& port);
    void RemoveServerRow(int index);
    void ShiftServer(int direction);  // -1 up, +1 down
    void SetTeam(int index);
    void SetGamePassword(const QByteArray& text);
    void ApplyUserFileChoice(kestrava::UserFile choice);
    void LoadNickname();
    void LoadServerList();
    void SaveServerList();

    void btnScan1Click();
    void btnPingClick();
    void btnScanAllClick();
    // Starts the full refresh of entry `position` of a scan (when it is valid); position + 1.
    int ScanStep(int position);
    void ShowServerInformation();
    // The Find Servers window (btnFind and the add dialog); made at its first opening.
    void OpenFindServers();

    // With a notification area the window has no taskbar button, and minimising it (the tray
    // button or the window manager's minimise) hides it there; without one it keeps its
    // taskbar button and minimises as usual.
    bool HasNotificationArea() const;
    void MinimiseToTray();
    void RestoreFromTray();
    void Quit();  // btnQuit and the tray's "Close"

    // Implemented in main_join.cpp.
    void btnJoinClick();
    void btnSpecClick();
    void JoinSelected();
    void JoinServer(const QByteArray& target);
    void RestoreLogo();

Q_SIGNALS:
    // The window closed or the player quit: the program ends.
    void QuitRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    template <typename Dialog>
    Dialog& Form(std::unique_ptr<Dialog>& slot) {
        if (!slot) {
            slot = std::make_unique<Dialog>(*this);
        }
        return *slot;
    }
    void FormCreate();
    void FormDestroy();
    void BuildWindow();
    QToolButton* AddToolButton(const QString& name, const QString& iconName, const QString& tip,
                               void (TfrmMain::*handler)());
    void AppendPlaceholderRow(const QByteArray& name, const QByteArray& pingText,
                              const QByteArray& address, const QByteArray& port);
    void Timer1Timer();
    void RestoreCountdownTick();  // main_join.cpp; called by Timer1Timer while m_restorePending
    void ListView1Click();
    void ListView1MouseDown(Qt::MouseButton button, bool onRow);

    void btnAboutClick();
    void btnAddSvrClick();
    void btnRemSvrClick();
    void btnNickClick();
    void btnTeamClick();
    void btnPassClick();
    void btnUserClick();
    void btnGridClick();
    void btnTrayClick();
    void btnQuitClick();
    void btnFindClick();

    bool m_spectate = false;
    bool m_restorePending = false;
    int m_restoreCountdown = 0;

    QString m_folder;
    platform::Prompter* m_prompter;
    std::unique_ptr<platform::UdpEndpoint> m_endpoint;
    std::unique_ptr<platform::Timer> m_timer1;
    std::function<bool()> m_notificationArea;
    platform::SystemClock m_clock;
    MonitorSettings m_settings;
    ServerTable m_table;
    PlayerIdentity m_identity;
    std::unique_ptr<QueryCycle> m_cycle;
    bool m_gridLines = true;
    bool m_destroyed = false;

    QTreeWidget* m_listView1 = nullptr;
    QTreeWidget* m_listView2 = nullptr;
    QSplitter* m_splitter = nullptr;
    QLabel* m_statusLabel = nullptr;
    QSystemTrayIcon* m_trayIcon1 = nullptr;
    QMenu* m_popupMenu1 = nullptr;

    std::unique_ptr<TfrmAdd> m_frmAdd;
    std::unique_ptr<TfrmRem> m_frmRem;
    std::unique_ptr<TfrmNick> m_frmNick;
    std::unique_ptr<TfrmAbout> m_frmAbout;
    std::unique_ptr<TfrmRight> m_frmRight;
    std::unique_ptr<TfrmScan> m_frmScan;
    std::unique_ptr<TfrmInfo> m_frmInfo;
    std::unique_ptr<TfrmTeam> m_frmTeam;
    std::unique_ptr<TfrmUser> m_frmUser;
    std::unique_ptr<TfrmFind> m_frmFind;
};

}  // namespace monitor
