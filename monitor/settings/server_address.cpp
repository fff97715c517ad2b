#include "monitor/settings/server_address.h"
#include "platform/port_number.h"

#include <QStringList>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace monitor {

namespace {

constexpr QStringView kLinkScheme = u"unreal://";

ParsedServerAddress Rejected(const QString& reason) {
    return ParsedServerAddress{std::nullopt, reason};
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

}  // namespace monitor
