// libFuzzer target for a line of a server file or a server argument: any bytes as the line is
// read (UTF-8, blanks trimmed) through the server address reader (ADDRESS:PORT, HOST:PORT,
// unreal:// links), and the same bytes as a stored Vantor.ini line through both of its readings.
// Nothing may crash, a server taken has a host the programs accept and a port of 1 to 65535, a
// line refused says why, the reason quoted for a terminal holds no control character, and the
// stored fields keep to their widths with no byte below 32 where a reading stops at one.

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

bool HasControl(QByteArrayView text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 32) {
            return true;
        }
    }
    return false;
}

void CheckStoredReadings(QByteArrayView bytes) {
    for (const monitor::ServerLineReading& reading :
         {monitor::kListReading, monitor::kDialogReading}) {
        const monitor::StoredServer stored = monitor::ReadServerLine(bytes, reading);
        Require(stored.address.size() <= reading.addressChars);
        Require(stored.port.size() <= monitor::kServerLinePortChars);
        Require(stored.name.size() <= reading.nameChars);
        Require(!HasControl(stored.name));
        if (reading.controlEndsFields) {
            Require(!HasControl(stored.address) && !HasControl(stored.port));
        }
        monitor::ServerEntry entry;
        entry.address = stored.address;
        entry.port = stored.port;
        static_cast<void>(monitor::ServerIsValid(entry));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CheckStoredReadings(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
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
