#pragma once
// The watch beside the monitor session: the friends, the watch settings and the slot marks, and
// the rounds of queries that look for them. It alone reads and writes [Vantor.Friends] and
// [Vantor.Watch]; the session feeds it the stored list whenever the list changes, and what the
// rounds find goes to a NoticeView. The windows reach the watch only through this class.
//
// When "a game is on" covers the master servers, their lists are asked (the masters Find Servers
// asks, through the same client) when that is chosen and then every kMasterAskIntervalMs, never
// more often; the mod's servers they list join the watch's rounds. A master that fails leaves
// the servers the last list gave.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "monitor/query/parallel_query.h"
#include "monitor/query/records.h"
#include "monitor/session/notice_view.h"
#include "platform/clock.h"
#include "platform/result.h"

namespace monitor {

class MasterSearch;
class Watch;

inline constexpr int kMasterAskIntervalMs = 10 * 60 * 1000;

class WatchSession {
public:
    // The code of a name the friend list refuses (its message is for the player); any other
    // failure is a write of Vantor.ini that failed.
    static constexpr int kRefused = 1;

    // The services' clock and a timer they make pace the asks of the master servers.
    WatchSession(QString monitorFolder, QueryServices services,
                 std::unique_ptr<platform::Timer> roundTimer);
    ~WatchSession();
    WatchSession(const WatchSession&) = delete;
    WatchSession& operator=(const WatchSession&) = delete;

    void SetView(NoticeView* view) { m_view = view; }

    // Reads the friends and the settings from Vantor.ini. Gives a line for the status bar when
    // a hand-edited friends section was not taken as written (see LoadFriends); else empty.
    QString Load();
    // The program ends: no round runs any more.
    void Stop();
    // The stored list as the session holds it: rows entries of the table.
    void StoredListChanged(const ServerTable& table, int rows);

    // ---- friends and settings (the Friends window)
    const QStringList& Friends() const { return m_friends; }
    int IntervalSeconds() const { return m_intervalSeconds; }
    static int FriendNameMaxChars();
    static int FriendCapacity();
    static int IntervalMinSeconds();
    static int IntervalMaxSeconds();
    // Stored at once, whole; a refused name (kRefused) or a failed write changes nothing.
    platform::Result AddFriend(const QString& name);
    platform::Result RemoveFriends(const QStringList& names);
    platform::Result SetIntervalSeconds(int seconds);
    // "A game is on": 0 off, else the humans (kept within GameOnMinHumans..GameOnMaxHumans).
    int GameOnHumans() const { return m_gameOnHumans; }
    static int GameOnMinHumans();
    static int GameOnMaxHumans();
    platform::Result SetGameOnHumans(int humans);
    // Whether "a game is on" also covers the mod's servers the master servers list.
    bool GameOnCoversMasters() const { return m_gameOnCoversMasters; }
    platform::Result SetGameOnCoversMasters(bool coversMasters);
    // The servers the last master list gave (tests, the Friends window's line).
    int ListedServerCount() const { return int(m_listed.size()); }
    bool IsAskingMasters() const;

    // ---- slot marks
    // "Tell me when a slot frees": marks the server, or ends its mark (a joining mark becomes
    // one that only tells).
    void ToggleSlotMark(const ServerEntry& server);
    bool IsMarked(const ServerEntry& server) const;
    // "Join when a slot frees": marks the server to join, or ends that mark.
    void ToggleJoinMark(const ServerEntry& server);
    bool IsJoinMarked(const ServerEntry& server) const;
    // Ends the mark, of either kind, of the server with this key ("address:port", as a notice
    // names it); nothing when it has none.
    void EndSlotMark(const QByteArray& serverKey);
    enum class SlotMark { None, Tells, Joins };
    SlotMark MarkOf(const ServerEntry& server) const {
        return IsJoinMarked(server) ? SlotMark::Joins
                                    : (IsMarked(server) ? SlotMark::Tells : SlotMark::None);
    }
    // Who joins a server whose slot freed under a joining mark, and what came of it (a game
    // of ours running: not joined, only told). Unset: nobody joins.
    enum class JoinOutcome { Joined, GameRunning, Failed };
    void SetJoiner(std::function<JoinOutcome(const ServerEntry& server)> joiner) {
        m_joiner = std::move(joiner);
    }

    // The row of the stored server with this key ("address:port"); -1 when it is not listed.
    int RowOf(const QByteArray& serverKey) const;

    // Each round's results as they came (the history keeps them).
    void SetRoundListener(std::function<void(const std::vector<ServerResult>&)> listener);

    // The rounds themselves (tests).
    const Watch& Logic() const { return *m_watch; }

private:
    class Relay;
    platform::Result StoreFriends(const QStringList& names);
    // Asks the masters when the setting wants them and kMasterAskIntervalMs passed since the
    // last ask (or none was made); the watch gets the listed servers, or none when not wanted.
    void ConsiderMasters();
    void TakeMasterList();

    QString m_folder;
    std::unique_ptr<Relay> m_relay;
    std::unique_ptr<Watch> m_watch;
    NoticeView* m_view = nullptr;
    std::function<JoinOutcome(const ServerEntry&)> m_joiner;
    QStringList m_friends;
    int m_intervalSeconds = 0;
    int m_gameOnHumans = 0;
    QList<QByteArray> m_rowKeys;  // the stored list's servers, by row
    bool m_gameOnCoversMasters = false;
    const platform::Clock* m_clock;
    std::unique_ptr<platform::Timer> m_masterTimer;
    std::unique_ptr<MasterSearch> m_masters;
    std::optional<qint64> m_mastersAskedMs;
    QList<ServerEntry> m_listed;  // from the last master list
    bool m_isListGiven = false;   // the watch has m_listed
};

}  // namespace monitor
