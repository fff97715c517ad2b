#include "monitor/join/server_list_file.h"

#include <algorithm>

#include "platform/conversions.h"
#include "platform/file_ops.h"

namespace monitor {

namespace {

constexpr int kAddressScanChars = 18;
constexpr int kPortChars = 4;
constexpr int kNameChars = 200;
constexpr int kAddressCheckChars = 16;
constexpr int kLongestDottedAddress = 15;  // "255.255.255.255"
constexpr int kLowestPort = 1000;
constexpr int kHighestPort = 9999;

}  // namespace

QByteArray DialogServer::Line() const {
    return address + ':' + port + ' ' + name;
}

DialogServer ParseDialogServer(QByteArrayView value) {
    DialogServer server;
    const qsizetype size = value.size();
    qsizetype separator = value.first(std::min<qsizetype>(size, kAddressScanChars)).indexOf(':');
    if (separator < 0) {
        separator = kAddressScanChars;  // the 19th character stands for the separator
    }
    server.address = value.first(std::min(size, separator)).toByteArray();
    qsizetype at = separator + 1;
    if (at < size) {
        server.port = value.sliced(at, std::min<qsizetype>(size - at, kPortChars)).toByteArray();
    }
    at += kPortChars + 1;  // the port and the blank after it
    for (; at < size && server.name.size() < kNameChars; ++at) {
        const auto code = static_cast<unsigned char>(value[at]);
        if (code < 32) {
            break;
        }
        server.name.append(value[at]);
    }
    return server;
}

std::optional<QList<DialogServer>> ReadDialogServers(const platform::IniFile& file) {
    if (!platform::FileExists(file.Path())) {
        return std::nullopt;
    }
    QList<DialogServer> servers;
    for (int position = 1; position <= kServerCapacity; ++position) {
        const QByteArray value = file.ReadString(kServersSection, ServerKey(position));
        if (value.isEmpty()) {
            break;
        }
        servers.append(ParseDialogServer(value));
    }
    return servers;
}

WriteListResult WriteDialogServers(const QString& path, const QList<QByteArray>& lines,
                                   bool clearRest, QString* error,
                                   const platform::WholeFileWriter& writer) {
    const auto count = static_cast<int>(lines.size());
    if (count > kServerCapacity) {
        return WriteListResult::TooMany;
    }
    std::vector<platform::IniValue> writes;
    for (int position = 1; position <= count; ++position) {
        writes.push_back({kServersSection.toByteArray(), ServerKey(position), lines[position - 1]});
    }
    if (clearRest) {
        for (int position = count + 1; position <= kServerCapacity; ++position) {
            writes.push_back({kServersSection.toByteArray(), ServerKey(position), {}});
        }
    }
    if (const platform::Result written = platform::WriteIniValues(path, writes, writer); !written) {
        if (error != nullptr) {
            *error = written.Message();
        }
        return WriteListResult::Failed;
    }
    return count == 0 ? WriteListResult::NoServers : WriteListResult::Written;
}

CheckedEntry CheckServerEntry(QStringView address, QStringView port) {
    CheckedEntry entry;
    int dots = 0;
    for (qsizetype i = 0; i < address.size() && i < kAddressCheckChars; ++i) {
        const char16_t code = address[i].unicode();
        if (code < 32 || code > 127) {
            break;
        }
        if (code == u'.') {
            ++dots;
        }
    }
    // A longer text is no dotted address and would not fit the stored line; a ":" would split
    // the stored line in the wrong place.
    if (dots != 3 || address.size() > kLongestDottedAddress || address.contains(u':')) {
        return entry;
    }
    const std::optional<int> number = platform::StrToInt(port);
    if (!number) {
        entry.check = EntryCheck::NotAnInteger;
        return entry;
    }
    if (*number < kLowestPort || *number > kHighestPort) {
        return entry;
    }
    entry.check = EntryCheck::Ok;
    entry.address = address.toLatin1();
    // The number's own digits, so " 7777" or "+7777" cannot shift the fields of the line.
    entry.port = QByteArray::number(*number);
    return entry;
}

}  // namespace monitor
