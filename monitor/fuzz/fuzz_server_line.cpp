// libFuzzer target for a line of a server file or a server argument: any bytes as the line is
// read (UTF-8, blanks trimmed) through the server address reader (ADDRESS:PORT, HOST:PORT,
// unreal:// links). Nothing may crash, a server taken has a host the programs accept and a port
// of 1 to 65535, a line refused says why, and the reason quoted for a terminal holds no control
// character.

#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "monitor/settings/server_address.h"
#include "platform/fuzz/fuzz_require.h"
#include "platform/host_lookup.h"
#include "platform/quoted_text.h"

namespace {

using fuzz::Require;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString line =
        QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)).trimmed();
    const monitor::ParsedServerAddress parsed = monitor::ParseServerAddress(line);
    if (parsed.address) {
        Require(parsed.reason.isEmpty());
        Require(platform::IsServerHost(parsed.address->host));
        Require(parsed.address->isDotted == platform::IsDottedAddress(parsed.address->host));
        Require(parsed.address->port >= 1 && parsed.address->port <= 65535);
    } else {
        Require(!parsed.reason.isEmpty());
    }
    for (const QChar c : platform::QuoteControls(QString(line + parsed.reason))) {
        Require(c.unicode() >= 0x20 && (c.unicode() < 0x7F || c.unicode() >= 0xA0));
    }
    return 0;
}
