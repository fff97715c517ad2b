#pragma once
// Vantor's main window: a view of the monitor session. It builds the window, the toolbar, the
// two lists, the status line and the tray icon, shows what the session tells it, and hands the
// player's clicks to the session with the row they chose. The dialogs are made at first use.

#include <QMainWindow>
#include <QString>
#include <functional>
#include <memory>

#include "monitor/history/history_keeper.h"
#include "monitor/query/parallel_query.h"
#include "monitor/session/monitor_session.h"
#include "platform/notify/desktop_notifications.h"

class QLabel;
class QMenu;
class QSystemTrayIcon;
class QToolButton;
class QTreeWidget;

namespace monitor {

class MonitorDialogs;
class DesktopNotices;
class TrayWindow;

struct MonitorServices {
    QString monitorFolder;                            // ends in '/'
    platform::Prompter* prompter = nullptr;           // required
    std::unique_ptr<platform::UdpEndpoint> endpoint;  // null: platform::MakeUdpEndpoint()
    std::unique_ptr<platform::Timer> timer1;          // the shared timer; null: a Qt timer
    // Whether the desktop has a notification area; null: ask the platform.
    std::function<bool()> notificationArea;
    // The watch's queries and its round timer; unset: the real ones.
    QueryServices watchQuery;
    std::unique_ptr<platform::Timer> watchTimer;
    // The desktop's notification service; null: the one on the session bus.
    std::unique_ptr<platform::DesktopNotifications> desktopNotices;
    // The history database; empty: nothing is kept (the tests). Opened kHistoryOpenDelayMs
    // after the window first shows, so the start-up does not wait for it.
    QString historyPath;
    const platform::Clock* wallClock = nullptr;     // null: the system's
    std::unique_ptr<platform::Timer> historyTimer;  // null: a Qt timer
};

inline constexpr int kHistoryOpenDelayMs = 1500;

class TfrmMain : public QMainWindow, private SessionObserver {
    Q_OBJECT

public:
    // Builds the window and runs the session's start-up sequence.
    explicit TfrmMain(MonitorServices services, QWidget* parent = nullptr);
    ~TfrmMain() override;

    MonitorSession& Session() { return *m_session; }

    int SelectedIndex() const;  // selected row of ListView1, -1 for none
    int RowCount() const;       // rows of ListView1
    QString StatusText() const;
    bool GridLines() const { return m_gridLines; }

    // The widgets, for tests that click them.
    QTreeWidget* ListView1() const { return m_listView1; }
    QTreeWidget* ListView2() const { return m_listView2; }
    QToolButton* ToolButton(const QString& objectName) const;
    QSystemTrayIcon* TrayIcon1() const;
    QMenu* PopupMenu1() const;
    MonitorDialogs& Dialogs() { return *m_dialogs; }
    // The history; null when none is kept.
    HistoryKeeper* History() { return m_history.get(); }
    // Opens the history now (the delay after the first showing calls it).
    void OpenHistory();

    // Toolbar actions on the selected row.
    void btnScan1Click();
    void btnJoinClick();
    void btnSpecClick();

    TrayWindow& Tray() { return *m_tray; }
    DesktopNotices& Notices() { return *m_notices; }
    // Selects a row of the server list as a click on it does.
    void SelectServerRow(int index);
    void Quit();  // btnQuit and the tray's "Close"

Q_SIGNALS:
    // The window closed or the player quit: the program ends.
    void QuitRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildWindow();
    void BuildToolbar(QWidget* toolbar);
    void ListView1MouseDown(Qt::MouseButton button, bool onRow);

    // SessionObserver
    void RowChanged(int index) override;
    void ListChanged(ListChange change, int index) override;
    void PlayersChanged(int index) override;
    // What the last refresh of entry index told of its match (nothing outside the table).
    MatchState MatchOfRow(int index) const;
    void StatusChanged(const QString& text) override;
    void CaptionChanged(const QString& caption) override;
    void GameStarted() override;

    void btnGridClick();

    platform::WallClock m_systemWallClock;
    std::unique_ptr<HistoryKeeper> m_history;
    QString m_historyPath;
    bool m_isSettleScheduled = false;
    bool m_isHistoryScheduled = false;
    std::unique_ptr<MonitorSession> m_session;
    std::unique_ptr<MonitorDialogs> m_dialogs;
    TrayWindow* m_tray = nullptr;
    DesktopNotices* m_notices = nullptr;
    bool m_gridLines = true;
    bool m_destroyed = false;

    QTreeWidget* m_listView1 = nullptr;
    QTreeWidget* m_listView2 = nullptr;
    QLabel* m_statusLabel = nullptr;
};

}  // namespace monitor
