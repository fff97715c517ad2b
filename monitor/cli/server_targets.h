#pragma once
// The servers vantor-query queries, from wherever the options name them: arguments and a server
// file, the master servers, the game's favourites, the local network, or the list of Vantor.ini.

#include <QList>
#include <QString>
#include <optional>

#include "monitor/query/parallel_query.h"
#include "monitor/settings/server_list.h"

namespace monitor::cli {

struct QueryOptions;

struct QueryTargets {
    QList<ServerEntry> servers;
    QString storedListFolder;        // where the servers were read from, when from Vantor.ini
    bool isEveryServerFound = true;  // every named host and every found candidate is usable
};

// Nothing on a usage error (a bad server file, too many servers, no Vantor.ini), told on
// standard error like every lookup failure and every source's line.
std::optional<QueryTargets> GatherServers(const QueryOptions& options);

// Tells of a server the monitor would not query, as the monitor's list does.
void ReportUnqueried(const ServerEntry& server, Validity validity, const QString& storedListFolder,
                     int index);

}  // namespace monitor::cli
