#include "monitor/settings/server_address.h"

#include <QStringList>
#include <algorithm>

#include "monitor/query/server_text.h"
#include "platform/conversions.h"
#include "platform/port_number.h"

using namespace Qt::Literals::StringLiterals;

namespace monitor {

namespace {

constexpr QStringView kLinkScheme = u"unreal://";

// Both dotted-form checks look at an address's first characters only.
constexpr int kAddressCheckChars = 16;
constexpr int kLongestDottedAddress = 15;  // "255.255.255.255"
constexpr int kDotsWanted = 3;

ParsedServerAddress Rejected(const QString& reason) {
    return ParsedServerAddress{std::nullopt, reason};
}

bool IsControl(char c) {
    return static_cast<unsigned char>(c) < 32;
}
bool IsHigh(char c) {
    return static_cast<unsigned char>(c) >= 128;
}
int CodeOf(char c) {
    return static_cast<unsigned char>(c);
}
int CodeOf(QChar c) {
    return c.unicode();
}

// The dotted-form test of typed and stored addresses: exactly three dots among the first
// kAddressCheckChars characters, counting up to the first whose code ends(code) is true for.
template <typename Text, typename Ends>
bool HasDottedForm(const Text& address, Ends ends) {
    int dots = 0;
    for (qsizetype i = 0; i < address.size() && i < kAddressCheckChars; ++i) {
        const int code = CodeOf(address[i]);
        if (ends(code)) {
            break;
        }
        if (code == '.') {
            ++dots;
        }
    }
    return dots == kDotsWanted;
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

ParsedServerAddress ParseServerAddress(QStringView text) {
    if (text.size() > kMaxServerAddressChars) {
        return Rejected(u"longer than %1 characters"_s.arg(kMaxServerAddressChars));
    }
    QStringView rest = text.trimmed();
    if (rest.isEmpty()) {
        return Rejected(u"no server given"_s);
    }
    if (rest.startsWith(kLinkScheme, Qt::CaseInsensitive)) {
        rest = rest.sliced(kLinkScheme.size());
        // HOST:PORT ends where a path or the options begin.
        qsizetype end = rest.size();
        for (const QChar stop : {u'/', u'?'}) {
            if (const qsizetype at = rest.indexOf(stop); at >= 0) {
                end = std::min(end, at);
            }
        }
        rest = rest.first(end);
    } else if (rest.contains(u"://"_s)) {
        return Rejected(u"not an unreal:// link"_s);
    }
    const qsizetype colon = rest.lastIndexOf(u':');
    if (colon < 0 || colon == rest.size() - 1) {
        return Rejected(u"no port: write HOST:PORT"_s);
    }
    const QStringView host = rest.first(colon);
    const QStringView portText = rest.sliced(colon + 1);
    if (host.isEmpty()) {
        return Rejected(u"no address before the port"_s);
    }
    const std::optional<int> port = platform::DecimalDigits(portText, platform::kPortDigits);
    if (!port) {
        return Rejected(u"'%1' is not a port number"_s.arg(portText));
    }
    if (!platform::IsPort(*port)) {
        return Rejected(u"port %1 is outside %2 to %3"_s.arg(portText)
                            .arg(platform::kLowestPort)
                            .arg(platform::kHighestPort));
    }
    ServerAddress address;
    address.port = *port;
    address.isDotted = platform::IsDottedAddress(host);
    if (!platform::IsServerHost(host)) {
        return Rejected(u"'%1' is neither a dotted address nor a host name"_s.arg(host));
    }
    address.host = address.isDotted ? host.toString() : host.toString().toLower();
    return ParsedServerAddress{address, QString()};
}

QList<platform::HostAnswer> ResolveServerAddresses(const QList<ServerAddress>& addresses,
                                                   int timeoutMs) {
    QStringList hosts;
    for (const ServerAddress& address : addresses) {
        hosts.append(address.host);
    }
    return platform::LookUpHosts(hosts, timeoutMs);
}

CheckedEntry CheckServerEntry(QStringView address, QStringView port) {
    CheckedEntry entry;
    // A longer text is no dotted address and would not fit the stored line; a ":" would split
    // the stored line in the wrong place.
    if (!HasDottedForm(address, [](int code) { return code < 32 || code > 127; }) ||
        address.size() > kLongestDottedAddress || address.contains(u':')) {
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

QByteArray StoredServer::Line() const {
    return address + ':' + port + ' ' + name;
}

StoredServer ReadServerLine(QByteArrayView value, const ServerLineReading& reading) {
    StoredServer server;
    const qsizetype limit = std::min(value.size(), reading.scanLimit);
    const auto endsField = [&](qsizetype at) {
        return at >= limit || (reading.controlEndsFields && IsControl(value[at]));
    };
    const qsizetype searchEnd = std::min(limit, reading.separatorScan);
    qsizetype at = 0;
    for (; at < searchEnd && value[at] != ':' && !endsField(at); ++at) {
        if (server.address.size() < reading.addressChars) {
            server.address += value[at];
        }
    }
    qsizetype separator = at;
    if (at == searchEnd) {
        if (!reading.separatorByPlace) {
            return server;
        }
        separator = reading.separatorScan;
    } else if (value[at] != ':') {
        return server;  // a byte below 32 ended the line
    }
    for (at = separator + 1; server.port.size() < kServerLinePortChars && !endsField(at); ++at) {
        server.port += value[at];
    }
    // The separator after the port is skipped unread.
    const qsizetype nameStart = separator + 1 + kServerLinePortChars + 1;
    qsizetype nameEnd = nameStart;
    // A plain cut needs no byte past the width; a server text's cut looks at the whole
    // sequence the width falls in.
    const qsizetype nameLimit =
        reading.nameIsServerText ? limit : std::min(limit, nameStart + reading.nameChars);
    while (nameEnd < nameLimit && !IsControl(value[nameEnd])) {
        ++nameEnd;
    }
    if (nameStart < nameEnd) {
        const QByteArrayView name = value.sliced(nameStart, nameEnd - nameStart);
        server.name =
            reading.nameIsServerText ? CutServerText(name, reading.nameChars) : name.toByteArray();
    }
    return server;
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

Validity ServerIsValid(const ServerTexts& entry) {
    if (!HasDottedForm(entry.address, [](int code) { return code == ' '; })) {
        return Validity::Invalid;
    }
    const std::optional<int> port = platform::StrToInt(QByteArrayView(entry.port));
    if (!port) {
        return Validity::PortNotNumber;
    }
    return (*port >= kLowestServerPort && *port <= kHighestServerPort) ? Validity::Valid
                                                                       : Validity::Invalid;
}

}  // namespace monitor
