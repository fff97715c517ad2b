#pragma once
// The command-line watch: what changed on each server from one round to the next, as records,
// and each record as one JSON line.
//
// The first round a server is seen gives its state once ("state"). After that: "down" when it
// stops answering, "up" (with its state) when it answers again, "map" when the map changes,
// "left" and "joined" per player (names compared exactly; a name twice counts twice), and
// "players" when the players text (" 3/16") changes. A round whose player list did not arrive
// whole compares no names; the next whole list is compared with the last whole one. A change
// is told once: the same state again gives nothing.
//
// Line format (UTF-8, one object per line, keys in this order; texts decoded as the watch
// decodes server texts):
//   {"time":"2026-12-17T20:15:02Z","server":"127.0.0.1:7777","event":"state","up":true,
//    "name":"ZR Team Arena","map":"DM-Deck16][","players":"3/16","humans":2,
//    "playerList":["Zed","Amy","Rook"]}
//   {"time":...,"server":...,"event":"state","up":false}
//   {"time":...,"server":...,"event":"down"}
//   {"time":...,"server":...,"event":"up","name":...,"map":...,"players":...,"humans":...,
//    "playerList":[...]}
//   {"time":...,"server":...,"event":"map","from":"DM-Deck16][","to":"CTF-Face"}
//   {"time":...,"server":...,"event":"joined","player":"Zed"}
//   {"time":...,"server":...,"event":"left","player":"Amy"}
//   {"time":...,"server":...,"event":"players","from":"3/16","to":"2/16","humans":1}
// "humans" is null while the server has not told its humans from its bots. "server" is the address
// and game port as given; "time" is UTC, to the second.
//
// With alerts set, the watch's own notices come as lines too, after the round's changes: a
// friend's pattern matching a player who appeared (see WatchRules), a server that reached the
// humans asked for (told once; again after two rounds below):
//   {"time":...,"server":...,"event":"friend","player":"[ZR]Kai","name":"ZR Team Arena"}
//   {"time":...,"server":...,"event":"humans","humans":6,"name":"ZR Team Arena"}

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "monitor/query/parallel_query.h"
#include "monitor/query/records.h"
#include "monitor/watch/watch_rounds.h"
#include "monitor/watch/watch_rules.h"
#include "platform/clock.h"

namespace monitor {

struct WatchChange {
    enum class Kind { State, Down, Up, Map, Left, Joined, Players };
    Kind kind = Kind::State;
    QByteArray address;
    QByteArray port;
    bool isUp = false;  // State
    // State and Up: the server's name, map, players text and player names.
    QByteArray name;
    QByteArray map;
    QByteArray players;
    QList<QByteArray> playerList;
    // State, Up and Players: the humans among the players (bots told apart), when known.
    std::optional<int> humans;
    QByteArray from;  // Map, Players
    QByteArray to;
    QByteArray player;  // Left, Joined

    friend bool operator==(const WatchChange&, const WatchChange&) = default;
};

class ChangeTracker {
public:
    // One round's results in list order; the changes since the last round, server by server.
    std::vector<WatchChange> TakeRound(const std::vector<ServerResult>& round);

private:
    struct Known {
        bool isUp = false;
        QByteArray map;
        QByteArray players;
        bool hasNames = false;
        QList<QByteArray> names;
    };
    QHash<QByteArray, Known> m_known;  // by server key
};

// One JSON line, ending in '\n'.
QByteArray WatchChangeLine(const WatchChange& change, const QDateTime& time);
// A friend or humans notice as one JSON line (slot notices are not the command line's).
QByteArray WatchNoticeLine(const WatchNotice& notice, const QDateTime& time);

// Rounds of the given servers every interval, each change printed as a line as its round ends;
// finished after the set number of rounds (none: until stopped). See WatchRounds for the pacing.
class CommandLineWatch {
public:
    using LineHandler = std::function<void(const QByteArray& line)>;
    using FinishedHandler = std::function<void()>;
    using TimeSource = std::function<QDateTime()>;

    CommandLineWatch(QueryServices services, std::unique_ptr<platform::Timer> roundTimer,
                     int maxInFlight = kDefaultParallelQueries);

    void SetTimeoutMs(int timeoutMs) { m_rounds.SetTimeoutMs(timeoutMs); }
    void SetIntervalMs(int intervalMs) { m_rounds.SetIntervalMs(intervalMs); }
    // 0: no end but Stop.
    void SetRoundLimit(int rounds) { m_roundLimit = rounds; }
    void SetServers(QList<ServerEntry> servers) { m_rounds.SetServers(std::move(servers)); }
    // Friends' names or patterns, and the humans that make an alert (0: none).
    void SetAlerts(const QStringList& friends, int humans) {
        m_rules.SetFriends(friends);
        m_rules.SetGameOnHumans(humans);
    }
    void SetLineHandler(LineHandler handler) { m_onLine = std::move(handler); }
    void SetFinishedHandler(FinishedHandler handler) { m_onFinished = std::move(handler); }
    // Each round's results as they came (the history keeps them).
    void SetRoundListener(std::function<void(const std::vector<ServerResult>&)> listener) {
        m_onRound = std::move(listener);
    }
    // The time stamped on the lines (default: now, UTC).
    void SetTimeSource(TimeSource source) { m_now = std::move(source); }

    // With no servers it finishes at once (from the event loop).
    void Start();
    // No line and no finished handler after this.
    void Stop() { m_rounds.Stop(); }
    int RoundsDone() const { return m_roundsDone; }

private:
    void TakeRound(const std::vector<ServerResult>& round);

    WatchRounds m_rounds;
    ChangeTracker m_tracker;
    WatchRules m_rules;
    LineHandler m_onLine;
    FinishedHandler m_onFinished;
    std::function<void(const std::vector<ServerResult>&)> m_onRound;
    TimeSource m_now;
    int m_roundLimit = 0;
    int m_roundsDone = 0;
    QObject m_context;  // deferred calls die with the watch
};

}  // namespace monitor
