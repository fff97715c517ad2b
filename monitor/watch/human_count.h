#pragma once
// How many humans play on a server, as the watch counts them for "a game is on" and the command
// line's --alert-humans: the players of its last whole player list. Bots are not told apart
// from humans in the player list; this is the one place that decides it.

#include "monitor/query/records.h"

namespace monitor {

inline int HumansOn(const ServerEntry& entry) {
    int humans = 0;
    for (const PlayerRecord& slot : entry.slots) {
        if (!slot.name.isEmpty()) {
            ++humans;
        }
    }
    return humans;
}

}  // namespace monitor
