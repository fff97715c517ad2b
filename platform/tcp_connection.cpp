/*
 * Drives one non-blocking IPv4 connection through Private. Connect drops any old socket and starts
 * a lookup, whose callback calls Start; the write notifier reports the finished connect, then the
 * read notifier reports data and the peer's close. m_generation is the shared guard: Drop
 * increments it, and each lookup callback, notifier handler and deferred error compares the value
 * it captured, so nothing from a dropped socket reaches the listener.
 */
#include "platform/tcp_connection.h"

#include "platform/host_lookup.h"
#include "platform/socket_teardown.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QMetaObject>
#include <QObject>
#include <QSocketNotifier>
#include <cerrno>
#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace platform {

namespace {}  // namespace

class TcpConnection::Private {
public:
    ~Private() { Drop(); }

    void Connect(const QString& host, quint16 port) {
        // Dropping first makes the new generation the one this attempt's callback expects.
        Drop();
        const quint64 generation = m_generation;
        m_port = port;
        m_state = State::Connecting;
        // A dotted address comes back from the event loop like every other outcome, never
        // from inside Connect; a name is looked up on its own thread.
        m_lookup.LookUp(
            host, 0, [this, generation](const QString& address, const QString& failure) {
                // A later Connect, Abort or failure has moved the counter on, so this result
                // belongs to a socket that is gone.
                if (generation != m_generation) {
                    return;
                }
                in_addr found{};
                if (!failure.isEmpty()) {
                    Fail(failure);
                } else if (::inet_pton(AF_INET, address.toLatin1().constData(), &found) != 1) {
                    Fail(u"Invalid address %1"_s.arg(address));
                } else {
                    Start(found);
                }
            });
    }

    bool Send(QByteArrayView bytes) {
        if (m_state != State::Connected) {
            return false;
        }
        // Only queued here; OnWritable writes once the notifier reports room.
        m_unsent.append(bytes.data(), bytes.size());
        m_writeNotifier->setEnabled(true);
        return true;
    }

    qint64 Receive(char* area, qint64 capacity) {
        if (m_state != State::Connected || !area || capacity < 0) {
            return -1;
        }
        const ssize_t length = ::recv(m_fd, area, size_t(capacity), 0);
        if (length >= 0) {
            return length;  // 0: the peer closed; the read notifier tells it next
        }
        const int error = errno;
        // Would-block or interrupted means nothing waits, so 0. Any other error fails the
        // connection and also returns 0.
        if (error != EAGAIN && error != EWOULDBLOCK && error != EINTR) {
            Fail(SystemErrorText(error));
        }
        return 0;
    }

    // Drops the socket and whatever is under way without notifying (socket_teardown.h).
    void Drop() {
        ++m_generation;
        m_lookup.Cancel();
        m_state = State::Idle;
        m_unsent.clear();
        DropSocket(m_fd, {&m_readNotifier, &m_writeNotifier});
    }

    enum class State { Idle, Connecting, Connected };

    TcpConnectionListener* m_listener = nullptr;
    State m_state = State::Idle;

private:
    void Start(in_addr address) {
        m_state = State::Connecting;
        // Non-blocking, so connect returns at once with EINPROGRESS and the write notifier reports
        // completion.
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            Fail(SystemErrorText(errno));
            return;
        }
        m_fd = fd;
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_port = htons(m_port);
        target.sin_addr = address;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0 &&
            errno != EINPROGRESS) {
            Fail(SystemErrorText(errno));
            return;
        }
        const quint64 generation = m_generation;
        m_readNotifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, &m_owner);
        // Reading stays off until the connect succeeds.
        m_readNotifier->setEnabled(false);
        m_writeNotifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Write, &m_owner);
        QObject::connect(m_readNotifier, &QSocketNotifier::activated, &m_owner,
                         [this, generation] { OnReadable(generation); });
        QObject::connect(m_writeNotifier, &QSocketNotifier::activated, &m_owner,
                         [this, generation] { OnWritable(generation); });
    }

    void OnWritable(quint64 generation) {
        if (generation != m_generation) {
            return;
        }
        if (m_state == State::Connecting) {
            int error = 0;
            socklen_t length = sizeof error;
            // The outcome of a non-blocking connect is read from SO_ERROR once the socket turns
            // writable; 0 means connected.
            if (::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
                error = errno;
            }
            if (error != 0) {
                Fail(SystemErrorText(error));
                return;
            }
            m_state = State::Connected;
            // Write watching stays off until Send queues bytes, or it would fire on every loop
            // turn.
            m_writeNotifier->setEnabled(false);
            m_readNotifier->setEnabled(true);
            if (m_listener) {
                m_listener->ConnectionEstablished();
            }
            return;
        }
        while (!m_unsent.isEmpty()) {
            const ssize_t sent =
                ::send(m_fd, m_unsent.constData(), size_t(m_unsent.size()), MSG_NOSIGNAL);
            if (sent < 0) {
                const int error = errno;
                if (error == EAGAIN || error == EWOULDBLOCK || error == EINTR) {
                    return;
                }
                Fail(SystemErrorText(error));
                return;
            }
            m_unsent.remove(0, sent);
        }
        m_writeNotifier->setEnabled(false);
    }

    void OnReadable(quint64 generation) {
        if (generation != m_generation || m_state != State::Connected) {
            return;
        }
        char probe = 0;
        // Peeking one byte tells data from the peer's close without consuming it; 0 means end of
        // stream.
        const ssize_t waiting = ::recv(m_fd, &probe, 1, MSG_PEEK);
        if (waiting > 0) {
            if (m_listener) {
                m_listener->ConnectionDataAvailable();
            }
            return;
        }
        if (waiting == 0) {
            // Dropped before the listener runs, so a Connect from inside ConnectionClosed starts
            // clean.
            Drop();
            if (m_listener) {
                m_listener->ConnectionClosed();
            }
            return;
        }
        const int error = errno;
        if (error != EAGAIN && error != EWOULDBLOCK && error != EINTR) {
            Fail(SystemErrorText(error));
        }
    }

    // Ends the connection with the error notification, from the event loop.
    void Fail(const QString& reason) {
        Drop();
        // Captures the generation after Drop, so a Connect or Abort before the loop runs this
        // cancels the notification.
        TellFromEventLoop(m_owner, m_generation, [this, reason] {
            if (m_listener) {
                m_listener->ConnectionError(reason);
            }
        });
    }

    QObject m_owner;  // parent of the notifiers and target of deferred notifications
    int m_fd = -1;
    quint16 m_port = 0;
    quint64 m_generation = 0;
    // Bytes Send queued that the socket has not taken yet.
    QByteArray m_unsent;
    QSocketNotifier* m_readNotifier = nullptr;
    QSocketNotifier* m_writeNotifier = nullptr;
    HostLookup m_lookup;
};

TcpConnection::TcpConnection() : d(std::make_unique<Private>()) {}
TcpConnection::~TcpConnection() = default;

void TcpConnection::SetListener(TcpConnectionListener* listener) {
    d->m_listener = listener;
}

void TcpConnection::Connect(const QString& host, quint16 port) {
    d->Connect(host, port);
}

bool TcpConnection::IsConnected() const {
    return d->m_state == Private::State::Connected;
}

bool TcpConnection::Send(QByteArrayView bytes) {
    return d->Send(bytes);
}

qint64 TcpConnection::Receive(char* area, qint64 capacity) {
    return d->Receive(area, capacity);
}

void TcpConnection::Abort() {
    d->Drop();
}

}  // namespace platform
