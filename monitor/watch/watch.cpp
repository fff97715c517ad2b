/*
 * Decides which servers the watch queries and passes each round's results on. Every setter and
 * mark change updates one input and then calls Reconsider. Reconsider rebuilds the round's server
 * list without duplicates and starts or stops m_rounds. Results come back through the handler set
 * in the constructor to TakeRound. TakeRound first feeds the round listener, then WatchRules, then
 * drops listed servers of another game, and last tells the observer.
 */
#include "monitor/watch/watch.h"

#include <QSet>

#include "monitor/find/found_servers.h"
#include "monitor/settings/server_address.h"
#include "monitor/settings/server_list.h"
#include "monitor/watch/watch_settings.h"

namespace monitor {

Watch::Watch(QueryServices services, std::unique_ptr<platform::Timer> roundTimer)
    : m_rounds(std::move(services), std::move(roundTimer)) {
    m_rounds.SetIntervalMs(kWatchIntervalDefaultSeconds * 1000);
    // The handler captures this; m_rounds is a member, so it is destroyed together with the Watch
    // it calls back into.
    m_rounds.SetRoundHandler([this](const std::vector<ServerResult>& round) { TakeRound(round); });
}

void Watch::SetIntervalSeconds(int seconds) {
    m_rounds.SetIntervalMs(ClampWatchIntervalSeconds(seconds) * 1000);
}

void Watch::SetAllowed(bool isAllowed) {
    m_isAllowed = isAllowed;
    // Setting false stops a running timer even when there are servers to watch.
    Reconsider();
}

void Watch::SetStoredServers(const QList<ServerTexts>& servers) {
    m_stored.clear();
    for (const ServerTexts& server : servers) {
        // Filtering here means Reconsider never sees an invalid stored server.
        if (ServerIsValid(server) == Validity::Valid) {
            m_stored.append(server);
        }
    }
    Reconsider();
}

void Watch::SetFriends(const QStringList& names) {
    m_rules.SetFriends(names);
    Reconsider();
}

void Watch::SetGameOnHumans(int humans) {
    m_rules.SetGameOnHumans(humans);
    Reconsider();
}

void Watch::SetListedServers(const QList<ServerEntry>& servers) {
    m_listed.clear();
    for (const ServerEntry& server : servers) {
        if (ServerIsValid(server) == Validity::Valid) {
            ServerEntry listed;
            // Only the texts are copied; the new entry's other fields keep their defaults, so
            // nothing from the caller's query results is carried over.
            static_cast<ServerTexts&>(listed) = server;
            m_listed.append(listed);
        }
    }
    Reconsider();
}

void Watch::MarkSlot(const ServerEntry& server, bool joins) {
    // Returns early for an invalid server, or for one already marked with the same join flag. A
    // server marked with the other flag goes on to Mark with the new flag.
    if (ServerIsValid(server) != Validity::Valid ||
        (m_rules.IsMarked(server) && m_rules.IsJoinMarked(server) == joins)) {
        return;
    }
    m_rules.Mark(server, joins);
    Reconsider();
    if (m_observer) {
        m_observer->MarksChanged();
    }
}

void Watch::Unmark(const ServerEntry& server) {
    if (!m_rules.IsMarked(server)) {
        return;
    }
    m_rules.Unmark(server);
    Reconsider();
    if (m_observer) {
        m_observer->MarksChanged();
    }
}

bool Watch::HasSomethingToWatch() const {
    return m_rules.HasFriends() || m_rules.GameOnHumans() > 0 || !m_rules.Marks().isEmpty();
}

// The servers of the next round; the rounds run only while there is something to watch.
void Watch::Reconsider() {
    // The order of the adds decides which copy is kept: stored servers first, then marks, then
    // listed servers. add keeps only the first server for each WatchServerKey.
    QList<ServerEntry> servers;
    QSet<QByteArray> keys;
    const auto add = [&](const ServerEntry& server) {
        if (!keys.contains(WatchServerKey(server))) {
            keys.insert(WatchServerKey(server));
            servers.append(server);
        }
    };
    // Stored servers are queried only for friends or "a game is on"; with marks alone, only the
    // marked servers are queried.
    if (m_rules.HasFriends() || m_rules.GameOnHumans() > 0) {
        for (const ServerTexts& texts : m_stored) {
            ServerEntry server;
            static_cast<ServerTexts&>(server) = texts;
            add(server);
        }
    }
    for (const ServerEntry& server : m_rules.Marks()) {
        add(server);
    }
    QSet<QByteArray> gameOnOnly;
    if (m_rules.GameOnHumans() > 0) {
        for (const ServerEntry& server : m_listed) {
            // A listed server that is already stored or marked stays out of gameOnOnly. Only the
            // servers that nothing else brought in are handed to the rules as game-on only.
            if (!keys.contains(WatchServerKey(server))) {
                gameOnOnly.insert(WatchServerKey(server));
                add(server);
            }
        }
    }
    m_rules.SetGameOnOnly(std::move(gameOnOnly));
    m_rounds.SetServers(servers);
    // Example: allowed but with nothing to watch, the list is empty and a running timer is
    // stopped; not allowed, the timer stops even when there are servers.
    const bool shouldRun = m_isAllowed && !servers.isEmpty();
    if (shouldRun && !m_rounds.IsRunning()) {
        m_rounds.Start();
    } else if (!shouldRun && m_rounds.IsRunning()) {
        m_rounds.Stop();
    }
}

void Watch::TakeRound(const std::vector<ServerResult>& round) {
    if (m_onRound) {
        m_onRound(round);
    }
    // Sizes are taken before the rules and the pruning run, so a change can be seen afterwards by
    // comparing counts.
    const qsizetype marksBefore = m_rules.Marks().size();
    const std::vector<WatchNotice> notices = m_rules.TakeRound(round);
    // A listed server that told another game than the mod's is not asked again.
    const qsizetype listedBefore = m_listed.size();
    for (const ServerResult& result : round) {
        // Only answered results count, so a listed server that gave no answer stays. Removing it
        // from m_listed leaves a stored or marked server with the same key in the rounds.
        if (result.isAnswered && !IsModGameType(result.entry.gameType)) {
            const QByteArray key = WatchServerKey(result.entry);
            m_listed.removeIf(
                [&key](const ServerEntry& listed) { return WatchServerKey(listed) == key; });
        }
    }
    // Reconsider runs before the notices go out, so the next round's list already leaves out ended
    // marks and dropped servers.
    if (m_rules.Marks().size() != marksBefore || m_listed.size() != listedBefore) {
        Reconsider();
    }
    // With no observer the notices are dropped, after the rules and the lists have already been
    // updated.
    if (!m_observer) {
        return;
    }
    for (const WatchNotice& notice : notices) {
        m_observer->Notice(notice);
    }
    if (m_rules.Marks().size() != marksBefore) {
        m_observer->MarksChanged();
    }
}

}  // namespace monitor
