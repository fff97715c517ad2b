#pragma once
// frmFind: the Find Servers window. It finds servers through the chosen source (the master
// servers, the game's favourites or the local network), queries what it found and shows the
// servers with the main list's columns, filtered and sorted as its controls say; Add
// (or a double click) puts the selected servers into the server list. It changes the list only
// then.

#include <QDialog>
#include <QTime>
#include <QTimer>
#include <functional>
#include <memory>

#include "monitor/find/server_finder.h"
#include "monitor/session/watch_session.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;

namespace monitor {

class HistoryKeeper;
class MonitorSession;

class TfrmFind : public QDialog {
    Q_OBJECT
public:
    // The source of a search other than the masters; null for the game's own (the favourites
    // of this game folder, the local network's broadcast addresses).
    using SourceFactory = std::function<std::unique_ptr<ServerSource>(SourceKind)>;

    // A null prober queries with the parallel engine at the scan's time-out.
    explicit TfrmFind(MonitorSession& session, QWidget* parent,
                      std::unique_ptr<ServerProber> prober = nullptr, MasterLimits limits = {},
                      SourceFactory makeSource = nullptr);
    ~TfrmFind() override;

    void btnRefreshClick();  // a new search
    void btnAddClick();

    // The source the next search uses; choosing one in the window starts a search.
    SourceKind Source() const;
    void SetSource(SourceKind kind);

    // The watch behind the "Friends..." button and the list's "Tell me when a slot frees" and
    // "Join when a slot frees".
    void SetWatchActions(std::function<void()> openFriends,
                         std::function<void(const ServerEntry&)> toggleTell,
                         std::function<void(const ServerEntry&)> toggleJoin,
                         std::function<WatchSession::SlotMark(const ServerEntry&)> markOf);
    // The history the "Recently played" source reads; null: that source lists nothing.
    void SetHistory(const HistoryKeeper* history) { m_history = history; }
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
    void ShowSourceLines();
    std::unique_ptr<ServerSource> MakeSource(SourceKind kind) const;
    void HeaderClicked(int column);
    void ListMenuRequested(const QPoint& position);

    MonitorSession& m_session;
    std::unique_ptr<ServerFinder> m_finder;
    SourceFactory m_makeSource;
    const HistoryKeeper* m_history = nullptr;
    bool m_hasSearched = false;
    QStringList m_rejectedMasters;  // the master setting's items that are no address
    QTimer m_renderTimer;           // answers arrive fast; the list is redrawn at most this often

    QLabel* m_progress = nullptr;
    QLabel* m_sourceLines = nullptr;
    QComboBox* m_source = nullptr;
    QLineEdit* m_filterText = nullptr;
    QLineEdit* m_playerText = nullptr;
    QPushButton* m_friends = nullptr;
    std::function<void()> m_openFriends;
    QTime m_searchedAt;
    std::function<void(const ServerEntry&)> m_toggleSlotMark;
    std::function<void(const ServerEntry&)> m_toggleJoinMark;
    std::function<WatchSession::SlotMark(const ServerEntry&)> m_markOf;
    QCheckBox* m_modOnly = nullptr;
    QCheckBox* m_hideEmpty = nullptr;
    QCheckBox* m_hideWithoutHumans = nullptr;
    QCheckBox* m_hideFull = nullptr;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_refresh = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_close = nullptr;
};

}  // namespace monitor
