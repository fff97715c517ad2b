#pragma once
// A stand-in for the desktop's notification service on a private bus: it takes the name
// org.freedesktop.Notifications, keeps every Notify call it gets, answers with ids of its own
// (or, told so, never answers), and emits the service's signals when a test asks.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

namespace testsupport {

struct NotifyCall {
    QString appName;
    uint replacesId = 0;
    QString summary;
    QString body;
    QStringList actions;
    QVariantMap hints;
    uint id = 0;  // the id answered (0: none)
};

class StandInNotifications final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // Registers on the connection; IsRegistered says whether the name was taken.
    explicit StandInNotifications(QDBusConnection connection);
    ~StandInNotifications() override;

    bool IsRegistered() const { return m_isRegistered; }
    // From now on calls are kept but never answered.
    void SetSilent(bool isSilent) { m_isSilent = isSilent; }
    const QList<NotifyCall>& Calls() const { return m_calls; }

    void InvokeAction(uint id, const QString& action);
    void Close(uint id);

public Q_SLOTS:
    Q_SCRIPTABLE QStringList GetCapabilities(const QDBusMessage& message);
    Q_SCRIPTABLE uint Notify(const QString& appName, uint replacesId, const QString& icon,
                             const QString& summary, const QString& body,
                             const QStringList& actions, const QVariantMap& hints, int timeoutMs,
                             const QDBusMessage& message);
    Q_SCRIPTABLE void CloseNotification(uint id);
    Q_SCRIPTABLE QString GetServerInformation(QString& vendor, QString& version,
                                              QString& specVersion);

private:
    void Emit(const QString& name, const QVariantList& arguments);

    QDBusConnection m_connection;
    QList<NotifyCall> m_calls;
    uint m_nextId = 100;
    bool m_isSilent = false;
    bool m_isRegistered = false;
};

}  // namespace testsupport
