/*
 * Runs periodic query rounds over a server list. Timer ticks start a round, and ParallelQuery
 * results are placed by position into m_round. The engine's finished handler ends the round and
 * hands the whole vector over. A tick during a round only sets m_isRoundDue, so the next round
 * starts when the current one ends instead of overlapping it.
 */
#include "monitor/watch/watch_rounds.h"

#include <algorithm>

namespace monitor {

WatchRounds::WatchRounds(QueryServices services, std::unique_ptr<platform::Timer> intervalTimer,
                         int maxInFlight)
    : m_query(std::move(services), maxInFlight), m_timer(std::move(intervalTimer)) {
    m_query.SetResultHandler([this](const ServerResult& result) {
        // Engine indices keep counting across rounds; with a first index of 10, result 12 goes to
        // slot 2. Results outside the round, or arriving after Stop, are dropped.
        const int position = result.index - m_firstIndex;
        if (m_isRoundInFlight && position >= 0 && size_t(position) < m_round.size()) {
            m_round[size_t(position)] = result;
        }
    });
    m_query.SetFinishedHandler([this] { FinishRound(); });
    m_timer->SetHandler([this] { Tick(); });
    m_timer->SetInterval(m_intervalMs);
}

WatchRounds::~WatchRounds() {
    m_timer->SetEnabled(false);
    m_query.Cancel();
}

void WatchRounds::SetIntervalMs(int intervalMs) {
    // Intervals below 1 ms are raised to 1.
    m_intervalMs = std::max(1, intervalMs);
    m_timer->SetInterval(m_intervalMs);
}

void WatchRounds::Start() {
    if (m_isRunning) {
        return;
    }
    m_isRunning = true;
    m_timer->SetEnabled(true);
    StartRound();
}

void WatchRounds::Stop() {
    m_isRunning = false;
    m_isRoundInFlight = false;
    m_isRoundDue = false;
    m_timer->SetEnabled(false);
    m_query.Cancel();
    m_round.clear();
}

void WatchRounds::Tick() {
    if (!m_isRunning) {
        return;
    }
    if (m_isRoundInFlight) {
        m_isRoundDue = true;
        return;
    }
    StartRound();
}

void WatchRounds::StartRound() {
    m_isRoundDue = false;
    if (m_servers.isEmpty()) {
        return;
    }
    ++m_roundsStarted;
    m_isRoundInFlight = true;
    // Each slot starts as its server entry, so a server that never answers still appears
    // unanswered.
    m_round.assign(size_t(m_servers.size()), ServerResult{});
    for (qsizetype i = 0; i < m_servers.size(); ++i) {
        m_round[size_t(i)].entry = m_servers[i];  // what stays when a result never comes
        const int index = m_query.Add(m_servers[i]);
        if (i == 0) {
            m_firstIndex = index;
        }
    }
}

void WatchRounds::FinishRound() {
    if (!m_isRoundInFlight) {
        return;
    }
    m_isRoundInFlight = false;
    // Moved to a local before the handler runs, so Stop or a new round started inside it does not
    // touch the vector handed over.
    const std::vector<ServerResult> round = std::move(m_round);
    m_round.clear();
    if (m_onRound) {
        m_onRound(round);
    }
    if (m_isRunning && m_isRoundDue) {
        StartRound();
    }
}

}  // namespace monitor
