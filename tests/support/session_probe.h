#pragma once
// The tests' way into a MonitorSession: the parts a test sets up directly (a learned game type,
// the players of a server, a nickname) and the states it checks, which no view is given.

#include "monitor/session/monitor_session.h"

namespace monitor {

struct MonitorSessionProbe {
    static ServerTable& Table(MonitorSession& session) { return session.m_table; }
    static PlayerIdentity& Identity(MonitorSession& session) { return session.m_identity; }
    static const QueryCycle& Cycle(const MonitorSession& session) { return *session.m_cycle; }
    static const platform::Timer& SharedTimer(const MonitorSession& session) {
        return *session.m_sharedTimer;
    }
    static bool RestorePending(const MonitorSession& session) { return session.m_restorePending; }
    // The query cycle's side of the session, to tell it what the cycle would.
    static QueryOwner& CycleOwner(MonitorSession& session) { return session; }
};

}  // namespace monitor
