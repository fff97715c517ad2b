/*
 * Gathers the servers vantor-query queries from one place the options choose: the favourites or
 * the local network through a ServerSource, the master servers, or the servers named by the
 * arguments and a server file. When none of these names a server, it falls back to the Vantor.ini
 * list. Each finder appends entries that hold only an address and a port to one QueryTargets, and
 * clears isEveryServerFound when a host or candidate cannot be used. Problems go to standard error
 * as they are met; only usage errors make GatherServers return nothing. ReportUnqueried later
 * tells of the entries the query refuses.
 */
#include "monitor/cli/server_targets.h"

#include <QFile>
#include <memory>

#include "kestrava/game_build.h"
#include "monitor/cli/console.h"
#include "monitor/cli/listing.h"
#include "monitor/cli/query_options.h"
#include "monitor/find/master_client.h"
#include "monitor/find/master_setting.h"
#include "monitor/find/server_source.h"
#include "monitor/settings/server_address.h"
#include "platform/conversions.h"
#include "platform/file_ops.h"
#include "platform/program_folder.h"

using namespace Qt::Literals::StringLiterals;

namespace monitor::cli {

namespace {

// Checked against the arguments and the server file's lines together, after the file is read.
constexpr int kMaxTargets = 1000;
// 1 << 20 is 1048576 bytes, the 1 MiB the messages name.
constexpr qint64 kMaxServerFileBytes = qint64(1) << 20;

// A server named by the person: where it was named (for messages) and what was written.
struct NamedServer {
    QString origin;  // "" for an argument, "FILE:LINE" for a line of a server file
    ServerAddress address;
};

// Only the address and port are set; the query fills the rest of the entry. The port is kept as
// decimal text, so 7777 becomes "7777".
ServerEntry Entry(const QByteArray& address, int port) {
    ServerEntry entry;
    entry.address = address;
    entry.port = QByteArray::number(port);
    return entry;
}

// The servers of a server file (or standard input for "-"): one a line, blank lines and lines
// starting with '#' skipped; a bad line is reported with its number and skipped.
bool ReadServerFile(const QString& path, QList<NamedServer>& servers) {
    QByteArray data;
    const QString shownPath = path == u"-"_s ? u"(standard input)"_s : path;
    if (path == u"-"_s) {
        QFile input;
        if (!input.open(stdin, QIODevice::ReadOnly)) {
            PrintError(u"cannot read standard input: "_s + input.errorString());
            return false;
        }
        // Asking for one byte over the limit tells an input of exactly 1 MiB, which is read, from
        // a longer one, which is refused whole.
        data = input.read(kMaxServerFileBytes + 1);
        if (data.size() > kMaxServerFileBytes) {
            PrintError(u"standard input holds more than 1 MiB of servers"_s);
            return false;
        }
    } else if (const platform::Result read =
                   platform::ReadWholeFile(path, data, kMaxServerFileBytes);
               !read) {
        PrintError(read.Message());
        return false;
    }
    // A Windows line end leaves a carriage return that trimmed() removes. Every split piece keeps
    // its place, so i still counts blank and comment lines.
    const QList<QByteArray> lines = data.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = QString::fromUtf8(lines[i]).trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) {
            continue;
        }
        // Lines count from 1, so the third line of servers.txt is reported as "servers.txt:3".
        const QString origin = u"%1:%2"_s.arg(shownPath).arg(i + 1);
        const ParsedServerAddress parsed = ParseServerAddress(line);
        if (!parsed.address) {
            PrintError(origin + u": skipped: "_s + parsed.reason);
            continue;
        }
        // A bad line does not stop the file: the read still succeeds with the lines that parsed.
        servers.append({origin, *parsed.address});
    }
    return true;
}

// The servers the game's favourites or the local network give, as a source finds them; the
// source's lines and the servers that cannot be queried go to standard error.
void FindThroughSource(const QueryOptions& options, QueryTargets& targets) {
    std::unique_ptr<ServerSource> source;
    // When both favourites and the local network are asked for, favourites win; any other way into
    // this function means the local network.
    if (options.isFromFavourites) {
        source = std::make_unique<FavouritesSource>(FavouriteFiles(
            kestrava::DetectGameBuild(platform::ProgramFolder(options.SystemFolder()))));
    } else {
        LanSearchTargets lanTargets = LocalNetworkTargets();
        // Given LAN target addresses replace only the default addresses; the rest of the default
        // search targets stays.
        if (!options.lanTargets.isEmpty()) {
            lanTargets.addresses = options.lanTargets;
        }
        source = std::make_unique<LanSource>(lanTargets);
    }
    RunSource(*source);
    for (const QString& line : source->Lines()) {
        PrintError(line);
    }
    for (const FoundCandidate& candidate : source->Candidates()) {
        // A candidate with a problem is reported and left out, so the query never sees it.
        if (!candidate.problem.isEmpty()) {
            PrintError(candidate.problem);
            targets.isEveryServerFound = false;
            continue;
        }
        targets.servers.append(Entry(candidate.address, candidate.gamePort));
    }
}

void FindThroughMasters(const QueryOptions& options, QueryTargets& targets) {
    QList<MasterAddress> masters = options.masters;
    // --master without arguments asks the masters of the monitor's saved setting; with arguments,
    // it asks the masters the checks parsed from them.
    if (options.arguments.isEmpty()) {
        masters = LoadMasterSetting(platform::ProgramFolder(options.SystemFolder())).masters;
    }
    const MasterSearchResult found = SearchMasters(masters);
    for (const MasterOutcome& outcome : found.outcomes) {
        PrintError(outcome.Line());
    }
    for (const ListedServer& listed : found.servers) {
        targets.servers.append(Entry(listed.address, listed.gamePort));
    }
}

// The servers of the arguments and the server file, host names looked up as the monitor stores
// them: as dotted addresses.
bool FindNamed(const QueryOptions& options, QueryTargets& targets) {
    QList<NamedServer> named;
    for (const ServerAddress& address : options.namedServers) {
        named.append({QString(), address});
    }
    if (options.serverFile && !ReadServerFile(*options.serverFile, named)) {
        return false;
    }
    // The limit applies to the total, so 990 arguments plus 20 file lines fail together as 1010.
    if (named.size() > kMaxTargets) {
        PrintError(u"at most 1000 servers at a time"_s);
        return false;
    }
    QList<ServerAddress> addresses;
    for (const NamedServer& server : named) {
        addresses.append(server.address);
    }
    const QList<platform::HostAnswer> answers = ResolveServerAddresses(addresses);
    // Each answer is read at the index of the server it was asked for, so origins and failures
    // stay paired with their lines.
    for (qsizetype i = 0; i < named.size(); ++i) {
        const NamedServer& server = named[i];
        if (!answers[i].IsFound()) {
            PrintError((server.origin.isEmpty() ? QString() : server.origin + u": "_s) +
                       server.address.host + u": "_s + answers[i].failure);
            targets.isEveryServerFound = false;
            continue;
        }
        // The looked-up dotted address replaces a host name; the port stays as written.
        targets.servers.append(Entry(answers[i].address.toLatin1(), server.address.port));
    }
    return true;
}

}  // namespace

std::optional<QueryTargets> GatherServers(const QueryOptions& options) {
    QueryTargets targets;
    // Either source flag takes the first branch; masters count only without them, and named
    // servers only without either.
    const bool isFromSource = options.isFromFavourites || options.isFromLan;
    if (isFromSource) {
        FindThroughSource(options, targets);
    } else if (options.isFromMasters) {
        FindThroughMasters(options, targets);
    } else if (!FindNamed(options, targets)) {
        return std::nullopt;
    }
    // The stored list is read only when no other place was named; a master search or a source that
    // finds nothing still gives targets, just empty ones.
    if (options.arguments.isEmpty() && !options.isFromMasters && !options.serverFile &&
        !isFromSource) {
        const QString folder = platform::ProgramFolder(options.SystemFolder());
        // Kept so a message about a bad stored port can name the folder and the entry.
        targets.storedListFolder = folder;
        ServerTable table;
        if (!LoadServerList(folder, table)) {
            PrintError(u"no Vantor.ini in "_s + folder);
            return std::nullopt;
        }
        for (int i = 0; i < table.count; ++i) {
            targets.servers.append(table.entries[size_t(i)]);
        }
    }
    return targets;
}

void ReportUnqueried(const ServerEntry& server, Validity validity, const QString& storedListFolder,
                     int index) {
    if (validity == Validity::PortNotNumber) {
        // An empty folder means the server did not come from Vantor.ini, so the plain
        // not-an-integer message fits; otherwise the message points at entry `index` of the stored
        // list.
        PrintError(storedListFolder.isEmpty()
                       ? platform::NotAnIntegerMessage(AsText(server.port))
                       : StoredPortMessage(storedListFolder, index, server.port));
    } else {
        // Every other reason for refusing a server is reported with this one message.
        PrintError(u"skipped %1:%2: not a dotted address with a port from 1000 to 9999"_s.arg(
            Printable(server.address), Printable(server.port)));
    }
}

}  // namespace monitor::cli
