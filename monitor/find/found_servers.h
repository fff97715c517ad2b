#pragma once
// The servers a master search found, as the Find Servers window shows them: one row per listed
// server with what its query answered, the progress, and the filters and sort order the
// window's controls set. No widgets: the window only renders VisibleRows().

#include <QByteArray>
#include <QList>
#include <QString>

#include "monitor/find/master_protocol.h"
#include "monitor/query/records.h"

namespace monitor {

// The columns of the main server list, in its order.
enum class FoundColumn { Name, Ping, Players, Map, GameType, Address, Port, Password };
inline constexpr int kFoundColumnCount = 8;

// Mod servers run game types whose names start with this.
inline constexpr QByteArrayView kModGameTypePrefix = "ZR";

struct FoundServer {
    ServerEntry entry;  // address and port from the master; the rest from the query
    bool isQueried = false;
    bool isAnswered = false;
    int playerCount = -1;  // -1 while unknown
    int maxPlayers = -1;

    QByteArray Text(FoundColumn column) const;
    // The text of the column as the window shows it (the server-text rule).
    QString ShownText(FoundColumn column) const;
};

struct FoundFilter {
    QString text;           // in the shown name or map, ignoring case; empty matches all
    bool isModOnly = true;  // game type starting with "ZR"; servers not answered yet are hidden
    bool hidesEmpty = false;
    bool hidesFull = false;
};

// " 3/16" as the status reply gives it -> 3 and 16; false for anything else.
bool ParsePlayerCounts(QByteArrayView text, int* players, int* maxPlayers);

class FoundServers {
public:
    // A new list: every server waits for its query.
    void Reset(const QList<ListedServer>& servers);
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
