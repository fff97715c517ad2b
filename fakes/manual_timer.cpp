/*
 * Carries out the hand-fired timer: a new interval while enabled, or enabling, counts as one
 * countdown start, and Fire runs the handler only while enabled and set.
 */
#include "fakes/manual_timer.h"

namespace testsupport {

void ManualTimer::SetInterval(int intervalMs) {
    if (intervalMs == m_intervalMs) {
        return;
    }
    m_intervalMs = intervalMs;
    if (m_enabled) {
        ++m_startCount;
    }
}

void ManualTimer::SetEnabled(bool enabled) {
    if (enabled == m_enabled) {
        return;
    }
    m_enabled = enabled;
    if (m_enabled) {
        ++m_startCount;
    }
}

void ManualTimer::Fire() {
    if (m_enabled && m_onFire) {
        m_onFire();
    }
}

}  // namespace testsupport
