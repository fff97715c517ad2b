#pragma once
// Game servers that answer the text status query protocol on a loopback address, for tests,
// benchmarks and the demo. Each server listens at its query port (game port + 1), answers echo,
// status and players requests the way the game's servers do, and can be delayed, silenced, made
// to lose its final datagram, send its datagrams in reverse order or be shadowed by a forger.
// Everything stops by itself when the lifetime ends.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <vector>

#include "tools/simulator/scenario.h"

class QUdpSocket;

namespace gamesim {

inline constexpr int kDefaultLifetimeMs = 10 * 60 * 1000;

class GameServerSimulator final : public QObject {
    Q_OBJECT

public:
    explicit GameServerSimulator(QObject* parent = nullptr);
    ~GameServerSimulator() override;

    // Before Start. Only IPv4 loopback addresses are accepted (false otherwise).
    bool SetBindAddress(const QString& address);
    QString BindAddress() const { return m_bindAddress.toString(); }
    // Before Start; the servers stop this long after Start.
    void SetLifetimeMs(int lifetimeMs) { m_lifetimeMs = lifetimeMs; }

    // Serves the servers at game ports baseGamePort, baseGamePort + 1, ... (queries at + 1).
    // False with a reason when a port cannot be bound; nothing is left running then.
    bool Start(const QList<SimServer>& servers, quint16 baseGamePort, QString* error = nullptr);
    // The same at a free run of game ports between 2000 and 9899 (tries a bounded number of
    // random bases, so parallel test programs do not collide).
    bool StartOnFreePorts(const QList<SimServer>& servers, QString* error = nullptr);
    void Stop();
    bool IsRunning() const { return !m_served.empty(); }

    int ServerCount() const { return int(m_served.size()); }
    quint16 GamePort(int index) const;
    quint16 QueryPort(int index) const { return quint16(GamePort(index) + 1); }

    // A running server's configuration; changes apply to the next request.
    SimServer& Server(int index);
    // Applies each step at its time after this call (steps for servers not running are
    // dropped); Stop drops the steps not applied yet.
    void PlayTimeline(const QList<TimelineStep>& steps);
    // Requests received by a server, oldest first (the most recent 1000).
    QList<QByteArray> Requests(int index) const;

    // The datagrams of a reply, as a server with this configuration sends them.
    static QList<QByteArray> StatusReply(const SimServer& server, quint16 gamePort, int queryId);
    static QList<QByteArray> PlayersReply(const SimServer& server, int queryId);
    static QByteArray EchoReply(QByteArrayView request);
    // What the forger sends ahead of a reply to request (names itself "Forged").
    static QByteArray ForgedReply(QByteArrayView request);

Q_SIGNALS:
    void RequestReceived(int index, const QByteArray& request);
    void LifetimeEnded();

private:
    struct Served;

    void ReadRequests(int index);
    void Answer(int index, const QByteArray& request, const QHostAddress& peer, quint16 peerPort);
    void SendReply(int index, quint64 generation, const QList<QByteArray>& datagrams,
                   const QHostAddress& peer, quint16 peerPort);

    QHostAddress m_bindAddress{QHostAddress::LocalHost};
    int m_lifetimeMs = kDefaultLifetimeMs;
    std::vector<std::unique_ptr<Served>> m_served;
    std::unique_ptr<QUdpSocket> m_forger;  // sends the forged replies, from its own port
    QTimer m_lifetime;
    QObject m_timelineContext;  // the pending timeline steps
    quint64 m_generation = 0;   // replies scheduled before a Stop are not sent after it
};

}  // namespace gamesim
