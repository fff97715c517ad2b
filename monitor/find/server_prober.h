#pragma once
// Queries the servers a master search found and reports each one as its query ends. The
// window and vantor-query see only this interface, so the query engine behind it can change.

#include <QList>
#include <functional>
#include <memory>

#include "monitor/query/query_cycle.h"
#include "monitor/query/records.h"

namespace monitor {

class ServerProber {
public:
    // index into the list given to Start; the entry as the monitor's row would show it.
    using ResultHandler = std::function<void(int index, const ServerEntry& entry, bool isAnswered)>;
    using DoneHandler = std::function<void()>;

    virtual ~ServerProber() = default;
    // Queries every server (address and game port set); results come later, never from Start.
    virtual void Start(const QList<ServerEntry>& servers, ResultHandler onResult,
                       DoneHandler onDone) = 0;
    // No handler runs after this returns.
    virtual void Cancel() = 0;
};

// The parallel query engine: the monitor's own cycle for many servers at once, at most
// maxInFlight at a time, each request waiting timeoutMs for its reply.
std::unique_ptr<ServerProber> MakeParallelProber(int maxInFlight, int timeoutMs);

}  // namespace monitor
