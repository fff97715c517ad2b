#pragma once
// The local-network search of the game's own browser: the text REPORTQUERY sent over UDP to
// the beacon ports 8777..8786 of the broadcast addresses; each server's beacon answers from its
// own address with "ut QUERYPORT". Replies are collected for a fixed window; only the reply's
// source address and the announced query port are used, and a reply counts only when it comes
// from one of the ports asked (and, for a search of given addresses, from one of them).

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <optional>

#include "platform/udp_endpoint.h"

namespace monitor {

inline constexpr QByteArrayView kBeaconQuery = "REPORTQUERY";
inline constexpr quint16 kFirstBeaconPort = 8777;
inline constexpr int kBeaconPortCount = 10;
inline constexpr int kLanWindowMs = 2000;
inline constexpr QStringView kLimitedBroadcast = u"255.255.255.255";
// Servers kept from one search; replies past it are read and dropped.
inline constexpr int kMaxLanServers = 1000;

// The query port a beacon reply announces: "ut" (letters in any case), a blank, then the port
// (1..65535, at most five digits); whatever follows the number is ignored. nullopt for any
// other reply, and for query port 1, which leaves no game port below it.
std::optional<int> ParseBeaconReply(QByteArrayView reply);

struct LanServer {
    QByteArray address;  // the reply's source, dotted
    int gamePort = 0;    // the announced query port - 1
    friend bool operator==(const LanServer&, const LanServer&) = default;
};

struct LanSearchTargets {
    QStringList addresses;  // dotted
    QList<quint16> ports;   // a reply from any other port is ignored
    int windowMs = kLanWindowMs;
    // Broadcast addresses are answered from the servers' own addresses; a search of given
    // addresses takes replies from those addresses only.
    bool acceptsOtherAddresses = false;
};

// The game's own targets: the broadcast address of every IPv4 interface that is up, and
// 255.255.255.255, each at ports 8777..8786, replies taken from any address.
LanSearchTargets LocalNetworkTargets();

class LanSearch final : public QObject, private platform::UdpEndpointListener {
    Q_OBJECT

public:
    // A null endpoint: the real one, allowed to broadcast.
    explicit LanSearch(std::unique_ptr<platform::UdpEndpoint> endpoint = nullptr,
                       QObject* parent = nullptr);
    ~LanSearch() override;

    // Starts a new search (an earlier one is dropped): one REPORTQUERY to each address at each
    // port, then replies collected until the window ends. Finished comes later, never from here.
    void Start(const LanSearchTargets& targets);
    // Ends a running search now; no Finished.
    void Cancel();
    bool IsRunning() const { return m_isRunning; }

    // Each source address and announced port once, in the order the replies came.
    const QList<LanServer>& Servers() const { return m_servers; }
    int IgnoredReplies() const { return m_ignored; }
    // Why queries could not go out ("255.255.255.255: the query could not be sent to 10 of 10
    // ports"), or why the search could not start.
    const QStringList& Problems() const { return m_problems; }

Q_SIGNALS:
    void Finished();

private:
    void EndpointReady() override;
    void EndpointDataAvailable() override;
    void EndpointClosed() override {}
    void EndpointError(const QString& reason) override;
    void End();

    std::unique_ptr<platform::UdpEndpoint> m_endpoint;
    QTimer m_window;
    LanSearchTargets m_targets;
    bool m_isRunning = false;
    QList<LanServer> m_servers;
    QSet<QByteArray> m_seen;  // "address:port"
    int m_ignored = 0;
    QStringList m_problems;
};

}  // namespace monitor
