#pragma once
// Many servers queried at once, each by its own instance of the monitor's query cycle (echo,
// status, players; the same time-outs and checks), at most a fixed number at a time, with each
// server's result handed over as soon as that server is done. For headless tools (vantor-query,
// finders of servers); the monitor's windows keep their one-at-a-time cycle.
//
//   monitor::ParallelQuery query(monitor::RealQueryServices(), 64);  // at most 64 in flight
//   query.SetResultHandler([](const monitor::ServerResult& result) { ... result.index ... });
//   query.SetFinishedHandler([] { ... });  // nothing queued and nothing in flight any more
//   const int index = query.Add(entry);    // queue a server; its index is the order of Add
//
// Per server, one query: a full refresh as the monitor's refresh button runs it, then, with
// SetWantsInformation(true), an information query. A step whose request gets no reply within
// the time-out fails the server; a query that keeps receiving datagrams but never completes
// (a players reply whose last datagram was lost) is given up after kGiveUpTimeouts time-outs
// from its start. Replies count only from the server's address and query port, and each
// server's ping is timed from its own echo request.
//
// Everything runs on the calling thread's Qt event loop. Handlers are called from the event
// loop, never from inside Add; a handler may call Add (also after the finished handler ran: the
// engine simply starts again), but must not destroy the engine. Memory: the queue holds the
// entries added and not started yet; every in-flight server holds one query cycle with its
// endpoint; results are not kept once handed over.

#include <QByteArray>
#include <QObject>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "monitor/query/query_cycle.h"
#include "monitor/query/records.h"
#include "platform/clock.h"
#include "platform/udp_endpoint.h"

namespace monitor {

inline constexpr int kDefaultParallelQueries = 64;
// A query that neither completes nor fails within this many time-outs is given up.
inline constexpr int kGiveUpTimeouts = 3;

struct ServerResult {
    int index = -1;  // the server's place in the order of Add, from 0
    // The server after its full refresh, as the monitor's row would show it (ping "9999" when
    // the echo got no answer). The player slots are ordered once the players reply ended (whole,
    // or as far as its numbered parts came by the time-out); otherwise they hold what the
    // datagrams received so far stored.
    ServerEntry entry;
    bool isAnswered = false;          // its status reply arrived
    bool arePlayersComplete = false;  // its players reply arrived whole
    // With SetWantsInformation(true): the reply area of the information query (2000 bytes,
    // zero-filled when no status datagram arrived). Empty otherwise.
    QByteArray capturedReply;
};

// What each in-flight query is built from; tests put scripted endpoints and manual timers here.
struct QueryServices {
    std::function<std::unique_ptr<platform::UdpEndpoint>()> makeEndpoint;
    std::function<std::unique_ptr<platform::Timer>()> makeTimer;
    const platform::Clock* clock = nullptr;  // must outlive the engine
};

// UDP endpoints of the platform, Qt timers and the system tick count.
QueryServices RealQueryServices();

class ParallelQuery {
public:
    using ResultHandler = std::function<void(const ServerResult&)>;
    using FinishedHandler = std::function<void()>;

    // maxInFlight is clamped to at least 1.
    ParallelQuery(QueryServices services, int maxInFlight = kDefaultParallelQueries);
    ~ParallelQuery();
    ParallelQuery(const ParallelQuery&) = delete;
    ParallelQuery& operator=(const ParallelQuery&) = delete;

    // Before the first Add. The time each request waits for its reply (kQueryTimeoutMs unless
    // set), and whether an information query follows each refresh.
    void SetTimeoutMs(int timeoutMs);
    void SetWantsInformation(bool wantsInformation) { m_wantsInformation = wantsInformation; }
    // How often the request of a step is sent again within its time-out (QueryCycle::SetRetries).
    void SetRetries(int retries) { m_retries = retries; }

    void SetResultHandler(ResultHandler handler) { m_onResult = std::move(handler); }
    void SetFinishedHandler(FinishedHandler handler) { m_onFinished = std::move(handler); }

    // Queues a server (address and game port as the server list holds them; the caller checks
    // them first, as the monitor does) and returns its index.
    int Add(const ServerEntry& server);

    // Abandons every query in flight and drops the queue; no handler runs for them.
    void Cancel();

    int MaxInFlight() const { return m_maxInFlight; }
    int InFlight() const;
    int Queued() const { return int(m_queue.size()); }
    bool IsFinished() const { return m_queue.empty() && InFlight() == 0; }

private:
    class Slot;
    friend class Slot;

    struct Waiting {
        int index = 0;
        ServerEntry server;
    };

    void SchedulePump();
    void Pump();
    void Deliver(const ServerResult& result);

    QueryServices m_services;
    int m_maxInFlight;
    int m_timeoutMs = kQueryTimeoutMs;
    bool m_wantsInformation = false;
    int m_retries = 0;
    ResultHandler m_onResult;
    FinishedHandler m_onFinished;
    std::deque<Waiting> m_queue;
    std::vector<std::unique_ptr<Slot>> m_slots;  // created as needed, at most m_maxInFlight
    int m_nextIndex = 0;
    bool m_isPumpScheduled = false;
    bool m_isFinishToldPending = false;  // a server was added since the last finished handler
    QObject m_context;                   // deferred calls die with the engine
};

}  // namespace monitor
