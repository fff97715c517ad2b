#pragma once
// The players column of a status reply (" 3/16") read as numbers: the pair, for the rules that
// need both (watch marks, full servers, the found list), and each side alone, for listings that
// show what there is.

#include <QByteArrayView>
#include <optional>

#include "monitor/query/records.h"

namespace monitor {

// " 3/16" -> 3 and 16: digits alone on each side of the slash (at most five), blanks around the
// whole; false for anything else.
bool ParsePlayerCounts(QByteArrayView text, int* players, int* maxPlayers);

// The players and the maximum each on its own, read as whole numbers (blanks and a sign
// allowed); nothing when that side is not a number or there is no slash.
std::optional<int> PlayerCount(const ServerEntry& entry);
std::optional<int> MaxPlayerCount(const ServerEntry& entry);

}  // namespace monitor
