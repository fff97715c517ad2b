#pragma once
// The watch behind Vantor's windows: while there is something to watch (a friend's name, a
// server marked to tell when a slot frees, or "a game is on") it queries, in rounds every interval,
// the stored servers and the marked ones (with "a game is on", also the servers the master
// servers list), and tells its observer what the rounds show (see WatchRules). With marks only,
// only the marked servers are queried; with nothing to watch nothing is queried and the round timer
// is off. It has its own query engine and timer: the main list, its table and its shared timer are
// never touched.
//
// A watch that is not allowed (nowhere to show a notification) never runs.

#include <QList>
#include <QStringList>
#include <functional>
#include <memory>

#include "monitor/query/parallel_query.h"
#include "monitor/query/records.h"
#include "monitor/watch/watch_rounds.h"
#include "monitor/watch/watch_rules.h"
#include "platform/clock.h"

namespace monitor {

class WatchObserver {
public:
    virtual void Notice(const WatchNotice& notice) = 0;
    // A mark was added or ended.
    virtual void MarksChanged() {}

protected:
    ~WatchObserver() = default;
};

class Watch {
public:
    Watch(QueryServices services, std::unique_ptr<platform::Timer> roundTimer);

    void SetObserver(WatchObserver* observer) { m_observer = observer; }
    // Each round's results as they came, before the rules take them (the history keeps them).
    void SetRoundListener(std::function<void(const std::vector<ServerResult>&)> listener) {
        m_onRound = std::move(listener);
    }

    // Clamped to the setting's range.
    void SetIntervalSeconds(int seconds);
    void SetAllowed(bool isAllowed);
    // The stored list (invalid servers are left out, as the monitor leaves them out); only the
    // servers' texts are kept, not their players.
    void SetStoredServers(const QList<ServerTexts>& servers);
    void SetFriends(const QStringList& names);
    // 0: off (see WatchRules::SetGameOnHumans).
    void SetGameOnHumans(int humans);
    // The servers the master servers list, watched for "a game is on" alone while it is set. A
    // server that answers with another game than the mod's leaves the rounds until the next
    // list comes.
    void SetListedServers(const QList<ServerEntry>& servers);

    // joins: the mark asks to join when the slot frees (see WatchRules).
    void MarkSlot(const ServerEntry& server, bool joins = false);
    bool IsJoinMarked(const ServerEntry& server) const { return m_rules.IsJoinMarked(server); }
    void Unmark(const ServerEntry& server);
    bool IsMarked(const ServerEntry& server) const { return m_rules.IsMarked(server); }

    bool HasSomethingToWatch() const;
    bool IsRunning() const { return m_rounds.IsRunning(); }
    const WatchRounds& Rounds() const { return m_rounds; }

private:
    void Reconsider();
    void TakeRound(const std::vector<ServerResult>& round);

    WatchRounds m_rounds;
    WatchRules m_rules;
    QList<ServerTexts> m_stored;
    QList<ServerEntry> m_listed;
    WatchObserver* m_observer = nullptr;
    std::function<void(const std::vector<ServerResult>&)> m_onRound;
    bool m_isAllowed = true;
};

}  // namespace monitor
