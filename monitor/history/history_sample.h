#pragma once
// What one query of a server gives the history: its sample and the names of the players it
// listed, from the entry as the query left it.

#include "monitor/history/history_store.h"
#include "monitor/query/records.h"

namespace monitor {

// isAnswered: the status reply arrived. The players' names are taken only when arePlayersKnown
// (the players reply arrived whole); a sample of a silent server keeps only its time.
HistoryObservation ObservationOf(const ServerEntry& entry, bool isAnswered, bool arePlayersKnown);

}  // namespace monitor
