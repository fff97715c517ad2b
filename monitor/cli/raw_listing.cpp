#include "monitor/cli/raw_listing.h"

#include <QStringList>
#include <optional>

#include "monitor/query/player_counts.h"

using namespace Qt::Literals::StringLiterals;

namespace monitor::cli {

// A server text as one field of a raw line. The text is shown as the other listings show it,
// with two changes that keep each line one line and each field one field: a backslash of the
// server's text is written "\\", and every character of the delimiter is written "\xNN" like
// a control character. The delimiter holds no letters, digits or backslashes (checked with the
// options), so no escape can form it.
QString RawListing::Field(QByteArray text) const {
    text.replace('\\', "\\\\");
    const QString shown = Printable(text);
    QString field;
    field.reserve(shown.size());
    for (const QChar c : shown) {
        if (m_delimiter.contains(c)) {
            field += c.unicode() < 256
                         ? u"\\x"_s + QString::number(c.unicode(), 16).rightJustified(2, u'0')
                         : u"\\u"_s + QString::number(c.unicode(), 16).rightJustified(4, u'0');
        } else {
            field += c;
        }
    }
    return field;
}

QString RawListing::Listing(const Outcome& outcome) {
    const ServerEntry& entry = outcome.entry;
    const std::optional<int> players = PlayerCount(entry);
    const std::optional<int> maximum = MaxPlayerCount(entry);
    const QStringList fields{Field(entry.address),
                             Field(entry.port),
                             Field(entry.name),
                             Field(entry.map),
                             Field(entry.gameType),
                             players ? QString::number(*players) : QString(),
                             maximum ? QString::number(*maximum) : QString(),
                             Field(entry.ping.trimmed()),
                             outcome.isAnswered ? u"yes"_s : u"no"_s};
    QString text = fields.join(m_delimiter) + u'\n';
    if (!m_wantsPlayers) {
        return text;
    }
    for (const PlayerRecord& slot : entry.slots) {
        if (slot.IsEmpty()) {
            break;
        }
        text += QStringList{Field(slot.name), Field(slot.frags), Field(slot.ping.trimmed()),
                            Field(slot.team), Field(slot.mesh)}
                    .join(m_delimiter) +
                u'\n';
    }
    return text + u'\n';  // an empty line ends the server's players
}

}  // namespace monitor::cli
