#pragma once
// frmFind: the Find Servers window. It asks the master servers, queries what they list and
// shows the servers with the main list's columns, filtered and sorted as its controls say; Add
// (or a double click) puts the selected servers into the server list. It changes the list only
// then.

#include <QDialog>
#include <QTimer>
#include <functional>
#include <memory>

#include "monitor/find/server_finder.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;

namespace monitor {

class MonitorSession;

class TfrmFind : public QDialog {
    Q_OBJECT
public:
    // A null prober queries with the parallel engine at the scan's time-out.
    explicit TfrmFind(MonitorSession& session, QWidget* parent,
                      std::unique_ptr<ServerProber> prober = nullptr, MasterLimits limits = {});
    ~TfrmFind() override;

    void btnRefreshClick();  // a new search
    void btnAddClick();

    // The watch behind the "Friends..." button and the list's "Tell me when a slot frees".
    void SetWatchActions(std::function<void()> openFriends,
                         std::function<void(const ServerEntry&)> toggleSlotMark,
                         std::function<bool(const ServerEntry&)> isMarked);
    // The right-click menu of the row at index (of the finder's rows), as it would open.
    QMenu* MakeRowMenu(int index);
    QLineEdit* PlayerFilter() const { return m_playerText; }

    const ServerFinder& Finder() const { return *m_finder; }
    QTreeWidget* List() const { return m_list; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ApplyFilter();
    void Render();
    void ScheduleRender();
    void ShowMasterLines();
    void HeaderClicked(int column);
    void ListMenuRequested(const QPoint& position);

    MonitorSession& m_session;
    std::unique_ptr<ServerFinder> m_finder;
    bool m_hasSearched = false;
    QTimer m_renderTimer;  // answers arrive fast; the list is redrawn at most this often

    QLabel* m_progress = nullptr;
    QLabel* m_masterLines = nullptr;
    QLineEdit* m_filterText = nullptr;
    QLineEdit* m_playerText = nullptr;
    QPushButton* m_friends = nullptr;
    std::function<void()> m_openFriends;
    std::function<void(const ServerEntry&)> m_toggleSlotMark;
    std::function<bool(const ServerEntry&)> m_isMarked;
    QCheckBox* m_modOnly = nullptr;
    QCheckBox* m_hideEmpty = nullptr;
    QCheckBox* m_hideFull = nullptr;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_refresh = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_close = nullptr;
};

}  // namespace monitor
