#include "monitor/settings/server_list.h"

#include <algorithm>

#include "monitor/query/server_text.h"
#include "platform/conversions.h"
#include "platform/file_ops.h"
#include "platform/program_folder.h"

namespace monitor {

namespace {

constexpr int kAddressScanChars = 18;
constexpr int kPortChars = 4;
constexpr int kNameChars = 200;
// Both checks of an address look at its first characters only.
constexpr int kAddressCheckChars = 16;
constexpr int kLongestDottedAddress = 15;  // "255.255.255.255"
constexpr int kDotsWanted = 3;

bool IsControl(char c) {
    return static_cast<unsigned char>(c) < 32;
}
bool IsHigh(char c) {
    return static_cast<unsigned char>(c) >= 128;
}

// Text up to its first control or 8-bit character, at most maxChars of it.
QByteArray CutForLine(QByteArrayView text, qsizetype maxChars) {
    QByteArray out;
    for (qsizetype i = 0; i < text.size() && out.size() < maxChars; ++i) {
        if (IsControl(text[i]) || IsHigh(text[i])) {
            break;
        }
        out += text[i];
    }
    return out;
}

}  // namespace

QByteArray NumberedKey(QByteArrayView prefix, int position) {
    QByteArray key = prefix.toByteArray();
    if (position < 10) {
        key += '0';
    }
    key += QByteArray::number(position);
    return key;
}

QByteArray ServerKey(int position) {
    return NumberedKey("Server", position);
}

QString StoredPortMessage(const QString& monitorFolder, int position, QByteArrayView port) {
    return platform::NotAnIntegerMessage(
        QString::fromLatin1(port),
        platform::InFolder(monitorFolder, QString::fromLatin1(kSettingsFileName)),
        ServerKey(position + 1));
}

bool LoadServerList(const QString& monitorFolder, ServerTable& table) {
    const QString path = platform::InFolder(monitorFolder, QString::fromLatin1(kSettingsFileName));
    if (!platform::FileExists(path)) {
        return false;
    }
    // The player slots are a table of their own: reloading the list clears the entries' texts
    // but leaves each position's players where they are.
    for (ServerEntry& entry : table.entries) {
        PlayerSlots slots = std::move(entry.slots);
        entry = ServerEntry{};
        entry.slots = std::move(slots);
    }
    table.count = 0;
    const platform::IniSnapshot ini(path);
    for (int position = 1; position <= kServerCapacity; ++position) {
        const QByteArray value = ini.ReadString(kServersSection, ServerKey(position));
        if (value.isEmpty()) {
            break;
        }
        ServerLine line = ParseServerLine(value);
        ServerEntry& entry = table.entries[position - 1];
        entry.address = std::move(line.address);
        entry.port = std::move(line.port);
        entry.name = std::move(line.name);
        ++table.count;
    }
    return true;
}

QByteArray StoredServerLine(const QString& monitorFolder, int position) {
    return platform::IniFile(
               platform::InFolder(monitorFolder, QString::fromLatin1(kSettingsFileName)))
        .ReadString(kServersSection, ServerKey(position + 1));
}

ServerLine ParseServerLine(QByteArrayView value) {
    ServerLine line;
    const qsizetype limit = std::min<qsizetype>(value.size(), kServerLineScanLimit);
    for (qsizetype i = 0; i < limit; ++i) {
        if (IsControl(value[i])) {
            break;
        }
        if (value[i] != ':') {
            if (line.address.size() < kEntryAddressWidth) {
                line.address += value[i];
            }
            continue;
        }
        qsizetype at = i + 1;
        while (at < limit && line.port.size() < kServerLinePortChars && !IsControl(value[at])) {
            line.port += value[at++];
        }
        at = i + 1 + kServerLinePortChars + 1;  // the separator after the port is skipped unread
        qsizetype end = at;
        while (end < limit && !IsControl(value[end])) {
            ++end;
        }
        // A name is a server's text: its cut never splits a UTF-8 sequence.
        if (at < end) {
            line.name = CutServerText(value.sliced(at, end - at), kLoadedNameChars);
        }
        break;
    }
    return line;
}

QByteArray MakeServerLine(const ServerEntry& entry) {
    QByteArray line = CutForLine(entry.address, kEntryAddressWidth);
    line += ':';
    const QByteArray port = CutForLine(entry.port, kServerLinePortChars);
    line += port;
    if (port.size() < kServerLinePortChars) {
        return line;
    }
    line += ' ';
    // The name's bytes as the server sent them (UTF-8 or Windows-1252), to the width and before
    // a byte below 32; read back by the one decoding rule of server texts.
    line += CutServerText(CutAtControl(entry.name), kSavedNameChars);
    return line;
}

Validity ServerIsValid(const ServerEntry& entry) {
    int dots = 0;
    for (qsizetype i = 0; i < entry.address.size() && i < kAddressCheckChars; ++i) {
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
    return (*port >= kLowestServerPort && *port <= kHighestServerPort) ? Validity::Valid
                                                                       : Validity::Invalid;
}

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
    const platform::IniSnapshot snapshot(file.Path());
    for (int position = 1; position <= kServerCapacity; ++position) {
        const QByteArray value = snapshot.ReadString(kServersSection, ServerKey(position));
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
    if (*number < kLowestServerPort || *number > kHighestServerPort) {
        return entry;
    }
    entry.check = EntryCheck::Ok;
    entry.address = address.toLatin1();
    // The number's own digits, so " 7777" or "+7777" cannot shift the fields of the line.
    entry.port = QByteArray::number(*number);
    return entry;
}

}  // namespace monitor
