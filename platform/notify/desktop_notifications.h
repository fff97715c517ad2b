#pragma once
// Notices on the desktop's notification service (org.freedesktop.Notifications) over D-Bus.
// Every call is asynchronous: a missing, slow or hanging service never holds up the event loop;
// a call that fails or gets no answer within the call time-out is handed back with the reason.
// Each notice has a subject key: a later notice with the same key replaces the earlier one on
// screen (replaces_id), notices of other keys stay. Only the ids the service gave back for our
// own notices are acted on; another program's ids are ignored.

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QDBusPendingCallWatcher;
class QDBusServiceWatcher;

namespace platform {

struct DesktopNotice {
    QString key;      // the subject; a later notice with this key replaces this one
    QString summary;  // plain text
    QString body;     // plain text (escaped here for services that read markup)
    // Pairs of action key and label; the key "default" is a click on the notice itself.
    QStringList actions;
    QString category;  // e.g. "presence.online"; empty: none
};

class DesktopNotifications final : public QObject {
    Q_OBJECT

public:
    enum class State { Unknown, Available, Missing };
    using ActionHandler = std::function<void(const QString& key, const QString& action)>;
    using FailureHandler = std::function<void(const DesktopNotice& notice, const QString& reason)>;
    using StateHandler = std::function<void(State state)>;

    static constexpr int kDefaultCallTimeoutMs = 5000;

    // bus: the session bus (tests: a private one). desktopEntry: the id of the installed desktop
    // file, without ".desktop".
    DesktopNotifications(QDBusConnection bus, QString appName, QString desktopEntry,
                         QObject* parent = nullptr);
    ~DesktopNotifications() override;

    void SetActionHandler(ActionHandler handler) { m_onAction = std::move(handler); }
    void SetFailureHandler(FailureHandler handler) { m_onFailure = std::move(handler); }
    void SetStateHandler(StateHandler handler) { m_onState = std::move(handler); }
    void SetCallTimeoutMs(int timeoutMs) { m_callTimeoutMs = timeoutMs; }

    // Asks whether the service is there (it may be started on demand); the answer changes the
    // state later. A service that comes or goes on the bus changes it too.
    void Probe();
    State CurrentState() const { return m_state; }

    // Sends the notice; a failure comes back through the failure handler, never at once.
    void Show(const DesktopNotice& notice);
    // Notices sent whose answer has not come yet.
    int PendingCount() const { return m_pending; }

private Q_SLOTS:
    void OnActionInvoked(uint id, const QString& action);
    void OnClosed(uint id, uint reason);

private:
    void SetState(State state);
    void Forget(uint id);

    QDBusConnection m_bus;
    QString m_appName;
    QString m_desktopEntry;
    QDBusServiceWatcher* m_serviceWatcher = nullptr;
    ActionHandler m_onAction;
    FailureHandler m_onFailure;
    StateHandler m_onState;
    State m_state = State::Unknown;
    int m_callTimeoutMs = kDefaultCallTimeoutMs;
    int m_pending = 0;
    bool m_readsMarkup = false;      // the service's capabilities say "body-markup"
    QHash<uint, QString> m_keyById;  // our notices on screen
    QHash<QString, uint> m_idByKey;
};

}  // namespace platform
