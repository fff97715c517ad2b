/*
 * Keeps the rows of the servers a search found and derives from them what a list view needs:
 * filtering, sorting and progress counts. ResetCandidates starts a list (Reset wraps master-listed
 * servers as candidates first). SetResult fills a row each time its query ends and keeps the
 * answered and queried counters in step. VisibleRows applies the current FoundFilter and sort
 * column: number columns compare parsed numbers, text columns their shown text, and unanswered
 * rows always sort after answered ones.
 */
#include "monitor/find/found_servers.h"

#include <algorithm>

#include "monitor/query/name_pattern.h"
#include "monitor/query/player_counts.h"
#include "monitor/query/server_text.h"
#include "platform/conversions.h"
#include "platform/port_number.h"

using namespace Qt::Literals::StringLiterals;

namespace monitor {

namespace {

// A whole number of at most five digits; -1 otherwise.
int SmallNumber(QByteArrayView text) {
    // The -1 puts an unreadable ping or port before every real one in ascending order.
    return platform::DecimalDigits(text, 5).value_or(-1);
}

quint32 AddressValue(const QByteArray& address) {
    quint32 value = 0;
    for (const QByteArray& part : address.split('.')) {
        value = (value << 8) | quint32(std::max(0, SmallNumber(part)) & 255);
    }
    return value;
}

// The columns sorted by their shown text; the others hold numbers.
bool IsTextColumn(FoundColumn column) {
    switch (column) {
        case FoundColumn::Name:
        case FoundColumn::Map:
        case FoundColumn::GameType:
        case FoundColumn::Password:
            return true;
        default:
            return false;
    }
}

// Negative, zero or positive as a sorts before, with or after b in ascending order of a column
// that holds numbers.
int CompareNumbers(const FoundServer& a, const FoundServer& b, FoundColumn column) {
    // Comparing as qint64 keeps quint32 address values and the -1 of unknown numbers in their true
    // order.
    const auto compareNumbers = [](qint64 x, qint64 y) { return x < y ? -1 : (x > y ? 1 : 0); };
    switch (column) {
        case FoundColumn::Ping:
            return compareNumbers(SmallNumber(a.entry.ping), SmallNumber(b.entry.ping));
        case FoundColumn::Players:
            // Equal player counts fall back to the maximum, so 4 of 8 comes before 4 of 16.
            return a.playerCount != b.playerCount ? compareNumbers(a.playerCount, b.playerCount)
                                                  : compareNumbers(a.maxPlayers, b.maxPlayers);
        case FoundColumn::Humans:
            return compareNumbers(a.humans, b.humans);
        case FoundColumn::Address:
            return compareNumbers(AddressValue(a.entry.address), AddressValue(b.entry.address));
        case FoundColumn::Port:
            return compareNumbers(SmallNumber(a.entry.port), SmallNumber(b.entry.port));
        // Text columns return 0 here, because VisibleRows compares their shown texts instead.
        default:
            return 0;
    }
}

}  // namespace

QByteArray FoundServer::Text(FoundColumn column) const {
    switch (column) {
        case FoundColumn::Name:
            return entry.name;
        case FoundColumn::Ping:
            return entry.ping;
        case FoundColumn::Players:
            return entry.players;
        case FoundColumn::Map:
            return entry.map;
        case FoundColumn::GameType:
            return entry.gameType;
        case FoundColumn::Address:
            return entry.address;
        case FoundColumn::Port:
            return entry.port;
        case FoundColumn::Password:
            return entry.password;
        case FoundColumn::Humans:
            // Unknown humans (-1) show as empty text rather than "-1".
            return humans >= 0 ? QByteArray::number(humans) : QByteArray();
    }
    return {};
}

QString FoundServer::ShownText(FoundColumn column) const {
    // Until the server answers, its name is what the source called it, or why it cannot be
    // queried.
    if (column == FoundColumn::Name && !isAnswered) {
        // The problem wins over the description, so a favourite whose host did not resolve shows
        // why.
        if (!problem.isEmpty()) {
            return problem;
        }
        if (!description.isEmpty()) {
            return description;
        }
    }
    return ShownServerText(Text(column));
}

void FoundServers::Reset(const QList<ListedServer>& servers) {
    QList<FoundCandidate> candidates;
    candidates.reserve(servers.size());
    for (const ListedServer& server : servers) {
        // Listed servers carry no description or problem, so every such row starts out queryable.
        candidates.append({server.address, server.gamePort, {}, {}});
    }
    ResetCandidates(candidates);
}

void FoundServers::ResetCandidates(const QList<FoundCandidate>& candidates) {
    m_rows.clear();
    m_rows.reserve(candidates.size());
    for (const FoundCandidate& candidate : candidates) {
        FoundServer row;
        row.entry.address = candidate.address;
        row.entry.port = QByteArray::number(candidate.gamePort);
        row.description = candidate.description;
        row.problem = candidate.problem;
        m_rows.append(row);
    }
    // The counters restart with the rows, since every new row starts unqueried and unanswered.
    m_answered = 0;
    m_queried = 0;
}

void FoundServers::SetResult(int index, const ServerEntry& entry, bool isAnswered) {
    // A result for an index outside the rows is ignored.
    if (index < 0 || index >= m_rows.size()) {
        return;
    }
    FoundServer& row = m_rows[index];
    // A second result for a row changes the counters only by the difference, so repeated results
    // never count twice. An answer followed by a failure lowers the answered count.
    if (!row.isQueried) {
        ++m_queried;
    }
    if (isAnswered && !row.isAnswered) {
        ++m_answered;
    } else if (!isAnswered && row.isAnswered) {
        --m_answered;
    }
    row.isQueried = true;
    row.isAnswered = isAnswered;
    // The master's address and port stay: they are what the player adds.
    const QByteArray address = row.entry.address;
    const QByteArray port = row.entry.port;
    row.entry = entry;
    row.entry.address = address;
    row.entry.port = port;
    row.playerNames.clear();
    // Player names are kept only from answers, skip empty names and keep slot order.
    for (const PlayerRecord& slot : entry.slots) {
        if (isAnswered && !slot.name.isEmpty()) {
            row.playerNames.append(slot.name);
        }
    }
    // The counts return to unknown before parsing, so a failed query never keeps the values of an
    // earlier answer.
    row.playerCount = -1;
    row.maxPlayers = -1;
    row.humans = -1;
    if (isAnswered) {
        ParsePlayerCounts(entry.players, &row.playerCount, &row.maxPlayers);
        row.humans = entry.match.humans.value_or(-1);
    }
}

QString FoundServers::ProgressText() const {
    return u"%1 of %2 servers answered"_s.arg(m_answered).arg(m_rows.size());
}

void FoundServers::SetSort(FoundColumn column, Qt::SortOrder order) {
    m_sortColumn = column;
    m_sortOrder = order;
}

bool FoundServers::Passes(const FoundServer& row) const {
    // The mod filter hides a row unless it answered with a game type starting "ZR". A row with a
    // problem always stays, so its reason stays in sight.
    if (m_filter.isModOnly && row.problem.isEmpty() &&
        !(row.isAnswered && IsModGameType(row.entry.gameType))) {
        return false;
    }
    // The empty, humans and full filters judge answered rows only; rows still waiting pass them.
    if (m_filter.hidesEmpty && row.isAnswered && row.playerCount == 0) {
        return false;
    }
    if (m_filter.hidesWithoutHumans && row.isAnswered && row.humans < 1) {
        return false;
    }
    // An unknown or zero maximum never counts as full.
    if (m_filter.hidesFull && row.isAnswered && row.maxPlayers > 0 &&
        row.playerCount >= row.maxPlayers) {
        return false;
    }
    const QString text = m_filter.text.trimmed();
    // ShownText is used, so for an unanswered row the text also matches its problem or
    // description.
    if (!text.isEmpty() && !row.ShownText(FoundColumn::Name).contains(text, Qt::CaseInsensitive) &&
        !row.ShownText(FoundColumn::Map).contains(text, Qt::CaseInsensitive) &&
        !row.description.contains(text, Qt::CaseInsensitive)) {
        return false;
    }
    if (!m_filter.player.trimmed().isEmpty() && MatchingPlayers(row).isEmpty()) {
        return false;
    }
    return true;
}

QStringList FoundServers::MatchingPlayers(const FoundServer& row) const {
    const QString wanted = m_filter.player.trimmed();
    QStringList matching;
    if (wanted.isEmpty()) {
        return matching;
    }
    // A wanted text with '*' or '?' is a pattern for the whole decoded name; otherwise any name
    // containing it matches, ignoring case.
    const bool isPattern = HasWildcards(wanted);
    const NamePattern pattern(wanted);
    for (const QByteArray& name : row.playerNames) {
        const QString shown = ShownServerText(name);
        if (isPattern ? pattern.Matches(shown) : shown.contains(wanted, Qt::CaseInsensitive)) {
            matching.append(shown);
        }
    }
    return matching;
}

QList<int> FoundServers::VisibleRows() const {
    QList<int> visible;
    for (int i = 0; i < m_rows.size(); ++i) {
        if (Passes(m_rows[i])) {
            visible.append(i);
        }
    }
    // A text column sorts by the texts as shown, each made once.
    QList<QString> shown;
    // The shown texts are sized to all rows so they can be indexed by row index, and only visible
    // rows are filled. For a number column the list stays empty, which the comparator takes as the
    // cue to compare numbers.
    if (IsTextColumn(m_sortColumn)) {
        shown.resize(m_rows.size());
        for (const int index : visible) {
            shown[index] = m_rows[index].ShownText(m_sortColumn);
        }
    }
    std::stable_sort(visible.begin(), visible.end(), [this, &shown](int left, int right) {
        const FoundServer& a = m_rows[left];
        const FoundServer& b = m_rows[right];
        // Servers without an answer have nothing to sort by: they stay at the end.
        if (a.isAnswered != b.isAnswered) {
            // This check comes before the sort order is applied, so unanswered rows stay last in
            // descending order too.
            return a.isAnswered;
        }
        const int order = shown.isEmpty() ? CompareNumbers(a, b, m_sortColumn)
                                          : shown[left].compare(shown[right], Qt::CaseInsensitive);
        // Descending simply reverses the comparison, and stable_sort keeps list order among equal
        // rows.
        return m_sortOrder == Qt::AscendingOrder ? order < 0 : order > 0;
    });
    return visible;
}

}  // namespace monitor
