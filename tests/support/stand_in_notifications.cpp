#include "tests/support/stand_in_notifications.h"

using namespace Qt::Literals::StringLiterals;

namespace testsupport {

namespace {

const QString kService = u"org.freedesktop.Notifications"_s;
const QString kPath = u"/org/freedesktop/Notifications"_s;

}  // namespace

StandInNotifications::StandInNotifications(QDBusConnection connection)
    : m_connection(std::move(connection)) {
    m_isRegistered =
        m_connection.isConnected() &&
        m_connection.registerObject(kPath, this, QDBusConnection::ExportScriptableSlots) &&
        m_connection.registerService(kService);
}

StandInNotifications::~StandInNotifications() {
    if (m_isRegistered) {
        m_connection.unregisterService(kService);
        m_connection.unregisterObject(kPath);
    }
}

QStringList StandInNotifications::GetCapabilities(const QDBusMessage& message) {
    if (m_isSilent) {
        message.setDelayedReply(true);
        return {};
    }
    return {u"actions"_s, u"body"_s, u"body-markup"_s};
}

uint StandInNotifications::Notify(const QString& appName, uint replacesId, const QString& icon,
                                  const QString& summary, const QString& body,
                                  const QStringList& actions, const QVariantMap& hints,
                                  int timeoutMs, const QDBusMessage& message) {
    Q_UNUSED(icon);
    Q_UNUSED(timeoutMs);
    NotifyCall call{appName, replacesId, summary, body, actions, hints, 0};
    if (m_isSilent) {
        message.setDelayedReply(true);
        m_calls.append(call);
        return 0;
    }
    call.id = replacesId != 0 ? replacesId : m_nextId++;
    m_calls.append(call);
    return call.id;
}

void StandInNotifications::CloseNotification(uint id) {
    Close(id);
}

QString StandInNotifications::GetServerInformation(QString& vendor, QString& version,
                                                   QString& specVersion) {
    vendor = u"tests"_s;
    version = u"1"_s;
    specVersion = u"1.2"_s;
    return u"stand-in"_s;
}

void StandInNotifications::InvokeAction(uint id, const QString& action) {
    Emit(u"ActionInvoked"_s, {QVariant::fromValue(id), action});
}

void StandInNotifications::Close(uint id) {
    Emit(u"NotificationClosed"_s, {QVariant::fromValue(id), QVariant::fromValue(2u)});
}

void StandInNotifications::Emit(const QString& name, const QVariantList& arguments) {
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kService, name);
    signal.setArguments(arguments);
    m_connection.send(signal);
}

}  // namespace testsupport
