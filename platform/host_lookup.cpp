/*
 * Checks host and address text, and resolves host names to IPv4 addresses on detached threads,
 * handing the answers back to the caller's event loop. HostLookup::Private keeps each look-up in
 * m_pending under an increasing id, with its handler and an optional single-shot timer. Finish
 * removes the entry, so whichever comes first (the resolver's answer, the timer or an immediate
 * reply) runs the handler, and later ones find nothing. A Shared block, owned jointly by the
 * Private and every resolver thread, lets a thread post its answer only while the receiving
 * QObject still exists. LookUpHosts drives all this from a local event loop for command-line
 * tools.
 */
#include "platform/host_lookup.h"
#include "platform/port_number.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <QEventLoop>
#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

using namespace Qt::Literals::StringLiterals;

namespace platform {

namespace {

// The answers of the resolver threads go to the receiver only while it exists. A thread may
// outlive the HostLookup that started it, so the two share this.
struct Shared {
    std::mutex mutex;
    QObject* receiver = nullptr;  // guarded by mutex; cleared when the HostLookup goes
};

// INET_ADDRSTRLEN holds any IPv4 address with its terminating NUL.
QString AddressText(in_addr address) {
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &address, text, sizeof text);
    return QString::fromLatin1(text);
}

// The system's resolver, on the calling thread: the first IPv4 address of host.
void Resolve(const QByteArray& host, QString* address, QString* failure) {
    // Asking only for AF_INET lets the first entry's ai_addr be read as a sockaddr_in; the service
    // argument is null because only the address is wanted.
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int result = ::getaddrinfo(host.constData(), nullptr, &hints, &found);
    // EAI_SYSTEM means the cause is in errno, so its text comes from strerror; other codes have
    // their own gai_strerror text.
    if (result != 0) {
        *failure = result == EAI_SYSTEM ? QString::fromLocal8Bit(std::strerror(errno))
                                        : QString::fromLocal8Bit(::gai_strerror(result));
        return;
    }
    *address = AddressText(reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr);
    ::freeaddrinfo(found);
}

// Three significant digits in 'g' form: 2500 ms gives "2.5 s" and 10000 ms gives "10 s".
QString Seconds(int ms) {
    return QString::number(double(ms) / 1000.0, 'g', 3) + u" s"_s;
}

}  // namespace

// Shape is checked before characters: empty, too long, a leading '.' or '-', a trailing '.', or an
// empty label ("a..b") fail, while "a-b.c" passes.
bool IsHostName(QStringView text) {
    if (text.isEmpty() || text.size() > kMaxHostNameChars || text.startsWith(u'.') ||
        text.startsWith(u'-') || text.endsWith(u'.') || text.contains(u".."_s)) {
        return false;
    }
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        const bool isAllowed = (code >= u'a' && code <= u'z') || (code >= u'A' && code <= u'Z') ||
                               (code >= u'0' && code <= u'9') || code == u'.' || code == u'-';
        if (!isAllowed) {
            return false;
        }
    }
    return true;
}

bool IsDottedAddress(QStringView text) {
    const QList<QStringView> parts = text.split(u'.');
    if (parts.size() != 4) {
        return false;
    }
    for (const QStringView part : parts) {
        if (part.size() > 1 && part.startsWith(u'0')) {
            return false;
        }
        const std::optional<int> value = DecimalDigits(part, 3);
        if (!value || *value > 255) {
            return false;
        }
    }
    return true;
}

// Text made only of digits and dots that is not a proper dotted address, such as "127.1", is
// refused here even though IsHostName would accept it.
bool IsServerHost(QStringView text) {
    if (IsDottedAddress(text)) {
        return true;
    }
    const bool isNumbers = std::all_of(
        text.begin(), text.end(), [](QChar c) { return (c >= u'0' && c <= u'9') || c == u'.'; });
    return !isNumbers && IsHostName(text);
}

class HostLookup::Private {
public:
    Private() : m_shared(std::make_shared<Shared>()) { m_shared->receiver = &m_owner; }

    // Clearing the receiver under the lock means a resolver thread either posts before this point,
    // to a live object, or sees null and posts nothing.
    ~Private() {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->receiver = nullptr;
    }

    void LookUp(const QString& host, int timeoutMs, Handler handler) {
        // Ids only grow, so a late answer for a finished or cancelled look-up never matches a
        // newer entry.
        const quint64 id = ++m_lastId;
        Pending& pending = m_pending[id];
        pending.handler = std::move(handler);
        const QString trimmed = host.trimmed();
        // Dotted addresses and empty text skip the resolver but still answer through a queued
        // call, so the handler never runs inside LookUp.
        if (IsDottedAddress(trimmed) || trimmed.isEmpty()) {
            const QString failure = trimmed.isEmpty() ? u"no host name"_s : QString();
            const QString address = trimmed.isEmpty() ? QString() : trimmed;
            QMetaObject::invokeMethod(
                &m_owner, [this, id, address, failure] { Finish(id, address, failure); },
                Qt::QueuedConnection);
            return;
        }
        if (timeoutMs > 0) {
            pending.timer = new QTimer(&m_owner);
            pending.timer->setSingleShot(true);
            QObject::connect(pending.timer, &QTimer::timeout, &m_owner, [this, id, timeoutMs] {
                Finish(id, {}, u"no answer within "_s + Seconds(timeoutMs));
            });
            pending.timer->start(timeoutMs);
        }
        try {
            // The thread holds its own copy of m_shared, so the mutex outlives this object; it
            // uses the captured this only inside the posted call.
            std::thread([shared = m_shared, host = trimmed.toLatin1(), id, this] {
                QString address;
                QString failure;
                Resolve(host, &address, &failure);
                const std::lock_guard lock(shared->mutex);
                if (shared->receiver) {
                    // The receiver lives while the mutex is held; once it is gone Qt drops
                    // what was posted to it.
                    QMetaObject::invokeMethod(
                        shared->receiver,
                        [this, id, address, failure] { Finish(id, address, failure); },
                        Qt::QueuedConnection);
                }
            }).detach();
        } catch (const std::system_error& error) {
            // A thread that cannot be started still ends the look-up through a queued Finish,
            // which also drops its timer.
            const QString failure = QString::fromLocal8Bit(error.what());
            QMetaObject::invokeMethod(
                &m_owner, [this, id, failure] { Finish(id, {}, failure); }, Qt::QueuedConnection);
        }
    }

    void Cancel() {
        for (Pending& pending : m_pending) {
            DropTimer(pending);
        }
        // With the entries gone, any later Finish for these ids returns early, so queued answers
        // run no handler.
        m_pending.clear();
    }

    int PendingCount() const { return int(m_pending.size()); }

private:
    struct Pending {
        Handler handler;
        QTimer* timer = nullptr;
    };

    // The timer may be the sender of the signal being handled, so it goes later.
    static void DropTimer(Pending& pending) {
        if (pending.timer) {
            pending.timer->stop();
            QObject::disconnect(pending.timer, nullptr, nullptr, nullptr);
            pending.timer->deleteLater();
            pending.timer = nullptr;
        }
    }

    void Finish(quint64 id, const QString& address, const QString& failure) {
        const auto found = m_pending.find(id);
        if (found == m_pending.end()) {
            return;  // cancelled, or already ended by its time limit
        }
        // The entry is moved out and erased before the handler runs, so a handler that starts or
        // cancels look-ups cannot disturb it.
        Pending pending = std::move(found.value());
        m_pending.erase(found);
        DropTimer(pending);
        if (pending.handler) {
            pending.handler(address, failure);  // may start or cancel look-ups
        }
    }

    QObject m_owner;  // receives the answers and owns the timers
    std::shared_ptr<Shared> m_shared;
    QHash<quint64, Pending> m_pending;
    quint64 m_lastId = 0;
};

HostLookup::HostLookup() : d(std::make_unique<Private>()) {}
HostLookup::~HostLookup() = default;

void HostLookup::LookUp(const QString& host, int timeoutMs, Handler handler) {
    d->LookUp(host, timeoutMs, std::move(handler));
}

void HostLookup::Cancel() {
    d->Cancel();
}

int HostLookup::PendingCount() const {
    return d->PendingCount();
}

QList<HostAnswer> LookUpHosts(const QStringList& names, int timeoutMs) {
    QList<HostAnswer> answers(names.size());
    HostLookup lookup;
    QEventLoop loop;
    int pending = int(names.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        lookup.LookUp(
            names[i], timeoutMs,
            [&answers, &pending, &loop, i](const QString& address, const QString& failure) {
                answers[i] = HostAnswer{address, failure};
                if (--pending == 0) {
                    loop.quit();
                }
            });
    }
    // Every look-up answers within its time limit, so the loop ends; the guard only keeps a
    // fault in that promise from hanging the tool.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    // With no names nothing is pending, and the loop is skipped.
    if (pending > 0) {
        guard.start(timeoutMs + 1000);
        loop.exec();
    }
    // Look-ups still unanswered when the guard ended the loop get the time-limit reason, so no
    // answer is left with both fields empty.
    for (HostAnswer& answer : answers) {
        if (answer.address.isEmpty() && answer.failure.isEmpty()) {
            answer.failure = u"no answer within "_s + Seconds(timeoutMs);
        }
    }
    return answers;
}

}  // namespace platform
