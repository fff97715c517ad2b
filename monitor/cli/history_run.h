#pragma once
// vantor-query --history, --recent and --forget-history: what the history database keeps,
// printed as JSON, or removed. The database is the one Vantor keeps
// ($XDG_STATE_HOME/vantor/history.sqlite); nothing is queried.

#include "monitor/cli/query_options.h"
#include "monitor/history/history_store.h"

namespace monitor::cli {

// Runs the history mode the options name; 0 when done, 1 when the database could not be had.
int RunHistory(const QueryOptions& options);

// The JSON of --history for the given servers (all in the store when none), from nowS - sinceS.
QByteArray HistoryJson(const HistoryStore& store, const QList<HistoryServer>& servers, qint64 nowS,
                       qint64 sinceS);
// The JSON of --recent.
QByteArray RecentJson(const HistoryStore& store);

}  // namespace monitor::cli
