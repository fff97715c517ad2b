#pragma once
// The query engine's services for tests: every endpoint it makes is a scripted one and every
// timer a manual one, each recorded in the order made, on a manual clock.

#include <memory>
#include <vector>

#include "fakes/manual_clock.h"
#include "fakes/manual_timer.h"
#include "fakes/scripted_endpoint.h"
#include "monitor/query/parallel_query.h"

namespace testsupport {

inline monitor::QueryServices ScriptedQueryServices(std::vector<ScriptedEndpoint*>& endpoints,
                                                    std::vector<ManualTimer*>& timers,
                                                    const ManualClock& clock) {
    return {[&endpoints] {
                auto endpoint = std::make_unique<ScriptedEndpoint>();
                endpoints.push_back(endpoint.get());
                return endpoint;
            },
            [&timers] {
                auto timer = std::make_unique<ManualTimer>();
                timers.push_back(timer.get());
                return timer;
            },
            &clock};
}

// The endpoint currently aimed at a game port's query port, or null.
inline ScriptedEndpoint* OpenEndpointAt(const std::vector<ScriptedEndpoint*>& endpoints,
                                        int gamePort) {
    for (ScriptedEndpoint* endpoint : endpoints) {
        if (endpoint->IsOpen() && endpoint->LastPort() == gamePort + 1) {
            return endpoint;
        }
    }
    return nullptr;
}

}  // namespace testsupport
