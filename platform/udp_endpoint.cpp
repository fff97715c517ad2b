#include "platform/udp_endpoint.h"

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
#include <ctime>

using namespace Qt::Literals::StringLiterals;

namespace platform {

namespace {

// How long a datagram waited since the kernel stamped its arrival (SO_TIMESTAMPNS, on the
// system clock); 0 without a stamp, or when the clock was set back in between.
qint64 WaitedMs(const msghdr& message) {
    for (const cmsghdr* part = CMSG_FIRSTHDR(&message); part != nullptr;
         part = CMSG_NXTHDR(const_cast<msghdr*>(&message), const_cast<cmsghdr*>(part))) {
        if (part->cmsg_level != SOL_SOCKET || part->cmsg_type != SCM_TIMESTAMPNS ||
            part->cmsg_len < CMSG_LEN(sizeof(timespec))) {
            continue;
        }
        timespec arrival{};
        std::memcpy(&arrival, CMSG_DATA(part), sizeof arrival);
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        const qint64 waitedNs = (qint64(now.tv_sec) - qint64(arrival.tv_sec)) * 1000000000 +
                                (qint64(now.tv_nsec) - qint64(arrival.tv_nsec));
        return waitedNs > 0 ? waitedNs / 1000000 : 0;
    }
    return 0;
}

// Plain non-blocking IPv4 datagram socket; the read notifier tells when a datagram waits.
class PosixUdpEndpoint final : public UdpEndpoint {
public:
    explicit PosixUdpEndpoint(UdpBroadcast broadcast) : m_broadcast(broadcast) {}

    ~PosixUdpEndpoint() override {
        // No notifications here: the listener may already be gone. Notifiers waiting for their
        // deferred deletion are children of m_owner and go with it.
        Discard();
    }

    void SetListener(UdpEndpointListener* listener) override { m_listener = listener; }

    void Open(const QString& address, quint16 port) override {
        Discard();
        ++m_generation;
        QString failure;
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_port = htons(port);
        const QByteArray text = address.trimmed().toLatin1();
        if (::inet_pton(AF_INET, text.constData(), &target.sin_addr) != 1) {
            failure = u"Invalid address %1"_s.arg(address);
        } else {
            failure = OpenSocket();
        }
        if (!failure.isEmpty()) {
            // Told after Open returns, as a socket layer reports a failed start; the caller
            // closes the endpoint from the error notification. Until then the endpoint counts
            // as open but sends nothing.
            m_isFailedOpen = true;
            TellErrorLater(failure);
            return;
        }
        m_target = target;
        if (m_listener) {
            m_listener->EndpointReady();
        }
    }

    bool IsOpen() const override { return m_fd >= 0 || m_isFailedOpen; }

    bool Send(QByteArrayView datagram) override {
        if (m_fd < 0) {
            return false;
        }
        return SendToTarget(m_target, datagram);
    }

    bool SendTo(const QString& address, quint16 port, QByteArrayView datagram) override {
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_port = htons(port);
        const QByteArray text = address.trimmed().toLatin1();
        if (m_fd < 0 || ::inet_pton(AF_INET, text.constData(), &target.sin_addr) != 1) {
            return false;
        }
        return SendToTarget(target, datagram);
    }

    qint64 Receive(char* area, qint64 capacity, QString* sourceAddress, quint16* sourcePort,
                   qint64* waitedMs) override {
        if (m_fd < 0 || !area || capacity < 0) {
            return -1;
        }
        sockaddr_in source{};
        iovec data{area, size_t(capacity)};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))] = {};
        msghdr message{};
        message.msg_name = &source;
        message.msg_namelen = sizeof source;
        message.msg_iov = &data;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        // Without MSG_TRUNC the kernel copies at most capacity bytes and drops the rest.
        const ssize_t length = ::recvmsg(m_fd, &message, 0);
        if (length < 0) {
            const int error = errno;
            if (error != EAGAIN && error != EWOULDBLOCK && error != EINTR) {
                TellErrorLater(SystemErrorText(error));
            }
            return -1;
        }
        if (waitedMs) {
            *waitedMs = WaitedMs(message);
        }
        m_readDuringNotification = true;
        m_notifier->setEnabled(true);  // a listener that skipped one is told about the next
        if (sourceAddress) {
            char sourceText[INET_ADDRSTRLEN] = {};
            ::inet_ntop(AF_INET, &source.sin_addr, sourceText, sizeof sourceText);
            *sourceAddress = QString::fromLatin1(sourceText);
        }
        if (sourcePort) {
            *sourcePort = ntohs(source.sin_port);
        }
        return length;
    }

    void Close() override {
        if (!IsOpen()) {
            return;
        }
        Discard();
        ++m_generation;
        if (m_listener) {
            m_listener->EndpointClosed();
        }
    }

private:
    bool SendToTarget(const sockaddr_in& target, QByteArrayView datagram) {
        const ssize_t sent = ::sendto(m_fd, datagram.data(), size_t(datagram.size()), MSG_NOSIGNAL,
                                      reinterpret_cast<const sockaddr*>(&target), sizeof target);
        return sent == datagram.size();
    }

    QString OpenSocket() {
        const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            return SystemErrorText(errno);
        }
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_ANY);
        local.sin_port = 0;
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
            const int error = errno;
            ::close(fd);
            return SystemErrorText(error);
        }
        const int on = 1;
        if (m_broadcast == UdpBroadcast::Allowed &&
            ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) {
            const int error = errno;
            ::close(fd);
            return SystemErrorText(error);
        }
        // Arrival stamps for the replies' times; without them a reply counts from its reading.
        static_cast<void>(::setsockopt(fd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on));
        m_fd = fd;
        m_notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, &m_owner);
        const quint64 generation = m_generation;
        QObject::connect(m_notifier, &QSocketNotifier::activated, &m_owner,
                         [this, generation] { OnReadable(generation); });
        return {};
    }

    void TellErrorLater(const QString& reason) {
        TellFromEventLoop(m_owner, m_generation, [this, reason] {
            if (m_listener) {
                m_listener->EndpointError(reason);
            }
        });
    }

    // Drops the socket without notifying (socket_teardown.h).
    void Discard() {
        m_isFailedOpen = false;
        DropSocket(m_fd, {&m_notifier});
    }

    void OnReadable(quint64 generation) {
        if (generation != m_generation || m_fd < 0) {
            return;
        }
        if (!m_listener) {
            m_notifier->setEnabled(false);
            return;
        }
        m_readDuringNotification = false;
        m_listener->EndpointDataAvailable();
        // The listener reads one datagram per notification; the notifier tells again while
        // more wait. A listener that read nothing is not called in a loop for the same one:
        // the notifier rests until the next read.
        if (generation == m_generation && m_fd >= 0 && !m_readDuringNotification) {
            m_notifier->setEnabled(false);
        }
    }

    QObject m_owner;  // parent of the notifiers and target of deferred notifications
    UdpBroadcast m_broadcast;
    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
    UdpEndpointListener* m_listener = nullptr;
    sockaddr_in m_target{};
    quint64 m_generation = 0;
    bool m_isFailedOpen = false;
    bool m_readDuringNotification = false;
};

}  // namespace

std::unique_ptr<UdpEndpoint> MakeUdpEndpoint(UdpBroadcast broadcast) {
    return std::make_unique<PosixUdpEndpoint>(broadcast);
}

}  // namespace platform
