#pragma once
// A server as a person writes or pastes it: "ADDRESS:PORT", "HOST:PORT" or a game link
// "unreal://HOST:PORT" with an optional path and "?options" after it (both ignored). The port
// is the game port, 1 to 65535. Host names are looked up to dotted addresses before a server is
// stored or queried (ResolveServerAddresses, or platform::HostLookup off a window's thread).
//
//   const monitor::ParsedServerAddress parsed = monitor::ParseServerAddress(text);
//   if (!parsed.address) { show parsed.reason; }

#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

#include "platform/host_lookup.h"

namespace monitor {

inline constexpr int kMaxServerAddressChars = 1024;
inline constexpr int kHostLookupTimeoutMs = 5000;

struct ServerAddress {
    QString host;  // a dotted IPv4 address or a host name, as written (a name in lower case)
    int port = 0;  // the game port, 1 to 65535
    bool isDotted = false;
};

struct ParsedServerAddress {
    std::optional<ServerAddress> address;
    QString reason;  // why the text is no server address; empty when address is set
};

ParsedServerAddress ParseServerAddress(QStringView text);

// Looks up the host names among addresses (at most timeoutMs for all together, blocking) and
// returns each as a dotted address, or the lookup's failure, in the same order.
QList<platform::HostAnswer> ResolveServerAddresses(const QList<ServerAddress>& addresses,
                                                   int timeoutMs = kHostLookupTimeoutMs);

}  // namespace monitor
