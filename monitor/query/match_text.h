#pragma once
// How the windows and vantor-query word what a server told of its match: humans and bots,
// spectators and the time left. One home, so every place says it the same way.

#include <QString>

#include "monitor/query/records.h"

namespace monitor {

// "12:34" (minutes and seconds); hours as more minutes.
QString TimeLeftText(int seconds);
// "overtime", the time left, or "unknown".
QString MatchTimeText(const MatchState& match);
// "n/m" with "?" for what is unknown; empty when neither is known.
QString SpectatorsText(const MatchState& match);
// The Players column's tooltip: "2 players, 6 bots, 1 spectator" (each part only when known,
// "1 player" in the singular); empty when nothing is known.
QString PlayersTooltip(const MatchState& match);

}  // namespace monitor
