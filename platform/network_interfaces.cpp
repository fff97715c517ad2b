#include "platform/network_interfaces.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace platform {

QStringList InterfaceBroadcastAddresses() {
    QStringList addresses;
    ifaddrs* interfaces = nullptr;
    if (::getifaddrs(&interfaces) != 0) {
        return addresses;
    }
    for (const ifaddrs* item = interfaces; item != nullptr; item = item->ifa_next) {
        const unsigned flags = item->ifa_flags;
        if (item->ifa_addr == nullptr || item->ifa_addr->sa_family != AF_INET ||
            (flags & IFF_UP) == 0 || (flags & IFF_BROADCAST) == 0 || (flags & IFF_LOOPBACK) != 0 ||
            item->ifa_broadaddr == nullptr || item->ifa_broadaddr->sa_family != AF_INET) {
            continue;
        }
        const in_addr broadcast =
            reinterpret_cast<const sockaddr_in*>(item->ifa_broadaddr)->sin_addr;
        char text[INET_ADDRSTRLEN] = {};
        if (::inet_ntop(AF_INET, &broadcast, text, sizeof text) == nullptr) {
            continue;
        }
        const QString address = QString::fromLatin1(text);
        if (!addresses.contains(address)) {
            addresses.append(address);
        }
    }
    ::freeifaddrs(interfaces);
    return addresses;
}

}  // namespace platform
