/*
 * Reads the vantor-query command line into QueryOptions and checks the rules between options. The
 * table kRows drives everything: each row names an option, its value name and help, the field it
 * fills (a flag, a text, a list of texts or a bounded number) and whether it is listing-only.
 * ReadQueryOptions registers every row with a QCommandLineParser and stores each given one through
 * Store. It then runs CheckHistory, CheckListing, the sort keys and CheckSources in that order,
 * stopping at the first error. Derived fields such as sinceS, sortOrders, lanBeaconPorts, masters
 * and namedServers are filled only by those checks.
 */
#include "monitor/cli/query_options.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <algorithm>

#include "monitor/query/parallel_query.h"
#include "platform/conversions.h"
#include "platform/host_lookup.h"
#include "platform/port_number.h"

using namespace Qt::Literals::StringLiterals;

namespace monitor::cli {

namespace {

using Q = QueryOptions;

// A trailing true marks an option that acts only on a listing, which --watch refuses; a
// NumberField carries the inclusive range and the word used in its error message.
const std::vector<OptionRow> kRows = {
    {u"version", u"", u"Print the version and end.", &Q::wantsVersion},
    {u"json", u"", u"Print one JSON array.", &Q::isJson},
    {u"raw", u"DELIMITER",
     u"Print one line per server: address, port, name, map, game type, players, maximum, ping, "
     u"answered, separated by DELIMITER (no letters, digits or backslashes). In texts a "
     u"backslash is written \\\\, a control or delimiter character \\xNN.",
     &Q::rawDelimiter, true},
    {u"players", u"",
     u"With --raw: after each server one line per player (name, frags, ping, team, mesh) and an "
     u"empty line.",
     &Q::wantsPlayers, true},
    {u"info", u"", u"Also run the server information query.", &Q::wantsInfo, true},
    {u"prometheus", u"",
     u"Print the round as Prometheus metrics in the text format node_exporter's textfile "
     u"collector reads: vantor_server_up, _players, _humans, _bots, _max_players, "
     u"_ping_seconds per server, and vantor_query_duration_seconds.",
     &Q::isPrometheus, true},
    {u"timeout", u"MS", u"Wait this long for each reply (default 5000 ms).",
     NumberField{&Q::timeoutMs, 1, 600000, u"milliseconds"}},
    {u"retry", u"N",
     u"Send each request again up to N times within its time-out, for lossy links (default 0, "
     u"at most 10).",
     NumberField{&Q::retries, 0, 10, u"a number"}},
    {u"system-folder", u"DIR", u"Folder holding Vantor.ini (default: the program's folder).",
     &Q::systemFolder},
    {u"file", u"FILE",
     u"Also query the servers of FILE (- for standard input), one a line; blank lines and lines "
     u"starting with # are skipped.",
     &Q::serverFile},
    {u"parallel", u"N", u"Query at most N servers at once (default 64).",
     NumberField{&Q::parallel, 1, 1000, u"a number of servers"}},
    {u"sequential", u"", u"Query one server after another, as the monitor's scan does.",
     &Q::isSequential, true},
    {u"master", u"",
     u"Query the servers the master servers list; the arguments are then masters as HOST:PORT "
     u"(default: MasterServers of HalcyraLauncher.ini, else the community's).",
     &Q::isFromMasters},
    {u"gametype", u"PREFIX", u"List only servers whose game type starts with PREFIX.",
     &Q::gameTypePrefix, true},
    {u"up", u"", u"List only servers that answered.", &Q::isAnsweredOnly, true},
    {u"not-empty", u"", u"List only servers with at least one player.", &Q::isNotEmptyOnly, true},
    {u"not-full", u"", u"List only servers with fewer players than their maximum.",
     &Q::isNotFullOnly, true},
    {u"has-humans", u"",
     u"List only servers known to have at least one human player (bots are told apart by the "
     u"server's players list).",
     &Q::hasHumansOnly, true},
    {u"sort", u"KEYS",
     u"Order the listing by comma-separated KEYS among ping, name, players, humans, map, "
     u"gametype; a "
     u"leading - sorts descending (default: the order given).",
     &Q::sortKeys, true},
    {u"watch", u"SECONDS",
     u"Query the servers every SECONDS (1 to 86400) and print one JSON line per change until "
     u"--rounds rounds are done or SIGINT/SIGTERM comes.",
     NumberField{&Q::watchSeconds, 1, 86400, u"seconds"}},
    {u"rounds", u"N", u"With --watch: end after N rounds (1 to 1000000).",
     NumberField{&Q::watchRounds, 1, 1000000, u"a number of rounds"}},
    {u"history", u"",
     u"Print what the history keeps of the servers given (default: every server in it) as one "
     u"JSON array: minute samples and hourly figures.",
     &Q::isHistory},
    {u"since", u"SPAN",
     u"With --history: how far back, as 24h, 7d or a number of days (default 24h).", &Q::since},
    {u"recent", u"", u"Print the servers joined through Vantor, the latest first, as JSON.",
     &Q::isRecent},
    {u"forget-history", u"", u"Remove everything the history keeps (samples, players seen, joins).",
     &Q::isForgetHistory},
    {u"no-history", u"", u"With --watch: keep nothing in the history.", &Q::isNoHistory},
    {u"alert-humans", u"N",
     u"With --watch: print a line when a server reaches N humans (2 to 32); again only after "
     u"it was below N for two rounds.",
     NumberField{&Q::alertHumans, 2, 32, u"a number of humans"}},
    {u"friend", u"NAME",
     u"With --watch: print a line when a player whose name fits NAME appears on a server "
     u"(* any letters, ? one letter, case ignored); may be repeated.",
     &Q::friends},
    {u"favourites", u"",
     u"Query the game's favourites: those of the game ini the game build reads and of "
     u"Halcyra.ini in the system folder (only read).",
     &Q::isFromFavourites},
    {u"lan", u"",
     u"Query the servers on the local network: REPORTQUERY to the ports 8777-8786 of every "
     u"interface's broadcast address and 255.255.255.255, replies collected for 2 s.",
     &Q::isFromLan},
    {u"lan-target", u"ADDRESS",
     u"With --lan: ask the dotted ADDRESS instead of the broadcast addresses (repeatable); only "
     u"its replies count.",
     &Q::lanTargets},
    {u"lan-port", u"PORT",
     u"With --lan: ask the UDP PORT (1 to 65535) instead of the beacon ports 8777-8786 "
     u"(repeatable); only replies from the ports asked count.",
     &Q::lanPorts},
};

// The usual overload set for std::visit: one lambda for each alternative of a row's field variant,
// with the deduction guide below letting the braces build it.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// Stores a given option's value in its field; a whole number out of range is a usage error.
void Store(const QCommandLineParser& parser, const OptionRow& row, QueryOptions& options,
           QStringList& errors) {
    const QString name = QString::fromUtf16(row.name);
    // Store runs only for options the parser saw set, so a flag is only ever turned on and an
    // unset option keeps its default.
    std::visit(Overloaded{
                   [&](bool Q::*flag) { options.*flag = true; },
                   [&](std::optional<QString> Q::*text) { options.*text = parser.value(name); },
                   [&](QStringList Q::*texts) { options.*texts = parser.values(name); },
                   [&](const NumberField& number) {
                       const std::optional<int> value = platform::StrToInt(parser.value(name));
                       // Example: --timeout 0 fails the range 1 to 600000 and gives "--timeout
                       // wants milliseconds from 1 to 600000". Every bad number is collected
                       // rather than stopping at the first.
                       if (!value || *value < number.lowest || *value > number.highest) {
                           errors.append(u"--%1 wants %2 from %3 to %4"_s.arg(
                               name, QString::fromUtf16(number.counts),
                               QString::number(number.lowest), QString::number(number.highest)));
                       } else {
                           options.*(number.field) = *value;
                       }
                   },
               },
               row.field);
}

bool IsUsableDelimiter(const QString& delimiter) {
    // Refuses an empty delimiter and one holding any letter, digit, backslash, CR or LF anywhere;
    // a single such character fails the whole delimiter.
    return !delimiter.isEmpty() && std::none_of(delimiter.begin(), delimiter.end(), [](QChar c) {
        return c.isLetterOrNumber() || c == u'\\' || c == u'\n' || c == u'\r';
    });
}

// The rules between options, and the servers, masters and addresses written as options; the
// first broken rule as the error.
QString CheckListing(const QueryOptions& options, const QList<const OptionRow*>& given) {
    // Rules are checked in this order and the first broken one is returned, so with several
    // mistakes only the earliest is reported.
    if (options.parallel && options.isSequential) {
        return u"--parallel and --sequential exclude each other"_s;
    }
    if (options.watchRounds && !options.watchSeconds) {
        return u"--rounds goes with --watch"_s;
    }
    if (options.alertHumans && !options.watchSeconds) {
        return u"--alert-humans goes with --watch"_s;
    }
    if (!options.friends.isEmpty() && !options.watchSeconds) {
        return u"--friend goes with --watch"_s;
    }
    for (const QString& name : options.friends) {
        if (name.trimmed().isEmpty()) {
            return u"--friend needs a name"_s;
        }
    }
    // Only rows marked listing-only are refused here; options such as --timeout or --file still go
    // with --watch.
    if (options.watchSeconds) {
        // The watch prints its own JSON lines; listing options have nothing to act on.
        for (const OptionRow* row : given) {
            if (row->isListingOnly) {
                return u"--watch prints changes and takes no --"_s + QString::fromUtf16(row->name);
            }
        }
    }
    if (options.isJson && options.rawDelimiter) {
        return u"--json and --raw exclude each other"_s;
    }
    if (options.isPrometheus && (options.isJson || options.rawDelimiter || options.wantsInfo)) {
        return u"--prometheus excludes --json, --raw and --info"_s;
    }
    if (options.rawDelimiter && !IsUsableDelimiter(*options.rawDelimiter)) {
        return u"--raw wants a delimiter without letters, digits, backslashes or line breaks"_s;
    }
    if (options.wantsPlayers && !options.rawDelimiter) {
        return u"--players goes with --raw (the other listings always list players)"_s;
    }
    return QString();
}

// How far back --since SPAN reaches: "24h", "7d" or a number of days (1 to 400).
std::optional<qint64> SinceSeconds(const QString& span) {
    // Only the exact texts 24h and 7d are spans of their own; anything else must be a day count.
    // Example: "30" gives 30 × 86400 = 2592000 seconds, while 0 or 401 give none.
    if (span == u"24h") {
        return 24 * 3600;
    }
    if (span == u"7d") {
        return 7 * 86400;
    }
    const std::optional<int> days = platform::StrToInt(span);
    if (days && *days >= 1 && *days <= 400) {
        return qint64(*days) * 86400;
    }
    return std::nullopt;
}

QString CheckHistory(QueryOptions& options, const QList<const OptionRow*>& given) {
    // Counting the three mode flags lets one test catch any two of them given together.
    const int modes = int(options.isHistory) + int(options.isRecent) + int(options.isForgetHistory);
    // These two checks come before the early return, so they hold in listing runs too.
    if (options.since && !options.isHistory) {
        return u"--since goes with --history"_s;
    }
    if (options.isNoHistory && !options.watchSeconds) {
        return u"--no-history goes with --watch"_s;
    }
    if (modes == 0) {
        return QString();
    }
    if (modes > 1) {
        return u"--history, --recent and --forget-history exclude each other"_s;
    }
    // In a history mode every given option must be one of the four history rows; for example,
    // --history --json fails with "take no --json".
    for (const OptionRow* row : given) {
        const QString name = QString::fromUtf16(row->name);
        if (name != u"history" && name != u"since" && name != u"recent" &&
            name != u"forget-history") {
            return u"--history, --recent and --forget-history take no --"_s + name;
        }
    }
    if (!options.isHistory && !options.arguments.isEmpty()) {
        return u"--recent and --forget-history take no servers"_s;
    }
    // --since defaults to 24h, so sinceS is set whenever a history mode passes; for --recent and
    // --forget-history the default is used, since --since itself was refused above.
    const std::optional<qint64> since = SinceSeconds(options.since.value_or(u"24h"_s));
    if (!since) {
        return u"--since wants 24h, 7d or a number of days from 1 to 400"_s;
    }
    options.sinceS = *since;
    return QString();
}

QString CheckSources(QueryOptions& options) {
    if (!options.lanTargets.isEmpty() && !options.isFromLan) {
        return u"--lan-target goes with --lan"_s;
    }
    if (!options.lanPorts.isEmpty() && !options.isFromLan) {
        return u"--lan-port goes with --lan"_s;
    }
    // Each --lan-port is parsed and added only if not already present, so a repeated port is kept
    // once; the first bad one ends the check.
    for (const QString& text : std::as_const(options.lanPorts)) {
        const std::optional<quint16> port = platform::ParsePort(text);
        if (!port) {
            return u"--lan-port wants a port from 1 to 65535"_s;
        }
        if (!options.lanBeaconPorts.contains(*port)) {
            options.lanBeaconPorts.append(*port);
        }
    }
    // The favourites and LAN sources stand alone: neither may be mixed with the other, with
    // masters, with a file or with servers given as arguments.
    if (options.isFromFavourites || options.isFromLan) {
        if ((options.isFromFavourites && options.isFromLan) || options.isFromMasters ||
            options.serverFile || !options.arguments.isEmpty()) {
            return u"--favourites and --lan exclude each other, --master, --file and servers"_s;
        }
        // Targets are checked here, after the source rules; --lan-target without --lan was already
        // refused above.
        for (const QString& address : std::as_const(options.lanTargets)) {
            if (!platform::IsDottedAddress(address)) {
                return u"--lan-target: '%1' is not a dotted address"_s.arg(address);
            }
        }
    } else if (options.isFromMasters) {
        // With --master the positional arguments are masters, not servers, so they are parsed as
        // HOST:PORT and none goes into namedServers.
        if (options.serverFile) {
            return u"--master and --file exclude each other"_s;
        }
        for (const QString& argument : std::as_const(options.arguments)) {
            const std::optional<MasterAddress> master = ParseMasterAddress(argument);
            if (!master) {
                return u"'%1' is not a master server HOST:PORT"_s.arg(argument);
            }
            options.masters.append(*master);
        }
    } else {
        // Otherwise every argument must parse as a server address; the first failing one ends the
        // check, with the parser's reason after the argument.
        for (const QString& argument : std::as_const(options.arguments)) {
            const ParsedServerAddress parsed = ParseServerAddress(argument);
            if (!parsed.address) {
                return u"'%1': "_s.arg(argument) + parsed.reason;
            }
            options.namedServers.append(*parsed.address);
        }
    }
    return QString();
}

}  // namespace

int QueryOptions::MaxInFlight() const {
    // --sequential forces one query at a time; otherwise --parallel or the default is used.
    // CheckListing refuses both being set.
    return isSequential ? 1 : parallel.value_or(kDefaultParallelQueries);
}

ResultFilter QueryOptions::Filter() const {
    ResultFilter filter;
    // An absent prefix becomes an empty byte array; the prefix is converted to Latin-1, so
    // characters outside it are not kept as given.
    filter.gameTypePrefix = gameTypePrefix.value_or(QString()).toLatin1();
    filter.isAnsweredOnly = isAnsweredOnly;
    filter.isNotEmptyOnly = isNotEmptyOnly;
    filter.isNotFullOnly = isNotFullOnly;
    filter.hasHumansOnly = hasHumansOnly;
    return filter;
}

// Returns the same table that ReadQueryOptions registers with the parser.
const std::vector<OptionRow>& QueryOptionTable() {
    return kRows;
}

OptionsReading ReadQueryOptions(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Queries game servers as the Vantor monitor does and prints its row and player list."_s);
    parser.addHelpOption();
    for (const OptionRow& row : kRows) {
        const QString valueName = QString::fromUtf16(row.valueName);
        parser.addOption(QCommandLineOption(QString::fromUtf16(row.name),
                                            QString::fromUtf16(row.description), valueName));
    }
    parser.addPositionalArgument(
        u"SERVER"_s,
        u"Servers to query as ADDRESS:PORT, HOST:PORT or unreal://HOST:PORT links; without any "
        u"(and without --file), the list of Vantor.ini."_s,
        u"[SERVER ...]"_s);

    OptionsReading reading;
    // A parse failure, such as an unknown option or a missing value, returns at once with the
    // parser's error, and no action is set here.
    if (!parser.parse(arguments)) {
        reading.errors.append(parser.errorText());
        return reading;
    }
    // --help is answered before any option is stored, so it wins over every other option and over
    // errors in values.
    if (parser.isSet(u"help"_s)) {
        reading.action = OptionsReading::Action::Help;
        reading.helpText = parser.helpText();
        return reading;
    }
    QueryOptions& options = reading.options;
    QList<const OptionRow*> given;
    // given keeps the rows in table order, not command-line order; CheckHistory and CheckListing
    // use it to refuse options by name.
    for (const OptionRow& row : kRows) {
        if (parser.isSet(QString::fromUtf16(row.name))) {
            given.append(&row);
            Store(parser, row, options, reading.errors);
        }
    }
    // --version wins over errors from Store, but not over a failed parse or --help.
    if (options.wantsVersion) {
        reading.action = OptionsReading::Action::Version;
        return reading;
    }
    // Number errors from Store are all returned together, before the rule checks run.
    if (!reading.errors.isEmpty()) {
        return reading;
    }
    options.arguments = parser.positionalArguments();
    // CheckHistory goes first because it also sets sinceS, and CheckSources goes last because it
    // fills masters and namedServers from the arguments. Each later step runs only while no error
    // has been found.
    QString error = CheckHistory(options, given);
    if (error.isEmpty()) {
        error = CheckListing(options, given);
    }
    // Sort keys are parsed only when --sort was given; a failure carries the parser's reason after
    // "--sort: ".
    if (error.isEmpty() && options.sortKeys) {
        QString reason;
        const std::optional<QList<SortOrder>> orders = ParseSortKeys(*options.sortKeys, &reason);
        if (orders) {
            options.sortOrders = *orders;
        } else {
            error = u"--sort: "_s + reason;
        }
    }
    if (error.isEmpty()) {
        error = CheckSources(options);
    }
    if (!error.isEmpty()) {
        reading.errors.append(error);
        return reading;
    }
    reading.action = OptionsReading::Action::Run;
    return reading;
}

}  // namespace monitor::cli
