#pragma once
// Orders and filters of query results for listings (vantor-query): sort keys as a person writes
// them ("ping,-players"), and the filters for answered, non-empty and non-full servers.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

#include "monitor/query/parallel_query.h"
#include "monitor/query/player_counts.h"

namespace monitor {

enum class SortKey { Ping, Name, Players, Map, GameType };

struct SortOrder {
    SortKey key = SortKey::Ping;
    bool isDescending = false;
};

// Comma-separated keys among ping, name, players, map, gametype, each with an optional leading
// '-' for descending. On failure returns nothing and sets *reason.
std::optional<QList<SortOrder>> ParseSortKeys(QStringView text, QString* reason);

// A stable sort: results equal in every key keep their order. Ping and players compare as
// numbers (a server without a ping number, e.g. never queried, after every number), texts
// without regard to ASCII case.
void SortResults(QList<ServerResult>& results, const QList<SortOrder>& orders);

struct ResultFilter {
    QByteArray gameTypePrefix;  // only game types starting with it (empty: all)
    bool isAnsweredOnly = false;
    bool isNotEmptyOnly = false;  // at least one player
    bool isNotFullOnly = false;   // fewer players than the maximum

    bool Accepts(const ServerResult& result) const;
};

}  // namespace monitor
