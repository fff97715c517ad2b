#pragma once
// The servers a master search found, as the Find Servers window shows them: one row per listed
// server with what its query answered, the progress, and the filters and sort order the
// window's controls set. No widgets: the window only renders VisibleRows().

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "monitor/find/master_protocol.h"
#include "monitor/query/records.h"

namespace monitor {

// The columns of the main server list, in its order, then the humans among the players.
enum class FoundColumn { Name, Ping, Players, Map, GameType, Address, Port, Password, Humans };
inline constexpr int kFoundColumnCount = 9;

// Mod servers run game types whose names start with this.
inline constexpr QByteArrayView kModGameTypePrefix = "ZR";
inline bool IsModGameType(QByteArrayView gameType) {
    return gameType.startsWith(kModGameTypePrefix);
}

// One server a source found, before its query: where it is and what the source knows of it.
struct FoundCandidate {
    QByteArray address;  // dotted; a host name as written when its look-up failed
    int gamePort = 0;
    QString description;  // the source's name for it (a favourite's), shown until it answers
    QString problem;      // why it cannot be queried (its name did not resolve); empty if it can
    friend bool operator==(const FoundCandidate&, const FoundCandidate&) = default;
};

struct FoundServer {
    // Address and port from the source; the rest from the query. The players' slots are not
    // kept (only their names, below): a search holds thousands of rows.
    ServerTexts entry;
    QString description;
    QString problem;  // such a row is never queried
    bool isQueried = false;
    bool isAnswered = false;
    int playerCount = -1;  // -1 while unknown
    int maxPlayers = -1;
    int humans = -1;                // players that are not bots; -1 while unknown
    QList<QByteArray> playerNames;  // as the players reply gave them, in its order

    // The row as a server of the list, without players.
    ServerEntry AsEntry() const {
        ServerEntry server;
        static_cast<ServerTexts&>(server) = entry;
        return server;
    }

    QByteArray Text(FoundColumn column) const;
    // The text of the column as the window shows it (the server-text rule); the name of a
    // server that has not answered is its problem, else its description, when it has one.
    QString ShownText(FoundColumn column) const;
};

struct FoundFilter {
    QString text;  // in the shown name, map or description, ignoring case; empty matches all
    // Game type starting with "ZR"; servers not answered yet are hidden, except those that
    // cannot be queried: they stay to show why.
    bool isModOnly = true;
    bool hidesEmpty = false;
    bool hidesFull = false;
    // In a player's name, ignoring case; with '*' or '?' a pattern for the whole name (see
    // NamePattern). Empty matches all.
    QString player;
    // Answered servers with no human known among their players (bots alone, or nobody).
    bool hidesWithoutHumans = false;
};

class FoundServers {
public:
    // A new list: every server waits for its query.
    void Reset(const QList<ListedServer>& servers);
    void ResetCandidates(const QList<FoundCandidate>& candidates);
    // The query of row `index` ended: answered with these values, or not.
    void SetResult(int index, const ServerEntry& entry, bool isAnswered);

    int Count() const { return int(m_rows.size()); }
    int AnsweredCount() const { return m_answered; }
    int QueriedCount() const { return m_queried; }
    const FoundServer& Row(int index) const { return m_rows[index]; }
    // "N of M servers answered".
    QString ProgressText() const;

    void SetFilter(const FoundFilter& filter) { m_filter = filter; }
    const FoundFilter& Filter() const { return m_filter; }
    void SetSort(FoundColumn column, Qt::SortOrder order);
    FoundColumn SortColumn() const { return m_sortColumn; }
    Qt::SortOrder SortOrder() const { return m_sortOrder; }

    bool Passes(const FoundServer& row) const;
    // The names of the row's players holding the player filter's text (decoded, case ignored);
    // empty without that filter.
    QStringList MatchingPlayers(const FoundServer& row) const;
    // Indices of the rows the filter lets through, in sort order (ties keep list order).
    QList<int> VisibleRows() const;

private:
    QList<FoundServer> m_rows;
    int m_answered = 0;
    int m_queried = 0;
    FoundFilter m_filter;
    FoundColumn m_sortColumn = FoundColumn::Name;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

}  // namespace monitor
