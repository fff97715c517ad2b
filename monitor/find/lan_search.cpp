#include "monitor/find/lan_search.h"

#include "platform/network_interfaces.h"
#include "platform/port_number.h"

using namespace Qt::Literals::StringLiterals;

namespace monitor {

std::optional<int> ParseBeaconReply(QByteArrayView reply) {
    if (reply.size() < 4 || (reply[0] != 'u' && reply[0] != 'U') ||
        (reply[1] != 't' && reply[1] != 'T') || reply[2] != ' ') {
        return std::nullopt;
    }
    const QByteArrayView rest = reply.sliced(3);
    qsizetype digits = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') {
        ++digits;
    }
    // Six digits or more are no port; query port 1 leaves no game port.
    const std::optional<quint16> port = platform::ParsePort(rest.first(digits));
    if (!port || !platform::IsPort(*port - 1)) {
        return std::nullopt;
    }
    return int(*port);
}

LanSearchTargets LocalNetworkTargets() {
    LanSearchTargets targets;
    targets.addresses = platform::InterfaceBroadcastAddresses();
    if (!targets.addresses.contains(kLimitedBroadcast)) {
        targets.addresses.append(kLimitedBroadcast.toString());
    }
    targets.acceptsOtherAddresses = true;
    for (int i = 0; i < kBeaconPortCount; ++i) {
        targets.ports.append(quint16(kFirstBeaconPort + i));
    }
    return targets;
}

LanSearch::LanSearch(std::unique_ptr<platform::UdpEndpoint> endpoint, QObject* parent)
    : QObject(parent),
      m_endpoint(endpoint ? std::move(endpoint)
                          : platform::MakeUdpEndpoint(platform::UdpBroadcast::Allowed)) {
    m_endpoint->SetListener(this);
    m_window.setSingleShot(true);
    connect(&m_window, &QTimer::timeout, this, [this] {
        End();
        Q_EMIT Finished();
    });
}

LanSearch::~LanSearch() {
    m_endpoint->SetListener(nullptr);
    m_endpoint->Close();
}

void LanSearch::Start(const LanSearchTargets& targets) {
    Cancel();
    m_targets = targets;
    m_servers.clear();
    m_seen.clear();
    m_ignored = 0;
    m_problems.clear();
    m_isRunning = true;
    m_window.start(std::max(0, targets.windowMs));
    if (targets.addresses.isEmpty() || targets.ports.isEmpty()) {
        m_problems.append(u"no address to search"_s);
        return;  // the window ends the search with nothing found
    }
    // The endpoint is aimed at the first target; every target gets its query through SendTo.
    m_endpoint->Open(targets.addresses.constFirst(), targets.ports.constFirst());
}

void LanSearch::Cancel() {
    m_window.stop();
    End();
}

void LanSearch::End() {
    m_isRunning = false;
    m_endpoint->Close();
}

void LanSearch::EndpointReady() {
    for (const QString& address : m_targets.addresses) {
        int unsent = 0;
        for (const quint16 port : m_targets.ports) {
            if (!m_endpoint->SendTo(address, port, kBeaconQuery)) {
                ++unsent;
            }
        }
        if (unsent > 0) {
            m_problems.append(
                u"%1: the query could not be sent to %2 of %3 ports"_s.arg(address).arg(unsent).arg(
                    m_targets.ports.size()));
        }
    }
}

void LanSearch::EndpointDataAvailable() {
    char area[platform::kDatagramAreaBytes];
    QString source;
    quint16 sourcePort = 0;
    const qint64 length = m_endpoint->Receive(area, sizeof area, &source, &sourcePort);
    if (length < 0) {
        return;
    }
    // Anyone may send to our port: only a beacon that was asked counts.
    const bool isAsked = m_targets.ports.contains(sourcePort) &&
                         (m_targets.acceptsOtherAddresses || m_targets.addresses.contains(source));
    const std::optional<int> queryPort = ParseBeaconReply(QByteArrayView(area, length));
    if (!isAsked || !queryPort || m_servers.size() >= kMaxLanServers) {
        ++m_ignored;
        return;
    }
    LanServer server{source.toLatin1(), *queryPort - 1};
    const QByteArray key = server.address + ':' + QByteArray::number(server.gamePort);
    if (!m_seen.contains(key)) {
        m_seen.insert(key);
        m_servers.append(server);
    }
}

void LanSearch::EndpointError(const QString& reason) {
    // The socket could not open, or failed: nothing more arrives; the window still ends the
    // search, so a failed search takes as long as any other.
    m_problems.append(reason);
    m_endpoint->Close();
}

}  // namespace monitor
