#pragma once
// What a round of the watch tells the player: a friend who appeared on a server, a marked full
// server that has a free player slot again. No widgets, no network: the rules see each round's
// results and give the notices.
//
// Friends: a friend's name matches a player's whole name ignoring case (both decoded, blanks
// around them ignored). A friend seen on a server gives one notice; seen there again in the
// following rounds, none. A friend missing from that server for one round (a player list lost,
// a quick reconnect) who is back in the next gives none; missing for two rounds or more and
// back, one again. A round where the server did not answer, or its player list did not arrive
// whole, counts as missing.
//
// Marks: a marked server whose round shows fewer players than its maximum gives one notice and
// its mark ends. A server that did not answer keeps its mark.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

#include "monitor/query/parallel_query.h"
#include "monitor/query/records.h"

namespace monitor {

// "address:port" with the port as a plain number: one server whoever names it.
QByteArray WatchServerKey(const ServerEntry& server);

struct WatchNotice {
    enum class Kind { FriendPlaying, SlotFree };
    Kind kind = Kind::FriendPlaying;
    QString player;      // the name as the server shows it (friend notices)
    QString serverName;  // decoded; address:port when the server gave no name
    QByteArray address;  // the server, as the watch queried it
    QByteArray port;

    // "Zed is playing on ZR Team Arena", "A player slot is free on ZR Team Arena".
    QString Text() const;
};

class WatchRules {
public:
    void SetFriends(const QStringList& names);
    bool HasFriends() const { return !m_friends.isEmpty(); }

    // A mark on a server (address, port and name as listed); marking it again changes nothing.
    void Mark(const ServerEntry& server);
    void Unmark(const ServerEntry& server);
    bool IsMarked(const ServerEntry& server) const;
    const QList<ServerEntry>& Marks() const { return m_marks; }

    // One round's results; the notices it gives, in the order of the results.
    std::vector<WatchNotice> TakeRound(const std::vector<ServerResult>& round);

private:
    QStringList m_friends;  // folded to lower case
    QList<ServerEntry> m_marks;
    // friend + '\n' + server key -> the round it was last seen in.
    QHash<QString, qint64> m_lastSeen;
    qint64 m_round = 0;
};

}  // namespace monitor
