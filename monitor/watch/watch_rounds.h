#pragma once
// Rounds of queries over a list of servers, one round every interval, with the parallel query
// engine (echo, status, players per server; the player list read whole). Each round's results
// are handed over together, in the order of the list, once every server of the round is done.
//
//   monitor::WatchRounds rounds(monitor::RealQueryServices(), platform::MakeQtTimer());
//   rounds.SetIntervalMs(60000);
//   rounds.SetServers(servers);
//   rounds.SetRoundHandler([](const std::vector<monitor::ServerResult>& round) { ... });
//   rounds.Start();  // the first round at once, then one per interval
//
// A round that outlasts the interval is not cut short: the next one starts when it ends. A
// round of no servers sends nothing and hands nothing over. A new server list or interval
// takes effect from the next round. Stop abandons the round in flight; no handler runs after
// it. The round handler may call Stop, SetServers and SetIntervalMs, but must not destroy the
// object. Memory: the results of the round in flight, one per server.

#include <QList>
#include <functional>
#include <memory>
#include <vector>

#include "monitor/query/parallel_query.h"
#include "monitor/query/records.h"
#include "platform/clock.h"

namespace monitor {

class WatchRounds {
public:
    using RoundHandler = std::function<void(const std::vector<ServerResult>& round)>;

    // intervalTimer paces the rounds; the query engine builds its endpoints and timers from
    // services.
    WatchRounds(QueryServices services, std::unique_ptr<platform::Timer> intervalTimer,
                int maxInFlight = kDefaultParallelQueries);
    ~WatchRounds();
    WatchRounds(const WatchRounds&) = delete;
    WatchRounds& operator=(const WatchRounds&) = delete;

    // Before Start; the time each request waits for its reply.
    void SetTimeoutMs(int timeoutMs) { m_query.SetTimeoutMs(timeoutMs); }
    void SetIntervalMs(int intervalMs);
    int IntervalMs() const { return m_intervalMs; }
    // Address and game port of each server; the caller checks them first.
    void SetServers(QList<ServerEntry> servers) { m_servers = std::move(servers); }
    const QList<ServerEntry>& Servers() const { return m_servers; }
    void SetRoundHandler(RoundHandler handler) { m_onRound = std::move(handler); }

    void Start();
    void Stop();
    bool IsRunning() const { return m_isRunning; }
    bool IsRoundInFlight() const { return m_isRoundInFlight; }
    int RoundsStarted() const { return m_roundsStarted; }

private:
    void Tick();
    void StartRound();
    void FinishRound();

    ParallelQuery m_query;
    std::unique_ptr<platform::Timer> m_timer;
    QList<ServerEntry> m_servers;
    RoundHandler m_onRound;
    int m_intervalMs = 60000;
    bool m_isRunning = false;
    bool m_isRoundInFlight = false;
    bool m_isRoundDue = false;  // the interval passed while a round was in flight
    int m_roundsStarted = 0;
    int m_firstIndex = 0;  // the engine's index of the round's first server
    std::vector<ServerResult> m_round;
};

}  // namespace monitor
