#include "monitor/query/server_sort.h"

#include <algorithm>
#include <limits>

#include "monitor/query/server_text.h"
#include "platform/conversions.h"

using namespace Qt::Literals::StringLiterals;

namespace monitor {

namespace {

std::optional<int> Number(QByteArrayView text) {
    return platform::StrToInt(text.trimmed());
}

int PingOrder(const ServerEntry& entry) {
    return Number(entry.ping).value_or(std::numeric_limits<int>::max());
}

// Texts are ordered as they are shown, by the one rule that reads a server's bytes.
int CompareTexts(const QByteArray& a, const QByteArray& b) {
    return DecodeServerText(a).compare(DecodeServerText(b), Qt::CaseInsensitive);
}

int Compare(const ServerEntry& a, const ServerEntry& b, SortKey key) {
    switch (key) {
        case SortKey::Ping: {
            const int left = PingOrder(a);
            const int right = PingOrder(b);
            return left < right ? -1 : (left > right ? 1 : 0);
        }
        case SortKey::Players: {
            const int left = PlayerCount(a).value_or(-1);
            const int right = PlayerCount(b).value_or(-1);
            return left < right ? -1 : (left > right ? 1 : 0);
        }
        case SortKey::Name:
            return CompareTexts(a.name, b.name);
        case SortKey::Map:
            return CompareTexts(a.map, b.map);
        case SortKey::GameType:
            return CompareTexts(a.gameType, b.gameType);
    }
    return 0;
}

}  // namespace

std::optional<QList<SortOrder>> ParseSortKeys(QStringView text, QString* reason) {
    QList<SortOrder> orders;
    for (QStringView word : text.split(u',')) {
        SortOrder order;
        word = word.trimmed();
        if (word.startsWith(u'-')) {
            order.isDescending = true;
            word = word.sliced(1);
        }
        if (word == u"ping") {
            order.key = SortKey::Ping;
        } else if (word == u"name") {
            order.key = SortKey::Name;
        } else if (word == u"players") {
            order.key = SortKey::Players;
        } else if (word == u"map") {
            order.key = SortKey::Map;
        } else if (word == u"gametype") {
            order.key = SortKey::GameType;
        } else {
            *reason = u"'%1' is no sort key (ping, name, players, map, gametype)"_s.arg(word);
            return std::nullopt;
        }
        orders.append(order);
    }
    return orders;
}

void SortResults(QList<ServerResult>& results, const QList<SortOrder>& orders) {
    std::stable_sort(results.begin(), results.end(),
                     [&orders](const ServerResult& a, const ServerResult& b) {
                         for (const SortOrder& order : orders) {
                             const int comparison = Compare(a.entry, b.entry, order.key);
                             if (comparison != 0) {
                                 return order.isDescending ? comparison > 0 : comparison < 0;
                             }
                         }
                         return false;
                     });
}

bool ResultFilter::Accepts(const ServerResult& result) const {
    if (!result.entry.gameType.startsWith(gameTypePrefix)) {
        return false;
    }
    if (isAnsweredOnly && !result.isAnswered) {
        return false;
    }
    const std::optional<int> players = PlayerCount(result.entry);
    if (isNotEmptyOnly && players.value_or(0) < 1) {
        return false;
    }
    if (isNotFullOnly) {
        const std::optional<int> maximum = MaxPlayerCount(result.entry);
        if (!players || !maximum || *players >= *maximum) {
            return false;
        }
    }
    return true;
}

}  // namespace monitor
