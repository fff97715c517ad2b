#pragma once
// How many humans play on a server, as the watch counts them for "a game is on" and the command
// line's --alert-humans: what the server's last query told (its players without the ones it
// marks as bots), else the players of its slots that are not marked as bots.

#include "monitor/query/protocol.h"
#include "monitor/query/records.h"

namespace monitor {

inline int HumansOn(const ServerEntry& entry) {
    return entry.match.humans.value_or(CountPlayers(entry.slots).humans);
}

}  // namespace monitor
