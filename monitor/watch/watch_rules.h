#pragma once
// What a round of the watch tells the player: a friend who appeared on a server, a marked full
// server that has a free player slot again. No widgets, no network: the rules see each round's
// results and give the notices.
//
// Friends: a friend's name is a pattern (see NamePattern: '*' and '?', case ignored) that
// matches a player's whole name (decoded, blanks around it ignored). A friend seen on a server
// gives one notice; seen there again in the following rounds, none. A friend missing from that
// server for one round (a player list lost, a quick reconnect) who is back in the next gives none;
// missing for two rounds or more and back, one again. A round where the server did not answer, or
// its player list did not arrive whole, counts as missing.
//
// Marks: a marked server whose round shows fewer players than its maximum gives one notice and
// its mark ends. A server that did not answer keeps its mark. A mark may ask to join the server
// when the slot frees; its notice says so (wantsJoin), and the one who gets it decides.
//
// A game is on (when set to N humans): a server whose whole player list holds at least N humans
// (see HumansOn) gives one notice; it gives another only after it has been below N (or silent,
// or without a whole list) for two rounds in a row. Servers the master servers list are watched
// for this alone, and only while they run the mod's game type (SetGameOnOnly).

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

#include "monitor/query/name_pattern.h"
#include "monitor/query/parallel_query.h"
#include "monitor/query/records.h"

namespace monitor {

inline constexpr int kGameOnMinHumans = 2;
inline constexpr int kGameOnMaxHumans = 32;

// "address:port" with the port as a plain number: one server whoever names it.
QByteArray WatchServerKey(const ServerTexts& server);

struct WatchNotice {
    enum class Kind { FriendPlaying, SlotFree, GameOn };
    Kind kind = Kind::FriendPlaying;
    QString player;      // the name as the server shows it (friend notices)
    int humans = 0;      // game-on notices
    QString serverName;  // decoded; address:port when the server gave no name
    QByteArray address;  // the server, as the watch queried it
    QByteArray port;
    QByteArray gameType;     // as its last reply gave it
    bool wantsJoin = false;  // slot notices of a mark that joins

    // "Zed is playing on ZR Team Arena", "A player slot is free on ZR Team Arena", "A game is on
    // at ZR Team Arena: 6 humans".
    QString Text() const;
};

class WatchRules {
public:
    void SetFriends(const QStringList& names);
    bool HasFriends() const { return !m_friends.isEmpty(); }
    // 0: off; else the humans a game needs, kept within kGameOnMinHumans..kGameOnMaxHumans.
    void SetGameOnHumans(int humans);
    int GameOnHumans() const { return m_gameOnHumans; }
    // Keys of servers only "a game is on" covers (the masters' servers): no friend and no mark
    // is looked for there, and a server answering with another game than the mod's is not told.
    void SetGameOnOnly(QSet<QByteArray> keys) { m_gameOnOnly = std::move(keys); }

    // A mark on a server (address, port and name as listed); marking it again only sets whether
    // it joins.
    void Mark(const ServerEntry& server, bool joins = false);
    bool IsJoinMarked(const ServerEntry& server) const;
    void Unmark(const ServerEntry& server);
    bool IsMarked(const ServerEntry& server) const;
    const QList<ServerEntry>& Marks() const { return m_marks; }

    // One round's results; the notices it gives, in the order of the results.
    std::vector<WatchNotice> TakeRound(const std::vector<ServerResult>& round);

private:
    void TakeGameOn(const ServerResult& result, std::vector<WatchNotice>& notices);

    QList<NamePattern> m_friends;
    QList<ServerEntry> m_marks;
    QSet<QByteArray> m_joinMarks;  // keys of the marks that join
    // friend + '\n' + server key -> the round it was last seen in.
    QHash<QString, qint64> m_lastSeen;
    qint64 m_round = 0;
    int m_gameOnHumans = 0;
    // Servers told a game is on, by key -> the rounds in a row they have been below since.
    QHash<QByteArray, int> m_gameOnTold;
    QSet<QByteArray> m_gameOnOnly;
};

}  // namespace monitor
