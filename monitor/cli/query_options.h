#pragma once
// vantor-query's options: one table of rows read into one plain QueryOptions, then the rules
// between options checked. Adding an option is one row in the table (query_options.cpp) and one
// field here; the runners read the field.
//
//   const monitor::cli::OptionsReading reading = monitor::cli::ReadQueryOptions(arguments);
//   if (reading.action == monitor::cli::OptionsReading::Action::Run) { ... reading.options ... }

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>
#include <variant>
#include <vector>

#include "monitor/find/master_client.h"
#include "monitor/query/server_sort.h"
#include "monitor/settings/server_address.h"

namespace monitor::cli {

struct QueryOptions {
    bool wantsVersion = false;
    // Listings.
    bool isJson = false;
    std::optional<QString> rawDelimiter;  // --raw: one line per server, fields so delimited
    bool wantsPlayers = false;            // --raw: one line per player after each server
    bool wantsInfo = false;
    bool isPrometheus = false;  // --prometheus: the round as Prometheus metrics
    std::optional<QString> sortKeys;
    std::optional<QString> gameTypePrefix;
    bool isAnsweredOnly = false;
    bool isNotEmptyOnly = false;
    bool hasHumansOnly = false;
    bool isNotFullOnly = false;
    // The query.
    std::optional<int> timeoutMs;
    std::optional<int> retries;
    std::optional<int> parallel;
    bool isSequential = false;
    std::optional<int> watchSeconds;
    std::optional<int> watchRounds;
    // The history (vantor-query keeps the rounds of --watch there too).
    bool isHistory = false;          // --history: samples and hours as JSON
    std::optional<QString> since;    // --since 24h|7d|DAYS
    bool isRecent = false;           // --recent: the servers joined
    bool isForgetHistory = false;    // --forget-history
    bool isNoHistory = false;        // --no-history: --watch keeps nothing
    qint64 sinceS = 0;               // filled by the checks: how far back, in seconds
    std::optional<int> alertHumans;  // --watch: a line when a server reaches this many humans
    QStringList friends;             // --watch: a line when a player fitting one appears
    // Where the servers come from.
    std::optional<QString> systemFolder;
    std::optional<QString> serverFile;
    bool isFromMasters = false;
    bool isFromFavourites = false;
    bool isFromLan = false;
    QStringList lanTargets;
    QStringList lanPorts;   // --lan-port, as written
    QStringList arguments;  // servers, or masters with --master

    // Filled by the checks from the fields above.
    QList<SortOrder> sortOrders;
    QList<MasterAddress> masters;       // --master with arguments
    QList<ServerAddress> namedServers;  // servers given as arguments
    QList<quint16> lanBeaconPorts;      // --lan-port: the beacon ports to ask

    QString SystemFolder() const { return systemFolder.value_or(QString()); }
    int MaxInFlight() const;
    ResultFilter Filter() const;
};

// A whole number option: the field, its range, and what it counts for the usage message
// ("--timeout wants milliseconds from 1 to 600000").
struct NumberField {
    std::optional<int> QueryOptions::*field;
    int lowest;
    int highest;
    const char16_t* counts;
};

// A flag, a text (the last one given wins), a repeatable text, or a whole number.
using OptionField = std::variant<bool QueryOptions::*, std::optional<QString> QueryOptions::*,
                                 QStringList QueryOptions::*, NumberField>;

struct OptionRow {
    const char16_t* name;
    const char16_t* valueName;  // empty: a flag
    const char16_t* description;
    OptionField field;
    bool isListingOnly = false;  // acts on listings only, so --watch refuses it
};

// The options in the order --help lists them (--help itself comes first, from the parser).
const std::vector<OptionRow>& QueryOptionTable();

struct OptionsReading {
    enum class Action { Run, Help, Version, Usage };
    Action action = Action::Usage;
    QueryOptions options;  // for Run
    QStringList errors;    // for Usage: each a line of its own
    QString helpText;      // for Help
};

// Reads the program's arguments (the first is the program). Needs the application object for
// the help text's program name.
OptionsReading ReadQueryOptions(const QStringList& arguments);

}  // namespace monitor::cli
