/*
 * Builds the rows of the server information window from a fixed table of labels. Each label is
 * tagged with where its value comes from: a key looked up in the captured status reply, the
 * address or ping handed in by the caller, or a count or time taken from MatchState. IsFullInReply
 * uses the same lookup to compare the reply's player count with its maximum.
 */
#include "monitor/query/server_info.h"

#include <array>

#include "monitor/query/match_text.h"
#include "monitor/query/protocol.h"

using namespace Qt::Literals::StringLiterals;

namespace monitor {

namespace {

// Picks the source of a row's value in ServerInfoRows; only Source::Key rows read the key field.
enum class Source { Key, Address, Ping, Humans, Bots, Spectators, TimeLeft };

// The table of rows has kInfoRowCount entries, so a row added to it also needs that count raised.
// The table's order is the order in which the window shows its rows.
struct RowLayout {
    QStringView label;
    Source source;
    QByteArrayView key;
};

// The leading blanks align the labels on the right of their list.
constexpr std::array<RowLayout, kInfoRowCount> kRows{{
    {u"      Server Name", Source::Key, "\\hostname\\"},
    {u"   Server Address", Source::Address, {}},
    {u"         Server Port", Source::Key, "\\hostport\\"},
    {u"                    Ping", Source::Ping, {}},
    {u"                Players", Source::Key, "\\numplayers\\"},
    {u"        Max Players", Source::Key, "\\maxplayers\\"},
    {u"         Min Players", Source::Key, "\\minplayers\\"},
    {u"            Map Title", Source::Key, "\\maptitle\\"},
    {u"          Map Name", Source::Key, "\\mapname\\"},
    {u"         Game Type", Source::Key, "\\gametype\\"},
    {u"        Game Mode", Source::Key, "\\gamemode\\"},
    {u"           Password", Source::Key, "\\password\\"},
    {u"           Time Limit", Source::Key, "\\timelimit\\"},
    {u"            Frag Limit", Source::Key, "\\fraglimit\\"},
    {u" GoalTeamScore", Source::Key, "\\goalteamscore\\"},
    {u"        Tournament", Source::Key, "\\tournament\\"},
    {u"             Mutators", Source::Key, "\\mutators\\"},
    {u"     Game Version", Source::Key, "\\gamever\\"},
    {u"       Admin Name", Source::Key, "\\AdminName\\"},
    {u"        Admin email", Source::Key, "\\AdminEmail\\"},
    {u"             Humans", Source::Humans, {}},
    {u"                  Bots", Source::Bots, {}},
    {u"        Spectators", Source::Spectators, {}},
    {u"          Time Left", Source::TimeLeft, {}},
}};

}  // namespace

QList<InfoRow> ServerInfoRows(QByteArrayView capturedReply, QByteArrayView address,
                              QByteArrayView ping, const MatchState& match) {
    // A known value is shown in decimal, so 0 shows as "0" and only std::nullopt shows as
    // "unknown"; for example, bots 3 gives "3".
    const auto known = [](const std::optional<int>& value) {
        return value ? QByteArray::number(*value) : QByteArray("unknown");
    };
    QList<InfoRow> rows;
    rows.reserve(kInfoRowCount);
    for (const RowLayout& layout : kRows) {
        InfoRow row;
        row.label = layout.label.toString();
        switch (layout.source) {
            case Source::Key:
                row.value = LookUpKey(capturedReply, layout.key);
                break;
            case Source::Address:
                row.value = address.toByteArray();
                break;
            case Source::Ping:
                row.value = ping.toByteArray();
                break;
            case Source::Humans:
                row.value = known(match.humans);
                break;
            case Source::Bots:
                row.value = known(match.bots);
                break;
            // An empty text from SpectatorsText is shown as "unknown", like the other match rows
            // the server did not report.
            case Source::Spectators: {
                const QString text = SpectatorsText(match);
                row.value = text.isEmpty() ? QByteArray("unknown") : text.toLatin1();
                break;
            }
            // MatchTimeText's text is used as it stands, with no "unknown" put in here.
            case Source::TimeLeft:
                row.value = MatchTimeText(match).toLatin1();
                break;
        }
        rows.append(row);
    }
    return rows;
}

// Both counts must convert as whole numbers after trimming; if either does not, the answer is
// nullopt. For example, " 8" and "8" give true, "8" and "16" give false.
std::optional<bool> IsFullInReply(QByteArrayView capturedReply) {
    bool isPlayersNumber = false;
    bool isMaxNumber = false;
    const int players =
        LookUpKey(capturedReply, "\\numplayers\\").trimmed().toInt(&isPlayersNumber);
    const int maxPlayers = LookUpKey(capturedReply, "\\maxplayers\\").trimmed().toInt(&isMaxNumber);
    if (!isPlayersNumber || !isMaxNumber) {
        return std::nullopt;
    }
    // The maxPlayers > 0 test means a reply with 0 places, such as 0/0, counts as not full rather
    // than full.
    return maxPlayers > 0 && players >= maxPlayers;
}

}  // namespace monitor
