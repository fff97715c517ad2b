/*
 * HistoryKeeper sits between the running program and HistoryStore. Rounds and joins that arrive
 * before Open are held in two bounded lists; Open replays them in order, and after that each
 * Record or RecordJoin goes straight to the store. Every write result passes through Told, which
 * reports a failure once per run of failures through the status handler. The upkeep timer is
 * enabled only by Open and calls MaintainStep, switching between the busy and idle intervals.
 */
#include "monitor/history/history_keeper.h"

using namespace Qt::Literals::StringLiterals;

namespace monitor {

HistoryKeeper::HistoryKeeper(const platform::Clock& wallClock,
                             std::unique_ptr<platform::Timer> upkeepTimer)
    : m_clock(wallClock), m_store(wallClock), m_upkeep(std::move(upkeepTimer)) {
    // The handler is set here, but the timer is enabled only in Open, so no upkeep runs before the
    // store exists.
    m_upkeep->SetHandler([this] { Upkeep(); });
}

void HistoryKeeper::Open(const QString& path) {
    // Set before the store opens, so a failed open does not bring back holding: later rounds reach
    // Record, fail the IsWritable check and are dropped.
    m_isOpened = true;
    QString notice;
    const platform::Result opened = m_store.Open(path, &notice);
    // The notice about a damaged file moved aside is passed on even when the reopen that follows
    // fails.
    if (!notice.isEmpty() && m_onNotice) {
        m_onNotice(notice);
    }
    if (!opened) {
        // Nothing can write the held items after a failed open, so they are discarded.
        m_held.clear();
        m_heldJoins.clear();
        Told(opened);
        return;
    }
    // The held rounds and joins keep their order; their time is the time they are written.
    const QList<QList<HistoryObservation>> held = std::exchange(m_held, {});
    for (const QList<HistoryObservation>& round : held) {
        Record(round);
    }
    const QList<HistoryServer> heldJoins = std::exchange(m_heldJoins, {});
    for (const HistoryServer& server : heldJoins) {
        RecordJoin(server);
    }
    // The busy pace comes first, so any hours left unfolded from an earlier run start folding
    // within a quarter second.
    m_upkeep->SetInterval(kBusyUpkeepMs);
    m_upkeep->SetEnabled(true);
}

void HistoryKeeper::Record(const QList<HistoryObservation>& round) {
    if (!m_isOpened) {
        // Bounded at kHeldRounds: the 201st round pushes out the oldest.
        if (m_held.size() >= kHeldRounds) {
            m_held.removeFirst();
        }
        m_held.append(round);
        return;
    }
    if (!m_store.IsWritable()) {
        return;  // told at the opening
    }
    Told(m_store.AddRound(round));
}

void HistoryKeeper::RecordJoin(const HistoryServer& server) {
    if (!m_isOpened) {
        // Joins use their own list with the same bound as rounds.
        if (m_heldJoins.size() >= kHeldRounds) {
            m_heldJoins.removeFirst();
        }
        m_heldJoins.append(server);
        return;
    }
    if (m_store.IsWritable()) {
        Told(m_store.AddJoin(server));
    }
}

// The held lists are cleared even when the store is not writable and Forget fails.
platform::Result HistoryKeeper::Forget() {
    m_held.clear();
    m_heldJoins.clear();
    return m_store.Forget();
}

void HistoryKeeper::Told(const platform::Result& result) {
    if (result) {
        m_hasToldFailure = false;
        return;
    }
    // Only the first failure of a run is reported; any success clears the flag, so the next
    // failure is reported again.
    if (!m_hasToldFailure && m_onStatus) {
        m_onStatus(u"History not kept: "_s + result.Message());
    }
    m_hasToldFailure = true;
}

void HistoryKeeper::Upkeep() {
    // MaintainStep returns true when it did work. A backlog of ten unfolded hours therefore takes
    // about ten steps 250 ms apart, then the timer drops to one step every ten minutes.
    const bool hasMore = m_store.MaintainStep();
    m_upkeep->SetInterval(hasMore ? kBusyUpkeepMs : kIdleUpkeepMs);
}

}  // namespace monitor
