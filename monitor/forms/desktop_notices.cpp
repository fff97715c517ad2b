/*
 * Delivers each watch notice by the first path available: the desktop notification client if one
 * exists and is not reported Missing, otherwise a tray message, otherwise a taskbar alert plus the
 * status line. Settle builds the client lazily and wires its action and failure callbacks. m_sent
 * keeps each server's latest desktop notice, so a failed send can be replayed through the
 * fallback. Actions from either notice path lead to ShowServer or JoinServer, which look up the
 * server's row afresh by key. The object registers itself as the watch's view on construction and
 * clears that on destruction.
 */
#include "monitor/forms/desktop_notices.h"

#include <QApplication>
#include <QSystemTrayIcon>
#include <QWidget>
#include <utility>

#include "monitor/forms/tray_window.h"
#include "monitor/session/monitor_session.h"

using namespace Qt::Literals::StringLiterals;

namespace monitor {

namespace {

constexpr int kTrayMessageShownMs = 10000;
const QString kShowAction = u"default"_s;
const QString kJoinAction = u"join"_s;
const QString kStopWatchingAction = u"stop-watching"_s;

}  // namespace

DesktopNotices::DesktopNotices(MonitorSession& session, TrayWindow& tray, QWidget& window,
                               DesktopMaker makeDesktop, std::function<void(int)> showRow,
                               QObject* parent)
    : QObject(parent),
      m_session(session),
      m_tray(tray),
      m_window(window),
      m_makeDesktop(std::move(makeDesktop)),
      m_showRow(std::move(showRow)) {
    m_session.Watch().SetView(this);
}

void DesktopNotices::Settle() {
    // Guarded so the maker runs at most once, even when it yields null, or when both Desktop() and
    // ShowNotice call here.
    if (m_isSettled) {
        return;
    }
    m_isSettled = true;
    if (m_makeDesktop) {
        // std::exchange empties the maker before calling it, so it can never be called a second
        // time.
        m_desktop = std::exchange(m_makeDesktop, nullptr)();
    }
    if (m_desktop) {
        // Any action other than join or stop-watching, including the default click on the notice,
        // shows the server.
        m_desktop->SetActionHandler([this](const QString& key, const QString& action) {
            if (action == kJoinAction) {
                JoinServer(key.toLatin1());
            } else if (action == kStopWatchingAction) {
                m_session.Watch().EndSlotMark(key.toLatin1());
            } else {
                ShowServer(key.toLatin1());
            }
        });
        m_desktop->SetFailureHandler([this](const platform::DesktopNotice& sent, const QString&) {
            // The service went or did not answer: the notice takes the next path.
            if (const auto found = m_sent.constFind(sent.key); found != m_sent.cend()) {
                ShowInFallback(found.value());
            }
        });
        m_desktop->Probe();
    }
}

DesktopNotices::~DesktopNotices() {
    m_session.Watch().SetView(nullptr);
}

void DesktopNotices::ShowNotice(const ServerNotice& notice) {
    Settle();
    m_lastMessage = notice.summary;
    // Without a client, or with one reported Missing, the notice goes straight to the fallback and
    // is not recorded in m_sent, so no failure replay applies to it.
    if (!m_desktop || m_desktop->CurrentState() == platform::DesktopNotifications::State::Missing) {
        ShowInFallback(notice);
        return;
    }
    const QString key = QString::fromLatin1(notice.serverKey);
    m_sent.insert(key, notice);
    platform::DesktopNotice sent;
    sent.key = key;
    sent.summary = notice.summary;
    sent.body = notice.body;
    sent.actions = {kShowAction, u"Show"_s};
    // Join is offered only when the notice carries a row of the main table, that is, row 0 or
    // more.
    if (notice.row >= 0) {
        sent.actions << kJoinAction << u"Join"_s;
    }
    if (notice.isMarked) {
        // The player need not open a window to stop waiting for a slot there.
        sent.actions << kStopWatchingAction << u"Stop watching"_s;
    }
    sent.category =
        notice.kind == ServerNotice::Kind::FriendPlaying ? u"presence.online"_s : u"network"_s;
    m_desktop->Show(sent);
    m_lastPath = Path::Desktop;
    TellPath(Path::Desktop, u"Notices go to the desktop's notifications"_s);
}

void DesktopNotices::ShowInFallback(const ServerNotice& notice) {
    if (m_tray.HasNotificationArea()) {
        // The tray's click signal names no message, so a click always leads to the server of the
        // latest tray message.
        m_trayServer = notice.serverKey;
        if (!m_isTrayClickTaken) {
            // Connected at the first tray message only, so each click calls MessageClicked exactly
            // once.
            m_isTrayClickTaken = true;
            connect(m_tray.Icon(), &QSystemTrayIcon::messageClicked, this,
                    &DesktopNotices::MessageClicked);
        }
        m_tray.Icon()->show();
        m_tray.Icon()->showMessage(u"Vantor"_s, notice.summary, QSystemTrayIcon::Information,
                                   kTrayMessageShownMs);
        m_lastPath = Path::Tray;
        TellPath(Path::Tray, u"Notices go to the notification area"_s);
        return;
    }
    m_lastPath = Path::Taskbar;
    // The counter rises with each taskbar fallback. QApplication::alert asks the desktop to draw
    // attention to the main window.
    ++m_attentionRequests;
    QApplication::alert(&m_window);
    // The status line explains this path once, and later taskbar notices show only their summary.
    // Setting m_toldPath here also means a later tray or desktop notice will announce its own path
    // again.
    if (m_toldPath != Path::Taskbar) {
        m_toldPath = Path::Taskbar;
        m_session.ShowStatus(u"No notification service or area, notices show here: "_s +
                             notice.summary);
    } else {
        m_session.ShowStatus(notice.summary);
    }
}

void DesktopNotices::TellPath(Path path, const QString& line) {
    // The status line is written only when the path changes, so a run of desktop notices reports
    // the path once.
    if (m_toldPath != path) {
        m_toldPath = path;
        m_session.ShowStatus(line);
    }
}

void DesktopNotices::MessageClicked() {
    ShowServer(m_trayServer);
}

void DesktopNotices::ShowServer(const QByteArray& serverKey) {
    m_tray.RestoreFromTray();
    // RowOf gives a negative row when the server is no longer in the table. The window has still
    // been restored, just with nothing selected.
    const int row = m_session.Watch().RowOf(serverKey);
    if (row < 0) {
        return;
    }
    m_showRow(row);
    // The row may be old by now: what the notice told is looked at afresh.
    m_session.Refresh(row);
}

void DesktopNotices::JoinServer(const QByteArray& serverKey) {
    const int row = m_session.Watch().RowOf(serverKey);
    if (row < 0) {
        // A server that is gone from the table cannot be joined, so the action falls back to
        // bringing the window up.
        ShowServer(serverKey);
        return;
    }
    m_showRow(row);
    m_session.Join(row, false);
}

}  // namespace monitor
