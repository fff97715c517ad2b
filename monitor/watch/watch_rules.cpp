/*
 * Turns each round's results into friend, slot-free and game-on notices. State is kept across
 * rounds: a round counter with the last round each friend was seen per server, the marked servers
 * with their join flags, and, per server told a game is on, the rounds it has been below since.
 * Every lookup goes through WatchServerKey. TakeRound must see rounds in order, since gaps are
 * measured in round counts.
 */
#include "monitor/watch/watch_rules.h"

#include <QSet>
#include <algorithm>

#include "monitor/find/found_servers.h"
#include "monitor/query/player_counts.h"
#include "monitor/query/server_text.h"
#include "monitor/watch/human_count.h"

using namespace Qt::Literals::StringLiterals;

namespace monitor {

namespace {

// A friend missing from a server for this many rounds in a row is noticed again when back; a
// server below the humans of a game for this many rounds is told again when a game is on.
constexpr qint64 kGoneRounds = 2;

QString ShownServerName(const ServerEntry& entry) {
    // A name that is blank after decoding and trimming falls back to address:port.
    const QString name = ShownServerText(entry.name).trimmed();
    if (!name.isEmpty()) {
        return name;
    }
    return ShownServerText(entry.address) + u':' + ShownServerText(entry.port);
}

WatchNotice NoticeFor(WatchNotice::Kind kind, const ServerEntry& entry) {
    WatchNotice notice;
    notice.kind = kind;
    notice.serverName = ShownServerName(entry);
    notice.address = entry.address;
    notice.port = entry.port;
    notice.gameType = entry.gameType;
    return notice;
}

}  // namespace

QByteArray WatchServerKey(const ServerTexts& server) {
    return server.address.trimmed() + ':' + QByteArray::number(server.port.trimmed().toInt());
}

QString WatchNotice::Text() const {
    if (kind == Kind::FriendPlaying) {
        return u"%1 is playing on %2"_s.arg(player, serverName);
    }
    if (kind == Kind::GameOn) {
        return u"A game is on at %1: %2 humans"_s.arg(serverName).arg(humans);
    }
    return u"A player slot is free on %1"_s.arg(serverName);
}

void WatchRules::SetGameOnHumans(int humans) {
    // 1 becomes 2, 50 becomes 32, and -3 becomes 0; switching off forgets the servers already
    // told.
    m_gameOnHumans = humans <= 0 ? 0 : std::clamp(humans, kGameOnMinHumans, kGameOnMaxHumans);
    if (m_gameOnHumans == 0) {
        m_gameOnTold.clear();
    }
}

void WatchRules::SetFriends(const QStringList& names) {
    m_friends.clear();
    for (const QString& name : names) {
        NamePattern pattern(name);
        // Friends are compared by folded text, so "Zed" and "zed" give one friend; patterns that
        // fold to empty are dropped.
        const bool isKnown = std::any_of(
            m_friends.cbegin(), m_friends.cend(),
            [&pattern](const NamePattern& known) { return known.Folded() == pattern.Folded(); });
        if (!pattern.Folded().isEmpty() && !isKnown) {
            m_friends.append(std::move(pattern));
        }
    }
}

void WatchRules::Mark(const ServerEntry& server, bool joins) {
    if (!IsMarked(server)) {
        ServerEntry mark;
        // Only the ServerTexts part is copied; the rest of the stored entry stays default.
        static_cast<ServerTexts&>(mark) = server;
        m_marks.append(mark);
    }
    if (joins) {
        m_joinMarks.insert(WatchServerKey(server));
    } else {
        m_joinMarks.remove(WatchServerKey(server));
    }
}

bool WatchRules::IsJoinMarked(const ServerEntry& server) const {
    return m_joinMarks.contains(WatchServerKey(server));
}

void WatchRules::Unmark(const ServerEntry& server) {
    const QByteArray key = WatchServerKey(server);
    m_marks.removeIf([&key](const ServerEntry& mark) { return WatchServerKey(mark) == key; });
    m_joinMarks.remove(key);
}

bool WatchRules::IsMarked(const ServerEntry& server) const {
    const QByteArray key = WatchServerKey(server);
    return std::any_of(m_marks.begin(), m_marks.end(),
                       [&key](const ServerEntry& mark) { return WatchServerKey(mark) == key; });
}

std::vector<WatchNotice> WatchRules::TakeRound(const std::vector<ServerResult>& round) {
    ++m_round;
    std::vector<WatchNotice> notices;
    for (const ServerResult& result : round) {
        // These servers get only the game-on check, and only when silent or running the mod's game
        // type; silence counts as below.
        if (m_gameOnOnly.contains(WatchServerKey(result.entry))) {
            if (m_gameOnHumans > 0 &&
                (!result.isAnswered || IsModGameType(result.entry.gameType))) {
                TakeGameOn(result, notices);
            }
            continue;
        }
        // For an unanswered server no friend or mark is checked, so marks stay.
        if (!result.isAnswered) {
            if (m_gameOnHumans > 0) {
                TakeGameOn(result, notices);
            }
            continue;
        }
        const ServerEntry& entry = result.entry;
        const QString serverKey = QString::fromLatin1(WatchServerKey(entry));
        // Each friend counts once per server per round. The key joins the folded name and the
        // server key, so one friend on two servers gives two notices.
        if (result.arePlayersComplete && !m_friends.isEmpty()) {
            QSet<QString> seenHere;
            for (const PlayerRecord& slot : entry.slots) {
                if (slot.name.isEmpty()) {
                    continue;
                }
                const QString shown = ShownServerText(slot.name).trimmed();
                const QString folded = shown.toCaseFolded();
                const bool isFriend = std::any_of(
                    m_friends.cbegin(), m_friends.cend(),
                    [&shown](const NamePattern& pattern) { return pattern.Matches(shown); });
                if (!isFriend || seenHere.contains(folded)) {
                    continue;
                }
                seenHere.insert(folded);
                const QString key = folded + u'\n' + serverKey;
                if (!m_lastSeen.contains(key)) {
                    WatchNotice notice = NoticeFor(WatchNotice::Kind::FriendPlaying, entry);
                    notice.player = shown;
                    notices.push_back(std::move(notice));
                }
                m_lastSeen.insert(key, m_round);
            }
        }
        int players = 0;
        int maxPlayers = 0;
        // With "15/16" the notice is given and the mark removed, so it is told once; unparsable
        // counts give nothing.
        if (IsMarked(entry) && ParsePlayerCounts(entry.players, &players, &maxPlayers) &&
            players < maxPlayers) {
            WatchNotice notice = NoticeFor(WatchNotice::Kind::SlotFree, entry);
            notice.wantsJoin = IsJoinMarked(entry);
            notices.push_back(std::move(notice));
            Unmark(entry);
        }
        if (m_gameOnHumans > 0) {
            TakeGameOn(result, notices);
        }
    }
    // Whoever has been gone long enough to be noticed again is forgotten.
    m_lastSeen.removeIf([this](const QHash<QString, qint64>::iterator it) {
        return m_round - it.value() >= kGoneRounds;
    });
    return notices;
}

void WatchRules::TakeGameOn(const ServerResult& result, std::vector<WatchNotice>& notices) {
    const QByteArray key = WatchServerKey(result.entry);
    // A silent server or a partial list counts as zero humans.
    const int humans = result.isAnswered && result.arePlayersComplete ? HumansOn(result.entry) : 0;
    const auto told = m_gameOnTold.find(key);
    // Reaching the threshold resets the count of rounds below it. Below in rounds 3 and 4 erases
    // the entry at 4, so the next time the threshold is reached a notice is given again.
    if (humans >= m_gameOnHumans) {
        if (told == m_gameOnTold.end()) {
            WatchNotice notice = NoticeFor(WatchNotice::Kind::GameOn, result.entry);
            notice.humans = humans;
            notices.push_back(std::move(notice));
            m_gameOnTold.insert(key, 0);
        } else {
            told.value() = 0;
        }
    } else if (told != m_gameOnTold.end() && ++told.value() >= kGoneRounds) {
        m_gameOnTold.erase(told);
    }
}

}  // namespace monitor
