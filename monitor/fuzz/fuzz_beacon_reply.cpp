// libFuzzer target for the local network's beacon replies: any datagram through the reply
// reader. Nothing may crash or read out of bounds, and a reply taken announces a query port that
// leaves a game port below it.

#include <QByteArrayView>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "monitor/find/lan_search.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView reply(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<int> port = monitor::ParseBeaconReply(reply);
    if (port && (*port < 2 || *port > 65535 || size < 4)) {
        std::abort();
    }
    return 0;
}
