/*
 * Connects the Watch to the session and the tray. The constructor registers this object as the
 * watch's observer and links the tray icon's message clicks. Start loads the interval and friends
 * from the monitor folder and pushes the stored server rows. Each later change re-checks whether
 * watching is allowed, which depends on a notification area. A notice becomes a tray message, and
 * its server is kept so that a click can restore the window and select the matching row.
 */
#include "monitor/forms/watch_notices.h"

#include <QSystemTrayIcon>

#include "monitor/forms/tray_window.h"
#include "monitor/session/monitor_session.h"
#include "monitor/watch/friend_list.h"
#include "monitor/watch/watch_settings.h"

namespace monitor {

namespace {

// How long each tray message stays up: ten seconds.
constexpr int kMessageShownMs = 10000;

}  // namespace

WatchNotices::WatchNotices(MonitorSession& session, TrayWindow& tray,
                           std::function<void(int)> selectRow, QueryServices services,
                           std::unique_ptr<platform::Timer> roundTimer, QObject* parent)
    : QObject(parent),
      m_session(session),
      m_tray(tray),
      m_selectRow(std::move(selectRow)),
      m_watch(std::move(services), std::move(roundTimer)) {
    m_watch.SetObserver(this);
    // Icon() creates the tray icon if it does not exist yet, so the connection always has an
    // object.
    connect(m_tray.Icon(), &QSystemTrayIcon::messageClicked, this, &WatchNotices::MessageClicked);
}

WatchNotices::~WatchNotices() {
    // The observer is cleared before the watch is switched off, so no notice reaches an object
    // being destroyed.
    m_watch.SetObserver(nullptr);
    m_watch.SetAllowed(false);
}

void WatchNotices::Start() {
    m_watch.SetIntervalSeconds(LoadWatchIntervalSeconds(m_session.MonitorFolder()));
    // LoadFriends fills this in when the friends were not taken as written; it reaches the status
    // line only when non-empty.
    QString notTakenAsWritten;
    m_watch.SetFriends(LoadFriends(m_session.MonitorFolder(), &notTakenAsWritten));
    StoredListChanged();
    if (!notTakenAsWritten.isEmpty()) {
        m_session.ShowStatus(notTakenAsWritten);
    }
}

void WatchNotices::StoredListChanged() {
    QList<ServerEntry> stored;
    for (int i = 0; i < m_session.RowCount(); ++i) {
        ServerEntry server;
        // Only the first RowCount table entries are copied, and only their ServerTexts part; the
        // other ServerEntry fields keep their defaults.
        static_cast<ServerTexts&>(server) = m_session.Table().entries[size_t(i)];
        stored.append(server);
    }
    m_watch.SetStoredServers(stored);
    UpdateAllowed();
}

void WatchNotices::FriendsChanged(const QStringList& names, int intervalSeconds) {
    m_watch.SetIntervalSeconds(intervalSeconds);
    m_watch.SetFriends(names);
    UpdateAllowed();
}

void WatchNotices::ToggleSlotMark(const ServerEntry& server) {
    if (m_watch.IsMarked(server)) {
        m_watch.Unmark(server);
    } else {
        m_watch.MarkSlot(server);
    }
    UpdateAllowed();
}

void WatchNotices::UpdateAllowed() {
    // This is checked again on every change, so a notification area that appears later turns the
    // watch on at the next change.
    const bool isAllowed = m_tray.HasNotificationArea();
    m_watch.SetAllowed(isAllowed);
    // m_isOffTold is never reset, so the message appears at most once for the object's lifetime,
    // and only when there is something to watch.
    if (!isAllowed && !m_isOffTold && m_watch.HasSomethingToWatch()) {
        m_isOffTold = true;
        m_session.ShowStatus(
            QStringLiteral("No notification area: friends and marked servers are not watched"));
    }
}

void WatchNotices::Notice(const WatchNotice& notice) {
    m_lastMessage = notice.Text();
    // The entry is reset first so no field of the previous server survives; address and port are
    // all the click lookup needs.
    m_lastServer = ServerEntry{};
    m_lastServer.address = notice.address;
    m_lastServer.port = notice.port;
    m_tray.Icon()->showMessage("Vantor", m_lastMessage, QSystemTrayIcon::Information,
                               kMessageShownMs);
}

void WatchNotices::MessageClicked() {
    m_tray.RestoreFromTray();
    // Rows are matched by WatchServerKey. If the server is no longer listed, the window is still
    // restored but no row is selected.
    const QByteArray key = WatchServerKey(m_lastServer);
    for (int i = 0; i < m_session.RowCount(); ++i) {
        if (WatchServerKey(m_session.Table().entries[size_t(i)]) == key) {
            m_selectRow(i);
            return;
        }
    }
}

}  // namespace monitor
