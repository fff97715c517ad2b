#include "monitor/query/server_validity.h"

#include "platform/conversions.h"

namespace monitor {

namespace {

constexpr int kAddressCharsTested = 16;
constexpr int kDotsWanted = 3;
constexpr int kLowestPort = 1000;
constexpr int kHighestPort = 9999;

}  // namespace

Validity ServerIsValid(const ServerEntry& entry) {
    int dots = 0;
    for (qsizetype i = 0; i < entry.address.size() && i < kAddressCharsTested; ++i) {
        const char c = entry.address[i];
        if (c == ' ') {
            break;
        }
        if (c == '.') {
            ++dots;
        }
    }
    if (dots != kDotsWanted) {
        return Validity::Invalid;
    }
    const std::optional<int> port = platform::StrToInt(QByteArrayView(entry.port));
    if (!port) {
        return Validity::PortNotNumber;
    }
    return (*port >= kLowestPort && *port <= kHighestPort) ? Validity::Valid : Validity::Invalid;
}

}  // namespace monitor
