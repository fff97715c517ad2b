#include "tools/simulator/beacon_simulator.h"

#include <QUdpSocket>

namespace gamesim {

namespace {

// Requests read in one go; the rest are read after other events had their turn.
constexpr int kMaxReadsPerNotification = 64;

}  // namespace

QByteArray BeaconReply(quint16 queryPort) {
    return "ut " + QByteArray::number(queryPort);
}

BeaconSimulator::BeaconSimulator(QObject* parent) : QObject(parent) {
    m_lifetime.setSingleShot(true);
    connect(&m_lifetime, &QTimer::timeout, this, [this] {
        Stop();
        Q_EMIT LifetimeEnded();
    });
}

BeaconSimulator::~BeaconSimulator() = default;

bool BeaconSimulator::SetBindAddress(const QString& address) {
    const QHostAddress parsed(address);
    if (parsed.protocol() != QAbstractSocket::IPv4Protocol || !parsed.isLoopback()) {
        return false;
    }
    m_bindAddress = parsed;
    return true;
}

bool BeaconSimulator::SetReplySource(const QString& address, quint16 port) {
    const QHostAddress parsed(address);
    if (parsed.protocol() != QAbstractSocket::IPv4Protocol || !parsed.isLoopback()) {
        return false;
    }
    m_replyAddress = parsed;
    m_replyPort = port;
    return true;
}

void BeaconSimulator::AnnounceQueryPorts(const QList<quint16>& queryPorts) {
    m_replies.clear();
    for (const quint16 port : queryPorts) {
        m_replies.append(BeaconReply(port));
    }
}

bool BeaconSimulator::Start(quint16 port, QString* error) {
    Stop();
    auto socket = std::make_unique<QUdpSocket>();
    if (!socket->bind(m_bindAddress, port)) {
        if (error) {
            *error = QStringLiteral("beacon port %1: %2").arg(port).arg(socket->errorString());
        }
        return false;
    }
    if (m_replyAddress) {
        auto replySocket = std::make_unique<QUdpSocket>();
        if (!replySocket->bind(*m_replyAddress, m_replyPort)) {
            if (error) {
                *error = QStringLiteral("reply source %1:%2: %3")
                             .arg(m_replyAddress->toString())
                             .arg(m_replyPort)
                             .arg(replySocket->errorString());
            }
            return false;
        }
        m_replySocket = std::move(replySocket);
    }
    m_socket = std::move(socket);
    connect(m_socket.get(), &QUdpSocket::readyRead, this, &BeaconSimulator::Read);
    m_lifetime.start(m_lifetimeMs);
    return true;
}

void BeaconSimulator::Stop() {
    m_lifetime.stop();
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->close();
        m_socket.release()->deleteLater();  // it may be the sender being handled
    }
    m_replySocket.reset();
}

quint16 BeaconSimulator::Port() const {
    return m_socket ? m_socket->localPort() : 0;
}

quint16 BeaconSimulator::ReplyPort() const {
    return m_replySocket ? m_replySocket->localPort() : Port();
}

void BeaconSimulator::Read() {
    for (int i = 0; i < kMaxReadsPerNotification && m_socket && m_socket->hasPendingDatagrams();
         ++i) {
        QHostAddress peer;
        quint16 peerPort = 0;
        QByteArray request(int(qMax<qint64>(0, m_socket->pendingDatagramSize())), '\0');
        const qint64 length =
            m_socket->readDatagram(request.data(), request.size(), &peer, &peerPort);
        if (length < 0) {
            break;
        }
        request.truncate(int(length));
        // The game's beacon compares the whole text; a trailing NUL some senders add is
        // allowed.
        if (request.endsWith('\0')) {
            request.chop(1);
        }
        if (request != kBeaconQueryText) {
            continue;
        }
        ++m_queryCount;
        Q_EMIT QueryReceived();
        if (m_isSilent) {
            continue;
        }
        QUdpSocket* const sender = m_replySocket ? m_replySocket.get() : m_socket.get();
        for (const QByteArray& reply : std::as_const(m_replies)) {
            sender->writeDatagram(reply, peer, peerPort);
        }
    }
    if (m_socket && m_socket->hasPendingDatagrams()) {
        QTimer::singleShot(0, this, &BeaconSimulator::Read);  // the rest after other events
    }
}

}  // namespace gamesim
