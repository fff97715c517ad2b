#pragma once
// A local-network beacon on a loopback UDP port, for tests and the demo: it answers the text
// "REPORTQUERY" from its source address with one "ut QUERYPORT" reply per server it announces,
// as the game's server beacons do, and ignores everything else. Tests can give it replies of
// their own (a bad port, garbage) or silence it. It stops by itself when the lifetime ends.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <optional>

class QUdpSocket;

namespace gamesim {

inline constexpr QByteArrayView kBeaconQueryText = "REPORTQUERY";

// "ut 7778": what a beacon answers for a server with this query port.
QByteArray BeaconReply(quint16 queryPort);

class BeaconSimulator final : public QObject {
    Q_OBJECT

public:
    explicit BeaconSimulator(QObject* parent = nullptr);
    ~BeaconSimulator() override;

    // Before Start. Only IPv4 loopback addresses are accepted (false otherwise).
    bool SetBindAddress(const QString& address);
    // The replies to each query, in order; BeaconReply for each announced server.
    void SetReplies(const QList<QByteArray>& replies) { m_replies = replies; }
    void AnnounceQueryPorts(const QList<quint16>& queryPorts);
    // Receives queries and never answers.
    void SetSilent(bool isSilent) { m_isSilent = isSilent; }
    // Before Start: answers from another loopback address and port (0: any free port), as a
    // stranger sending to the asker would. False when the address is no IPv4 loopback one.
    bool SetReplySource(const QString& address, quint16 port);
    void SetLifetimeMs(int lifetimeMs) { m_lifetimeMs = lifetimeMs; }

    // Listens at port (0: any free port). False with a reason when it cannot.
    bool Start(quint16 port, QString* error = nullptr);
    void Stop();
    quint16 Port() const;
    // Where the replies come from: Port() unless SetReplySource gave another.
    quint16 ReplyPort() const;
    int QueryCount() const { return m_queryCount; }

Q_SIGNALS:
    void QueryReceived();
    void LifetimeEnded();

private:
    void Read();

    QHostAddress m_bindAddress{QHostAddress::LocalHost};
    std::unique_ptr<QUdpSocket> m_socket;
    std::optional<QHostAddress> m_replyAddress;
    quint16 m_replyPort = 0;
    std::unique_ptr<QUdpSocket> m_replySocket;  // only with a reply source
    QList<QByteArray> m_replies;
    bool m_isSilent = false;
    int m_lifetimeMs = 10 * 60 * 1000;
    QTimer m_lifetime;
    int m_queryCount = 0;
};

}  // namespace gamesim
