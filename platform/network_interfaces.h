#pragma once
// The machine's network interfaces as the local-network search needs them.

#include <QStringList>

namespace platform {

// The IPv4 broadcast address of every interface that is up and can broadcast, dotted, each
// once, in the system's order. Loopback interfaces have none. Empty when the system does not
// tell.
QStringList InterfaceBroadcastAddresses();

}  // namespace platform
