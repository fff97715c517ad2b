#pragma once
// A round of the parallel query engine (the watch, vantor-query --watch) as the history keeps it.

#include <vector>

#include "monitor/history/history_store.h"
#include "monitor/query/parallel_query.h"

namespace monitor {

QList<HistoryObservation> ObservationsOf(const std::vector<ServerResult>& round);

}  // namespace monitor
