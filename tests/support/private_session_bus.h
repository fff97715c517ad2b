#pragma once
// A D-Bus message bus of the test's own: a dbus-daemon started on a socket in a temporary
// folder, with no services to start on demand, ended with the object. The user's session bus
// is never touched. Without dbus-daemon on the PATH, IsRunning is false and Reason says why.

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    bool IsRunning() const { return !m_address.isEmpty(); }
    const QString& Reason() const { return m_reason; }
    const QString& Address() const { return m_address; }
    // A new connection of its own to the bus, under a name unique in the process.
    QDBusConnection Connect();

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
    QString m_reason;
    QStringList m_connections;
};

}  // namespace testsupport
