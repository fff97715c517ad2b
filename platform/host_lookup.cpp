#include "platform/host_lookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <QMetaObject>
#include <QObject>
#include <QTimer>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

using namespace Qt::Literals::StringLiterals;

namespace platform {

namespace {

// A name lookup's state, shared by its thread and whoever waits for it: the thread may outlive
// the waiter.
struct Pending {
    std::mutex mutex;
    std::condition_variable ended;
    bool isEnded = false;
    HostAnswer answer;
    QObject* receiver = nullptr;  // guarded by mutex; where the answer is posted, if anywhere
    std::function<void(const HostAnswer&)> post;
};

HostAnswer Resolve(const QByteArray& name) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    const int result = ::getaddrinfo(name.constData(), nullptr, &hints, &found);
    HostAnswer answer;
    if (result != 0) {
        answer.failure = result == EAI_SYSTEM ? QString::fromLocal8Bit(std::strerror(errno))
                                              : QString::fromLocal8Bit(::gai_strerror(result));
        return answer;
    }
    char text[INET_ADDRSTRLEN] = {};
    const in_addr address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    ::freeaddrinfo(found);
    if (::inet_ntop(AF_INET, &address, text, sizeof text) == nullptr) {
        answer.failure = QString::fromLocal8Bit(std::strerror(errno));
        return answer;
    }
    answer.address = QString::fromLatin1(text);
    return answer;
}

bool IsDotted(const QString& name) {
    in_addr address{};
    return ::inet_pton(AF_INET, name.toLatin1().constData(), &address) == 1;
}

// Starts the lookup of one name; the answer is in the returned state once isEnded.
std::shared_ptr<Pending> StartLookup(const QString& name) {
    auto pending = std::make_shared<Pending>();
    const auto end = [](Pending& state, const HostAnswer& answer) {
        const std::lock_guard lock(state.mutex);
        state.answer = answer;
        state.isEnded = true;
        state.ended.notify_all();
        if (state.receiver) {
            // The receiver lives while the mutex is held; once it is gone Qt drops what was
            // posted to it.
            QMetaObject::invokeMethod(
                state.receiver, [post = state.post, answer] { post(answer); },
                Qt::QueuedConnection);
        }
        state.post = nullptr;
    };
    if (IsDotted(name)) {
        HostAnswer answer;
        answer.address = name;
        const std::lock_guard lock(pending->mutex);
        pending->answer = answer;
        pending->isEnded = true;
        return pending;
    }
    if (name.isEmpty() || name.size() > 253) {
        const std::lock_guard lock(pending->mutex);
        pending->answer.failure = u"not a host name"_s;
        pending->isEnded = true;
        return pending;
    }
    try {
        std::thread([pending, end, name = name.toUtf8()] {
            end(*pending, Resolve(name));
        }).detach();
    } catch (const std::system_error& error) {
        const std::lock_guard lock(pending->mutex);
        pending->answer.failure = QString::fromLocal8Bit(error.what());
        pending->isEnded = true;
    }
    return pending;
}

QString TimedOut(int timeoutMs) {
    return u"no answer within %1 ms"_s.arg(timeoutMs);
}

}  // namespace

QList<HostAnswer> LookUpHosts(const QStringList& names, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::vector<std::shared_ptr<Pending>> pendings;
    pendings.reserve(size_t(names.size()));
    for (const QString& name : names) {
        pendings.push_back(StartLookup(name));
    }
    QList<HostAnswer> answers;
    for (const std::shared_ptr<Pending>& pending : pendings) {
        std::unique_lock lock(pending->mutex);
        if (pending->ended.wait_until(lock, deadline, [&] { return pending->isEnded; })) {
            answers.append(pending->answer);
        } else {
            answers.append(HostAnswer{QString(), TimedOut(timeoutMs)});
        }
    }
    return answers;
}

struct HostLookup::Private {
    QObject receiver;
    QTimer limit;
    std::shared_ptr<Pending> pending;

    void Drop() {
        limit.stop();
        if (pending) {
            const std::lock_guard lock(pending->mutex);
            pending->receiver = nullptr;
            pending->post = nullptr;
        }
        pending.reset();
    }
};

HostLookup::HostLookup() : m_private(std::make_unique<Private>()) {
    m_private->limit.setSingleShot(true);
}

HostLookup::~HostLookup() {
    m_private->Drop();
}

bool HostLookup::IsRunning() const {
    return m_private->pending != nullptr;
}

void HostLookup::Start(const QString& name, int timeoutMs, Done done) {
    m_private->Drop();
    QObject::disconnect(&m_private->limit, nullptr, nullptr, nullptr);
    const std::shared_ptr<Pending> pending = StartLookup(name);
    m_private->pending = pending;
    Private* self = m_private.get();
    // The state is named by address only: it holds this function while the lookup runs.
    const auto finish = [self, key = pending.get(), done](const HostAnswer& answer) {
        if (self->pending.get() != key) {
            return;  // a later Start dropped this one
        }
        self->Drop();
        done(answer);
    };
    QObject::connect(&m_private->limit, &QTimer::timeout, &m_private->receiver,
                     [finish, timeoutMs] {
                         finish(HostAnswer{QString(), TimedOut(timeoutMs)});
                     });
    const std::lock_guard lock(pending->mutex);
    if (pending->isEnded) {
        QMetaObject::invokeMethod(
            &m_private->receiver, [finish, answer = pending->answer] { finish(answer); },
            Qt::QueuedConnection);
        return;
    }
    pending->receiver = &m_private->receiver;
    pending->post = finish;
    m_private->limit.start(timeoutMs);
}

}  // namespace platform
