/*
 * Reads an entry's players text as numbers in two ways. ParsePlayerCounts needs bare decimal
 * digits on both sides of the slash, checked with platform::DecimalDigits. PlayerCount and
 * MaxPlayerCount each read a single side with platform::StrToInt after trimming it.
 */
#include "monitor/query/player_counts.h"

#include "platform/conversions.h"
#include "platform/port_number.h"

namespace monitor {

namespace {

constexpr int kCountDigits = 5;

std::optional<int> Number(QByteArrayView text) {
    return platform::StrToInt(text.trimmed());
}

}  // namespace

bool ParsePlayerCounts(QByteArrayView text, int* players, int* maxPlayers) {
    const QByteArrayView trimmed = text.trimmed();
    const qsizetype slash = trimmed.indexOf('/');
    if (slash < 0) {
        return false;
    }
    // Each side gets at most kCountDigits characters, so " 3/123456" is refused.
    const std::optional<int> count = platform::DecimalDigits(trimmed.first(slash), kCountDigits);
    const std::optional<int> most =
        platform::DecimalDigits(trimmed.sliced(slash + 1), kCountDigits);
    // Both outputs are written only after both sides have parsed, so on false the players and
    // maxPlayers variables keep what they held.
    if (!count || !most) {
        return false;
    }
    *players = *count;
    *maxPlayers = *most;
    return true;
}

std::optional<int> PlayerCount(const ServerEntry& entry) {
    const qsizetype slash = entry.players.indexOf('/');
    return slash < 0 ? std::nullopt : Number(QByteArrayView(entry.players).first(slash));
}

std::optional<int> MaxPlayerCount(const ServerEntry& entry) {
    const qsizetype slash = entry.players.indexOf('/');
    return slash < 0 ? std::nullopt : Number(QByteArrayView(entry.players).sliced(slash + 1));
}

}  // namespace monitor
