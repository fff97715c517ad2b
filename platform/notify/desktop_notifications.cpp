#include "platform/notify/desktop_notifications.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QVariantMap>

using namespace Qt::Literals::StringLiterals;

namespace platform {

namespace {

const QString kService = u"org.freedesktop.Notifications"_s;
const QString kPath = u"/org/freedesktop/Notifications"_s;
const QString kInterface = u"org.freedesktop.Notifications"_s;
constexpr uchar kUrgencyNormal = 1;
constexpr int kServerDecidesExpiry = -1;

}  // namespace

DesktopNotifications::DesktopNotifications(QDBusConnection bus, QString appName,
                                           QString desktopEntry, QObject* parent)
    : QObject(parent),
      m_bus(std::move(bus)),
      m_appName(std::move(appName)),
      m_desktopEntry(std::move(desktopEntry)) {
    if (!m_bus.isConnected()) {
        return;
    }
    m_serviceWatcher = new QDBusServiceWatcher(
        kService, m_bus,
        QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration,
        this);
    connect(m_serviceWatcher, &QDBusServiceWatcher::serviceRegistered, this, [this] { Probe(); });
    connect(m_serviceWatcher, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
        m_keyById.clear();
        m_idByKey.clear();
        SetState(State::Missing);
    });
    m_bus.connect(kService, kPath, kInterface, u"ActionInvoked"_s, this,
                  SLOT(OnActionInvoked(uint, QString)));
    m_bus.connect(kService, kPath, kInterface, u"NotificationClosed"_s, this,
                  SLOT(OnClosed(uint, uint)));
}

DesktopNotifications::~DesktopNotifications() {
    if (m_bus.isConnected()) {
        m_bus.disconnect(kService, kPath, kInterface, u"ActionInvoked"_s, this,
                         SLOT(OnActionInvoked(uint, QString)));
        m_bus.disconnect(kService, kPath, kInterface, u"NotificationClosed"_s, this,
                         SLOT(OnClosed(uint, uint)));
    }
}

void DesktopNotifications::Probe() {
    if (!m_bus.isConnected()) {
        // Told from the event loop, as an answer from the bus would be.
        QMetaObject::invokeMethod(
            this, [this] { SetState(State::Missing); }, Qt::QueuedConnection);
        return;
    }
    const QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, u"GetCapabilities"_s);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, m_callTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                const QDBusPendingReply<QStringList> reply = *finished;
                if (reply.isError()) {
                    SetState(State::Missing);
                    return;
                }
                m_readsMarkup = reply.value().contains(u"body-markup"_s);
                SetState(State::Available);
            });
}

void DesktopNotifications::Show(const DesktopNotice& notice) {
    if (!m_bus.isConnected()) {
        QMetaObject::invokeMethod(
            this,
            [this, notice] {
                if (m_onFailure) {
                    m_onFailure(notice, u"No session bus"_s);
                }
            },
            Qt::QueuedConnection);
        return;
    }
    QVariantMap hints;
    if (!m_desktopEntry.isEmpty()) {
        hints.insert(u"desktop-entry"_s, m_desktopEntry);
    }
    if (!notice.category.isEmpty()) {
        hints.insert(u"category"_s, notice.category);
    }
    hints.insert(u"urgency"_s, QVariant::fromValue(kUrgencyNormal));
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, u"Notify"_s);
    call << m_appName << m_idByKey.value(notice.key, 0u) << QString()  // no icon path
         << notice.summary << (m_readsMarkup ? notice.body.toHtmlEscaped() : notice.body)
         << notice.actions << hints << kServerDecidesExpiry;
    ++m_pending;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, m_callTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, notice](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                --m_pending;
                const QDBusPendingReply<uint> reply = *finished;
                if (reply.isError() || reply.value() == 0) {
                    if (m_onFailure) {
                        m_onFailure(notice, reply.isError() ? reply.error().message()
                                                            : u"The service gave no id"_s);
                    }
                    return;
                }
                const uint id = reply.value();
                if (const auto old = m_idByKey.constFind(notice.key);
                    old != m_idByKey.cend() && old.value() != id) {
                    m_keyById.remove(old.value());
                }
                m_idByKey.insert(notice.key, id);
                m_keyById.insert(id, notice.key);
            });
}

void DesktopNotifications::OnActionInvoked(uint id, const QString& action) {
    const auto found = m_keyById.constFind(id);
    if (found == m_keyById.cend() || !m_onAction) {
        return;
    }
    m_onAction(found.value(), action);
}

void DesktopNotifications::OnClosed(uint id, uint reason) {
    Q_UNUSED(reason);
    Forget(id);
}

void DesktopNotifications::Forget(uint id) {
    const auto found = m_keyById.constFind(id);
    if (found == m_keyById.cend()) {
        return;
    }
    if (m_idByKey.value(found.value()) == id) {
        m_idByKey.remove(found.value());
    }
    m_keyById.erase(found);
}

void DesktopNotifications::SetState(State state) {
    if (state == m_state) {
        return;
    }
    m_state = state;
    if (m_onState) {
        m_onState(state);
    }
}

}  // namespace platform
