#pragma once
// Where the watch's notices reach the player on this desktop, in order of preference: the
// desktop's notification service (with "Show" and "Join"), the notification area's message,
// and the taskbar's attention hint with the notice in the status line. The first that is there
// takes each notice; the status line names the path once, when it is first taken. "Show" brings
// the main window up with the server selected and queried again; "Join" joins it as the Join
// button does; "Stop watching", on a notice about a server with a slot mark, ends that mark.

#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "monitor/session/notice_view.h"
#include "platform/notify/desktop_notifications.h"

class QWidget;

namespace monitor {

class MonitorSession;
class TrayWindow;

class DesktopNotices final : public QObject, public NoticeView {
public:
    enum class Path { None, Desktop, Tray, Taskbar };
    // The desktop file's id, given with the notices so the desktop shows whose they are.
    static constexpr const char* kDesktopEntry = "kestrava-vantor";

    // makeDesktop: makes the notification service's client (null: none on this desktop); it is
    // called once, by Settle() or the first notice. showRow brings the window up with a row
    // selected.
    using DesktopMaker = std::function<std::unique_ptr<platform::DesktopNotifications>()>;
    DesktopNotices(MonitorSession& session, TrayWindow& tray, QWidget& window,
                   DesktopMaker makeDesktop, std::function<void(int row)> showRow, QObject* parent);
    ~DesktopNotices() override;

    void ShowNotice(const ServerNotice& notice) override;

    // The last notice (its summary) and the path it took; empty and None before the first.
    const QString& LastMessage() const { return m_lastMessage; }
    Path LastPath() const { return m_lastPath; }
    // How often the taskbar's attention hint was asked for.
    int AttentionRequests() const { return m_attentionRequests; }
    platform::DesktopNotifications* Desktop() {
        Settle();
        return m_desktop.get();
    }
    // At the first notice: the client of the notification service is made and the service
    // asked what it offers (D-Bus round trips). Nothing of it is made before a notice needs it.
    void Settle();

    // A click on the tray's message: the server of the last message there is shown.
    void MessageClicked();
    // The notice's actions.
    void ShowServer(const QByteArray& serverKey);
    void JoinServer(const QByteArray& serverKey);

private:
    void ShowInFallback(const ServerNotice& notice);
    void TellPath(Path path, const QString& line);

    MonitorSession& m_session;
    TrayWindow& m_tray;
    QWidget& m_window;
    DesktopMaker m_makeDesktop;
    std::unique_ptr<platform::DesktopNotifications> m_desktop;
    bool m_isSettled = false;
    bool m_isTrayClickTaken = false;  // the tray's message clicks are taken (first tray message)
    std::function<void(int)> m_showRow;
    QHash<QString, ServerNotice> m_sent;  // the last notice sent per server, by key
    QString m_lastMessage;
    QByteArray m_trayServer;  // of the tray's last message
    Path m_lastPath = Path::None;
    Path m_toldPath = Path::None;
    int m_attentionRequests = 0;
};

}  // namespace monitor
