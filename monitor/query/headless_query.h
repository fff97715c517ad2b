#pragma once
// The query behind vantor-query: a list of servers refreshed as the monitor's refresh button
// does, many at once or one after another, each result handed over in the order the servers
// were added. Servers added with AddUnqueried are handed over as given (not answered) in their
// place, so a caller can list what it chose not to query.
//
//   monitor::HeadlessQuery query(monitor::RealQueryServices());
//   query.SetMaxInFlight(64);               // 1: one server after another
//   query.SetResultHandler([](const monitor::ServerResult& result) { ... });
//   query.SetFinishedHandler([] { ... });   // every result handed over
//   query.Add(entry); query.AddUnqueried(other);
//   query.Start();
//
// A player list counts only once all its parts arrived; an incomplete one is handed over
// empty. Results that arrive ahead of their turn are held until every server before them is
// handed over. Runs on the calling thread's Qt event loop, as ParallelQuery does.

#include <QList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "monitor/query/parallel_query.h"

namespace monitor {

class HeadlessQuery {
public:
    using ResultHandler = std::function<void(const ServerResult&)>;
    using FinishedHandler = std::function<void()>;

    explicit HeadlessQuery(QueryServices services);

    // Before Start.
    void SetMaxInFlight(int maxInFlight) { m_maxInFlight = maxInFlight; }
    void SetTimeoutMs(int timeoutMs) { m_timeoutMs = timeoutMs; }
    void SetWantsInformation(bool wantsInformation) { m_wantsInformation = wantsInformation; }
    void SetRetries(int retries) { m_retries = retries; }
    void SetResultHandler(ResultHandler handler) { m_onResult = std::move(handler); }
    void SetFinishedHandler(FinishedHandler handler) { m_onFinished = std::move(handler); }

    // Before Start; the index of each result is the order of these calls.
    void Add(const ServerEntry& server);
    void AddUnqueried(const ServerEntry& server);

    // Starts the queries; the handlers run from the event loop (the finished handler also when
    // nothing was added).
    void Start();

    // Every queried server's status reply arrived (true when none was queried).
    bool IsEveryServerAnswering() const { return m_isEveryServerAnswering; }

private:
    void Hold(ServerResult result);

    QueryServices m_services;
    int m_maxInFlight = kDefaultParallelQueries;
    int m_timeoutMs = 0;
    int m_retries = 0;
    bool m_wantsInformation = false;
    ResultHandler m_onResult;
    FinishedHandler m_onFinished;
    std::unique_ptr<ParallelQuery> m_engine;
    QList<ServerEntry> m_servers;
    QList<bool> m_isQueried;
    QList<int> m_positionOfQuery;  // the engine's index → position in the order of Add
    std::vector<std::optional<ServerResult>> m_held;
    size_t m_next = 0;
    bool m_isEveryServerAnswering = true;
    QObject m_context;
};

}  // namespace monitor
