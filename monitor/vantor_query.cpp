// vantor-query: the monitor's query cycle without windows. Refreshes servers as the monitor's
// refresh button does (many at once, or one after another with --sequential) and prints, in the
// order given, what the monitor's row and player list would show.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <memory>
#include <optional>
#include <utility>

#include "kestrava/game_build.h"
#include "monitor/find/master_client.h"
#include "monitor/find/master_setting.h"
#include "monitor/find/server_source.h"
#include "monitor/query/headless_query.h"
#include "monitor/query/server_info.h"
#include "monitor/query/server_sort.h"
#include "monitor/query/server_text.h"
#include "monitor/settings/monitor_settings.h"
#include "monitor/settings/server_address.h"
#include "monitor/settings/server_list.h"
#include "monitor/watch/watch_changes.h"
#include "platform/clock.h"
#include "platform/conversions.h"
#include "platform/file_ops.h"
#include "platform/program_folder.h"
#include "platform/stop_signals.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kExitAllAnswered = 0;
constexpr int kExitSomeSilent = 1;
constexpr int kExitUsage = 2;
constexpr int kMaxWatchSeconds = 86400;
constexpr int kMaxWatchRounds = 1000000;
constexpr int kMaxTargets = 1000;
constexpr int kMaxTimeoutMs = 600000;
constexpr int kMaxParallel = 1000;
constexpr int kMaxRetries = 10;
constexpr qint64 kMaxServerFileBytes = qint64(1) << 20;

struct Outcome {
    monitor::ServerEntry entry;  // as the monitor's row and player list would show it
    bool isAnswered = false;     // the status reply arrived
    bool arePlayersComplete = false;
    QList<monitor::InfoRow> info;
};

void PrintError(const QString& text) {
    std::fprintf(stderr, "vantor-query: %s\n", text.toLocal8Bit().constData());
}

// A server's text, read by the monitor's one rule; JSON holds it with every character.
QString AsText(const QByteArray& text) {
    return monitor::DecodeServerText(text);
}

// Control characters would reach the terminal as commands, so the text listing writes them as
// \xNN.
QString Printable(const QByteArray& text) {
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : AsText(text)) {
        const char16_t code = c.unicode();
        if (code < 32 || (code >= 127 && code < 160)) {
            shown += u"\\x"_s + QString::number(code, 16).rightJustified(2, u'0');
        } else {
            shown += c;
        }
    }
    return shown;
}

QJsonObject ToJson(const Outcome& outcome, bool wantsInfo) {
    const monitor::ServerEntry& entry = outcome.entry;
    QJsonObject object{
        {u"address"_s, AsText(entry.address)},   {u"port"_s, AsText(entry.port)},
        {u"name"_s, AsText(entry.name)},         {u"ping"_s, AsText(entry.ping)},
        {u"players"_s, AsText(entry.players)},   {u"map"_s, AsText(entry.map)},
        {u"gametype"_s, AsText(entry.gameType)}, {u"password"_s, AsText(entry.password)},
        {u"answered"_s, outcome.isAnswered},     {u"playersComplete"_s, outcome.arePlayersComplete},
    };
    QJsonArray players;
    for (const monitor::PlayerRecord& slot : entry.slots) {
        if (slot.IsEmpty()) {
            break;
        }
        players.append(QJsonObject{{u"name"_s, AsText(slot.name)},
                                   {u"frags"_s, AsText(slot.frags)},
                                   {u"ping"_s, AsText(slot.ping)},
                                   {u"team"_s, AsText(slot.team)},
                                   {u"mesh"_s, AsText(slot.mesh)}});
    }
    object.insert(u"playerList"_s, players);
    if (wantsInfo) {
        QJsonObject info;
        for (const monitor::InfoRow& row : outcome.info) {
            info.insert(row.label, AsText(row.value));
        }
        object.insert(u"info"_s, info);
    }
    return object;
}

QString ToText(const Outcome& outcome, bool wantsInfo) {
    const monitor::ServerEntry& entry = outcome.entry;
    QString text;
    text += u"Server "_s + Printable(entry.address) + u':' + Printable(entry.port) + u'\n';
    text += u"  Name:      "_s + Printable(entry.name) + u'\n';
    text += u"  Ping:      "_s + Printable(entry.ping) + u'\n';
    text += u"  Players:   "_s + Printable(entry.players) + u'\n';
    text += u"  Map:       "_s + Printable(entry.map) + u'\n';
    text += u"  Game type: "_s + Printable(entry.gameType) + u'\n';
    text += u"  Address:   "_s + Printable(entry.address) + u'\n';
    text += u"  Port:      "_s + Printable(entry.port) + u'\n';
    text += u"  Password:  "_s + Printable(entry.password) + u'\n';
    text += u"  Answered:  "_s + (outcome.isAnswered ? u"yes"_s : u"no"_s) + u'\n';
    if (outcome.isAnswered && !outcome.arePlayersComplete) {
        text += u"  Player list incomplete: the players reply never arrived whole\n"_s;
    }
    text += u"  Player list (name, frags, ping, team, mesh):\n"_s;
    for (const monitor::PlayerRecord& slot : entry.slots) {
        if (slot.IsEmpty()) {
            break;
        }
        text += u"    "_s + Printable(slot.name) + u'\t' + Printable(slot.frags) + u'\t' +
                Printable(slot.ping) + u'\t' + Printable(slot.team) + u'\t' + Printable(slot.mesh) +
                u'\n';
    }
    if (wantsInfo) {
        text += u"  Server information:\n"_s;
        for (const monitor::InfoRow& row : outcome.info) {
            text += u"    "_s + row.label + u": "_s + Printable(row.value) + u'\n';
        }
    }
    return text;
}

void WriteOut(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

// A server text as one field of a raw line. The text is shown as the other listings show it,
// with two changes that keep each line one line and each field one field: a backslash of the
// server's text is written "\\", and every character of the delimiter is written "\xNN" like
// a control character. The delimiter holds no letters, digits or backslashes (checked with the
// options), so no escape can form it.
QString RawField(QByteArray text, const QString& delimiter) {
    text.replace('\\', "\\\\");
    const QString shown = Printable(text);
    QString field;
    field.reserve(shown.size());
    for (const QChar c : shown) {
        if (delimiter.contains(c)) {
            field += c.unicode() < 256
                         ? u"\\x"_s + QString::number(c.unicode(), 16).rightJustified(2, u'0')
                         : u"\\u"_s + QString::number(c.unicode(), 16).rightJustified(4, u'0');
        } else {
            field += c;
        }
    }
    return field;
}

QString RawListing(const Outcome& outcome, const QString& delimiter, bool wantsPlayers) {
    const monitor::ServerEntry& entry = outcome.entry;
    const std::optional<int> players = monitor::PlayerCount(entry);
    const std::optional<int> maximum = monitor::MaxPlayerCount(entry);
    const QStringList fields{RawField(entry.address, delimiter),
                             RawField(entry.port, delimiter),
                             RawField(entry.name, delimiter),
                             RawField(entry.map, delimiter),
                             RawField(entry.gameType, delimiter),
                             players ? QString::number(*players) : QString(),
                             maximum ? QString::number(*maximum) : QString(),
                             RawField(entry.ping.trimmed(), delimiter),
                             outcome.isAnswered ? u"yes"_s : u"no"_s};
    QString text = fields.join(delimiter) + u'\n';
    if (!wantsPlayers) {
        return text;
    }
    for (const monitor::PlayerRecord& slot : entry.slots) {
        if (slot.IsEmpty()) {
            break;
        }
        text += QStringList{RawField(slot.name, delimiter), RawField(slot.frags, delimiter),
                            RawField(slot.ping.trimmed(), delimiter),
                            RawField(slot.team, delimiter), RawField(slot.mesh, delimiter)}
                    .join(delimiter) +
                u'\n';
    }
    return text + u'\n';  // an empty line ends the server's players
}

struct ListingFormat {
    enum class Kind { Text, Json, Raw } kind = Kind::Text;
    bool wantsInfo = false;
    QString delimiter;          // raw lines
    bool wantsPlayers = false;  // raw lines: one line per player after each server
};

// Prints each listing as soon as it is handed over, or, with sort keys, all at the end.
class Printer {
public:
    Printer(ListingFormat format, monitor::ResultFilter filter, QList<monitor::SortOrder> orders)
        : m_format(std::move(format)), m_filter(std::move(filter)), m_orders(std::move(orders)) {
        if (m_format.kind == ListingFormat::Kind::Json) {
            WriteOut(u"["_s);
        }
    }

    void Put(const monitor::ServerResult& result) {
        if (!m_filter.Accepts(result)) {
            return;
        }
        if (m_orders.isEmpty()) {
            Print(result);
        } else {
            m_sorted.append(result);
        }
    }

    void End() {
        monitor::SortResults(m_sorted, m_orders);
        for (const monitor::ServerResult& result : std::as_const(m_sorted)) {
            Print(result);
        }
        if (m_format.kind == ListingFormat::Kind::Json) {
            WriteOut(u"\n]\n"_s);
        }
    }

private:
    void Print(const monitor::ServerResult& result) {
        const Outcome outcome = FromResult(result, m_format.wantsInfo);
        switch (m_format.kind) {
            case ListingFormat::Kind::Text:
                WriteOut(ToText(outcome, m_format.wantsInfo));
                break;
            case ListingFormat::Kind::Raw:
                WriteOut(RawListing(outcome, m_format.delimiter, m_format.wantsPlayers));
                break;
            case ListingFormat::Kind::Json: {
                // The object indented as an element of the array, without its last line end.
                const QString object =
                    QString::fromUtf8(QJsonDocument(ToJson(outcome, m_format.wantsInfo)).toJson())
                        .trimmed();
                QString indented = m_printed == 0 ? u"\n"_s : u",\n"_s;
                bool isFirst = true;
                for (const QString& line : object.split(u'\n')) {
                    indented += (isFirst ? u"    "_s : u"\n    "_s) + line;
                    isFirst = false;
                }
                WriteOut(indented);
                break;
            }
        }
        ++m_printed;
    }

    static Outcome FromResult(const monitor::ServerResult& result, bool wantsInfo) {
        Outcome outcome;
        outcome.entry = result.entry;
        outcome.isAnswered = result.isAnswered;
        outcome.arePlayersComplete = result.arePlayersComplete;
        if (wantsInfo) {
            outcome.info = monitor::ServerInfoRows(result.capturedReply, outcome.entry.address,
                                                   outcome.entry.ping);
        }
        return outcome;
    }

    ListingFormat m_format;
    monitor::ResultFilter m_filter;
    QList<monitor::SortOrder> m_orders;
    QList<monitor::ServerResult> m_sorted;
    int m_printed = 0;
};

// A server named by the person: where it was named (for messages) and what was written.
struct NamedServer {
    QString origin;  // "" for an argument, "FILE:LINE" for a line of a server file
    monitor::ServerAddress address;
};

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
    const QList<QByteArray> lines = data.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = QString::fromUtf8(lines[i]).trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) {
            continue;
        }
        const QString origin = u"%1:%2"_s.arg(shownPath).arg(i + 1);
        const monitor::ParsedServerAddress parsed = monitor::ParseServerAddress(line);
        if (!parsed.address) {
            PrintError(origin + u": skipped: "_s + parsed.reason);
            continue;
        }
        servers.append({origin, *parsed.address});
    }
    return true;
}

int IntegerOption(const QCommandLineParser& parser, const QCommandLineOption& option, int lowest,
                  int highest, const QString& wants, int fallback, bool* isBad) {
    if (!parser.isSet(option)) {
        return fallback;
    }
    const std::optional<int> value = platform::StrToInt(parser.value(option));
    if (!value || *value < lowest || *value > highest) {
        PrintError(u"--"_s + option.names().constFirst() + u" wants "_s + wants);
        *isBad = true;
        return fallback;
    }
    return *value;
}

}  // namespace

// Reports a server the monitor would not query, as the listing does.
void ReportUnqueried(const monitor::ServerEntry& server, monitor::Validity validity,
                     const QString& storedListFolder, int index) {
    if (validity == monitor::Validity::PortNotNumber) {
        PrintError(storedListFolder.isEmpty()
                       ? platform::NotAnIntegerMessage(AsText(server.port))
                       : monitor::StoredPortMessage(storedListFolder, index, server.port));
    } else {
        PrintError(u"skipped %1:%2: not a dotted address with a port from 1000 to 9999"_s.arg(
            Printable(server.address), Printable(server.port)));
    }
}

// --watch: rounds every intervalSeconds, one JSON line per change, until the round limit or a
// stop signal; both end with exit status 0.
int Watch(const QList<monitor::ServerEntry>& servers, const QString& storedListFolder,
          int timeoutOverrideMs, int parallel, int intervalSeconds, int rounds) {
    QList<monitor::ServerEntry> watched;
    for (qsizetype i = 0; i < servers.size(); ++i) {
        const monitor::Validity validity = monitor::ServerIsValid(servers[i]);
        if (validity == monitor::Validity::Valid) {
            watched.append(servers[i]);
        } else {
            ReportUnqueried(servers[i], validity, storedListFolder, int(i));
        }
    }
    monitor::CommandLineWatch watch(monitor::RealQueryServices(), platform::MakeQtTimer(),
                                    parallel);
    watch.SetTimeoutMs(timeoutOverrideMs);
    watch.SetIntervalMs(intervalSeconds * 1000);
    watch.SetRoundLimit(rounds);
    watch.SetServers(watched);
    watch.SetLineHandler([](const QByteArray& line) {
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
        std::fflush(stdout);
    });
    QEventLoop loop;
    watch.SetFinishedHandler([&loop] { loop.quit(); });
    const platform::StopSignals stop([&loop] { loop.quit(); });
    watch.Start();
    loop.exec();
    watch.Stop();
    return kExitAllAnswered;
}

// The servers the game's favourites or the local network give, as a source finds them; the
// source's lines and the servers that cannot be queried go to standard error.
void FindThroughSource(monitor::ServerSource& source, QList<monitor::ServerEntry>& servers,
                       bool& isEveryServerFound) {
    monitor::RunSource(source);
    for (const QString& line : source.Lines()) {
        PrintError(line);
    }
    for (const monitor::FoundCandidate& candidate : source.Candidates()) {
        if (!candidate.problem.isEmpty()) {
            PrintError(candidate.problem);
            isEveryServerFound = false;
            continue;
        }
        monitor::ServerEntry entry;
        entry.address = candidate.address;
        entry.port = QByteArray::number(candidate.gamePort);
        servers.append(entry);
    }
}

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"vantor-query"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(KV_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Queries game servers as the Vantor monitor does and prints its row and player list."_s);
    parser.addHelpOption();
    const QCommandLineOption versionOption(u"version"_s, u"Print the version and end."_s);
    const QCommandLineOption jsonOption(u"json"_s, u"Print one JSON array."_s);
    const QCommandLineOption rawOption(
        u"raw"_s,
        u"Print one line per server: address, port, name, map, game type, players, maximum, "
        u"ping, answered, separated by DELIMITER (no letters, digits or backslashes). In texts "
        u"a backslash is written \\\\, a control or delimiter character \\xNN."_s,
        u"DELIMITER"_s);
    const QCommandLineOption playersOption(
        u"players"_s,
        u"With --raw: after each server one line per player (name, frags, ping, team, mesh) "
        u"and an empty line."_s);
    const QCommandLineOption infoOption(u"info"_s, u"Also run the server information query."_s);
    const QCommandLineOption timeoutOption(
        u"timeout"_s, u"Wait this long for each reply (default 5000 ms)."_s, u"MS"_s);
    const QCommandLineOption retryOption(
        u"retry"_s,
        u"Send each request again up to N times within its time-out, for lossy links (default "
        u"0, at most 10)."_s,
        u"N"_s);
    const QCommandLineOption folderOption(
        u"system-folder"_s, u"Folder holding Vantor.ini (default: the program's folder)."_s,
        u"DIR"_s);
    const QCommandLineOption fileOption(
        u"file"_s,
        u"Also query the servers of FILE (- for standard input), one a line; blank lines and "
        u"lines starting with # are skipped."_s,
        u"FILE"_s);
    const QCommandLineOption parallelOption(
        u"parallel"_s, u"Query at most N servers at once (default 64)."_s, u"N"_s);
    const QCommandLineOption sequentialOption(
        u"sequential"_s, u"Query one server after another, as the monitor's scan does."_s);
    const QCommandLineOption masterOption(
        u"master"_s,
        u"Query the servers the master servers list; the arguments are then masters as "
        u"HOST:PORT (default: MasterServers of HalcyraLauncher.ini, else the community's)."_s);
    const QCommandLineOption gameTypeOption(
        u"gametype"_s, u"List only servers whose game type starts with PREFIX."_s, u"PREFIX"_s);
    const QCommandLineOption upOption(u"up"_s, u"List only servers that answered."_s);
    const QCommandLineOption notEmptyOption(u"not-empty"_s,
                                            u"List only servers with at least one player."_s);
    const QCommandLineOption notFullOption(
        u"not-full"_s, u"List only servers with fewer players than their maximum."_s);
    const QCommandLineOption sortOption(
        u"sort"_s,
        u"Order the listing by comma-separated KEYS among ping, name, players, map, gametype; "
        u"a leading - sorts descending (default: the order given)."_s,
        u"KEYS"_s);
    const QCommandLineOption watchOption(
        u"watch"_s,
        u"Query the servers every SECONDS (1 to 86400) and print one JSON line per change until "
        u"--rounds rounds are done or SIGINT/SIGTERM comes."_s,
        u"SECONDS"_s);
    const QCommandLineOption roundsOption(
        u"rounds"_s, u"With --watch: end after N rounds (1 to 1000000)."_s, u"N"_s);
    parser.addOptions({versionOption, jsonOption, rawOption, playersOption, infoOption,
                       timeoutOption, retryOption, folderOption, fileOption, parallelOption,
                       sequentialOption, masterOption, gameTypeOption, upOption, notEmptyOption,
                       notFullOption, sortOption, watchOption, roundsOption});
    // The game's favourites and the local network as sources.
    const QCommandLineOption favouritesOption(
        u"favourites"_s,
        u"Query the game's favourites: those of the game ini the game build reads and of "
        u"Halcyra.ini in the system folder (only read)."_s);
    const QCommandLineOption lanOption(
        u"lan"_s,
        u"Query the servers on the local network: REPORTQUERY to the ports 8777-8786 of every "
        u"interface's broadcast address and 255.255.255.255, replies collected for 2 s."_s);
    const QCommandLineOption lanTargetOption(
        u"lan-target"_s,
        u"With --lan: ask the dotted ADDRESS instead of the broadcast addresses (repeatable)."_s,
        u"ADDRESS"_s);
    parser.addOptions({favouritesOption, lanOption, lanTargetOption});
    parser.addPositionalArgument(
        u"SERVER"_s,
        u"Servers to query as ADDRESS:PORT, HOST:PORT or unreal://HOST:PORT links; without any "
        u"(and without --file), the list of Vantor.ini."_s,
        u"[SERVER ...]"_s);
    if (!parser.parse(QCoreApplication::arguments())) {
        PrintError(parser.errorText());
        return kExitUsage;
    }
    if (parser.isSet(u"help"_s)) {
        WriteOut(parser.helpText());
        return kExitAllAnswered;
    }
    if (parser.isSet(versionOption)) {
        WriteOut(u"vantor-query "_s + QCoreApplication::applicationVersion() + u'\n');
        return kExitAllAnswered;
    }

    bool isBad = false;
    const int timeoutOverrideMs = IntegerOption(parser, timeoutOption, 1, kMaxTimeoutMs,
                                                u"milliseconds from 1 to 600000"_s, 0, &isBad);
    const int parallel = IntegerOption(parser, parallelOption, 1, kMaxParallel,
                                       u"a number of servers from 1 to 1000"_s,
                                       monitor::kDefaultParallelQueries, &isBad);
    const int retries =
        IntegerOption(parser, retryOption, 0, kMaxRetries, u"a number from 0 to 10"_s, 0, &isBad);
    if (isBad) {
        return kExitUsage;
    }
    if (parser.isSet(parallelOption) && parser.isSet(sequentialOption)) {
        PrintError(u"--parallel and --sequential exclude each other"_s);
        return kExitUsage;
    }
    const int watchSeconds = IntegerOption(parser, watchOption, 1, kMaxWatchSeconds,
                                           u"seconds from 1 to 86400"_s, 0, &isBad);
    const int watchRounds = IntegerOption(parser, roundsOption, 1, kMaxWatchRounds,
                                          u"a number of rounds from 1 to 1000000"_s, 0, &isBad);
    if (isBad) {
        return kExitUsage;
    }
    if (parser.isSet(roundsOption) && !parser.isSet(watchOption)) {
        PrintError(u"--rounds goes with --watch"_s);
        return kExitUsage;
    }
    if (parser.isSet(watchOption)) {
        // The watch prints its own JSON lines; listing options have nothing to act on.
        for (const QCommandLineOption* listing :
             {&rawOption, &playersOption, &infoOption, &sequentialOption, &sortOption, &upOption,
              &notEmptyOption, &notFullOption, &gameTypeOption}) {
            if (parser.isSet(*listing)) {
                PrintError(u"--watch prints changes and takes no --"_s +
                           listing->names().constFirst());
                return kExitUsage;
            }
        }
    }

    ListingFormat format;
    format.wantsInfo = parser.isSet(infoOption);
    if (parser.isSet(jsonOption) && parser.isSet(rawOption)) {
        PrintError(u"--json and --raw exclude each other"_s);
        return kExitUsage;
    }
    if (parser.isSet(rawOption)) {
        format.kind = ListingFormat::Kind::Raw;
        format.delimiter = parser.value(rawOption);
        const bool isUsable =
            !format.delimiter.isEmpty() &&
            std::none_of(format.delimiter.begin(), format.delimiter.end(), [](QChar c) {
                return c.isLetterOrNumber() || c == u'\\' || c == u'\n' || c == u'\r';
            });
        if (!isUsable) {
            PrintError(
                u"--raw wants a delimiter without letters, digits, backslashes or line "
                u"breaks"_s);
            return kExitUsage;
        }
    } else if (parser.isSet(jsonOption)) {
        format.kind = ListingFormat::Kind::Json;
    }
    format.wantsPlayers = parser.isSet(playersOption);
    if (format.wantsPlayers && format.kind != ListingFormat::Kind::Raw) {
        PrintError(u"--players goes with --raw (the other listings always list players)"_s);
        return kExitUsage;
    }
    QList<monitor::SortOrder> orders;
    if (parser.isSet(sortOption)) {
        QString reason;
        const std::optional<QList<monitor::SortOrder>> parsed =
            monitor::ParseSortKeys(parser.value(sortOption), &reason);
        if (!parsed) {
            PrintError(u"--sort: "_s + reason);
            return kExitUsage;
        }
        orders = *parsed;
    }
    monitor::ResultFilter filter;
    filter.gameTypePrefix = parser.value(gameTypeOption).toLatin1();
    filter.isAnsweredOnly = parser.isSet(upOption);
    filter.isNotEmptyOnly = parser.isSet(notEmptyOption);
    filter.isNotFullOnly = parser.isSet(notFullOption);

    QList<monitor::ServerEntry> servers;
    bool isEveryServerFound = true;  // every named server's host name was found
    const QStringList targets = parser.positionalArguments();
    // The game's favourites or the local network instead of named servers.
    const bool isFromSource = parser.isSet(favouritesOption) || parser.isSet(lanOption);
    if (parser.isSet(lanTargetOption) && !parser.isSet(lanOption)) {
        PrintError(u"--lan-target goes with --lan"_s);
        return kExitUsage;
    }
    if (isFromSource) {
        if ((parser.isSet(favouritesOption) && parser.isSet(lanOption)) ||
            parser.isSet(masterOption) || parser.isSet(fileOption) || !targets.isEmpty()) {
            PrintError(
                u"--favourites and --lan exclude each other, --master, --file and servers"_s);
            return kExitUsage;
        }
        std::unique_ptr<monitor::ServerSource> source;
        if (parser.isSet(favouritesOption)) {
            source = std::make_unique<monitor::FavouritesSource>(monitor::FavouriteFiles(
                kestrava::DetectGameBuild(platform::ProgramFolder(parser.value(folderOption)))));
        } else {
            monitor::LanSearchTargets lanTargets = monitor::LocalNetworkTargets();
            if (parser.isSet(lanTargetOption)) {
                lanTargets.addresses.clear();
                for (const QString& address : parser.values(lanTargetOption)) {
                    if (!platform::IsDottedAddress(address)) {
                        PrintError(u"--lan-target: '%1' is not a dotted address"_s.arg(address));
                        return kExitUsage;
                    }
                    lanTargets.addresses.append(address);
                }
            }
            source = std::make_unique<monitor::LanSource>(lanTargets);
        }
        FindThroughSource(*source, servers, isEveryServerFound);
    } else if (parser.isSet(masterOption)) {
        if (parser.isSet(fileOption)) {
            PrintError(u"--master and --file exclude each other"_s);
            return kExitUsage;
        }
        QList<monitor::MasterAddress> masters;
        if (targets.isEmpty()) {
            masters =
                monitor::LoadMasterSetting(platform::ProgramFolder(parser.value(folderOption)))
                    .masters;
        }
        for (const QString& target : targets) {
            const std::optional<monitor::MasterAddress> master =
                monitor::ParseMasterAddress(target);
            if (!master) {
                PrintError(u"'%1' is not a master server HOST:PORT"_s.arg(target));
                return kExitUsage;
            }
            masters.append(*master);
        }
        const monitor::MasterSearchResult found = monitor::SearchMasters(masters);
        for (const monitor::MasterOutcome& outcome : found.outcomes) {
            PrintError(outcome.Line());
        }
        for (const monitor::ListedServer& listed : found.servers) {
            monitor::ServerEntry entry;
            entry.address = listed.address;
            entry.port = QByteArray::number(listed.gamePort);
            servers.append(entry);
        }
    } else {
        QList<NamedServer> named;
        for (const QString& target : targets) {
            const monitor::ParsedServerAddress parsed = monitor::ParseServerAddress(target);
            if (!parsed.address) {
                PrintError(u"'%1': "_s.arg(target) + parsed.reason);
                return kExitUsage;
            }
            named.append({QString(), *parsed.address});
        }
        if (parser.isSet(fileOption) && !ReadServerFile(parser.value(fileOption), named)) {
            return kExitUsage;
        }
        if (named.size() > kMaxTargets) {
            PrintError(u"at most 1000 servers at a time"_s);
            return kExitUsage;
        }
        QList<monitor::ServerAddress> addresses;
        for (const NamedServer& server : named) {
            addresses.append(server.address);
        }
        // Host names become dotted addresses, as the monitor stores them.
        const QList<platform::HostAnswer> answers = monitor::ResolveServerAddresses(addresses);
        for (qsizetype i = 0; i < named.size(); ++i) {
            const NamedServer& server = named[i];
            if (!answers[i].IsFound()) {
                PrintError((server.origin.isEmpty() ? QString() : server.origin + u": "_s) +
                           server.address.host + u": "_s + answers[i].failure);
                isEveryServerFound = false;
                continue;
            }
            monitor::ServerEntry entry;
            entry.address = answers[i].address.toLatin1();
            entry.port = QByteArray::number(server.address.port);
            servers.append(entry);
        }
    }
    QString storedListFolder;  // where the servers were read from, when from Vantor.ini
    if (targets.isEmpty() && !parser.isSet(masterOption) && !parser.isSet(fileOption) &&
        !isFromSource) {
        const QString folder = platform::ProgramFolder(parser.value(folderOption));
        storedListFolder = folder;
        monitor::ServerTable table;
        if (!monitor::LoadServerList(folder, table)) {
            PrintError(u"no Vantor.ini in "_s + folder);
            return kExitUsage;
        }
        for (int i = 0; i < table.count; ++i) {
            servers.append(table.entries[size_t(i)]);
        }
    }

    if (parser.isSet(watchOption)) {
        return Watch(servers, storedListFolder, timeoutOverrideMs, parallel, watchSeconds,
                     watchRounds);
    }

    monitor::HeadlessQuery query(monitor::RealQueryServices());
    query.SetMaxInFlight(parser.isSet(sequentialOption) ? 1 : parallel);
    query.SetTimeoutMs(timeoutOverrideMs);
    query.SetRetries(retries);
    query.SetWantsInformation(format.wantsInfo);
    // The monitor queries only servers it considers valid; the others stay as listed.
    for (qsizetype i = 0; i < servers.size(); ++i) {
        const monitor::ServerEntry& server = servers[i];
        const monitor::Validity validity = monitor::ServerIsValid(server);
        if (validity == monitor::Validity::Valid) {
            query.Add(server);
            continue;
        }
        ReportUnqueried(server, validity, storedListFolder, int(i));
        query.AddUnqueried(server);
    }
    Printer printer(format, filter, orders);
    QEventLoop loop;
    query.SetResultHandler(
        [&printer](const monitor::ServerResult& result) { printer.Put(result); });
    query.SetFinishedHandler([&loop] { loop.quit(); });
    query.Start();
    loop.exec();
    printer.End();
    return query.IsEveryServerAnswering() && isEveryServerFound ? kExitAllAnswered
                                                                : kExitSomeSilent;
}
