#pragma once
// The watch on Vantor's desktop: it feeds the watch with the stored server list, the friends
// and the marks, shows each notice as a message of the notification area's icon, and a click
// on the message brings the main window up with that server selected when it is in the list.
// Without a notification area the watch stays off, and the status line says so once, when
// there is something to watch. It runs whether the window is shown or hidden in the tray, and
// opens no window by itself.

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

#include "monitor/query/parallel_query.h"
#include "monitor/query/records.h"
#include "monitor/watch/watch.h"
#include "platform/clock.h"

namespace monitor {

class MonitorSession;
class TrayWindow;

class WatchNotices final : public QObject, private WatchObserver {
public:
    // selectRow: selects a row of the main list (the window is brought up first).
    WatchNotices(MonitorSession& session, TrayWindow& tray, std::function<void(int)> selectRow,
                 QueryServices services, std::unique_ptr<platform::Timer> roundTimer,
                 QObject* parent);
    ~WatchNotices() override;

    // Reads the friends and the interval from Vantor.ini and the stored list from the session.
    void Start();
    void StoredListChanged();
    void FriendsChanged(const QStringList& names, int intervalSeconds);
    // Marks the server when it is not marked, else ends its mark.
    void ToggleSlotMark(const ServerEntry& server);
    bool IsMarked(const ServerEntry& server) const { return m_watch.IsMarked(server); }

    const Watch& Logic() const { return m_watch; }
    Watch& Logic() { return m_watch; }
    // The last message shown (empty before the first).
    const QString& LastMessage() const { return m_lastMessage; }
    // What a click on the message does.
    void MessageClicked();

private:
    void Notice(const WatchNotice& notice) override;
    void UpdateAllowed();

    MonitorSession& m_session;
    TrayWindow& m_tray;
    std::function<void(int)> m_selectRow;
    Watch m_watch;
    QString m_lastMessage;
    ServerEntry m_lastServer;  // of the last message
    bool m_isOffTold = false;
};

}  // namespace monitor
