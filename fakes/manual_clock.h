#pragma once
// A clock the test sets by hand, so elapsed times are exact and no test waits.

#include "platform/clock.h"

namespace testsupport {

class ManualClock final : public platform::Clock {
public:
    qint64 NowMs() const override { return m_nowMs; }
    void SetNowMs(qint64 nowMs) { m_nowMs = nowMs; }
    void AdvanceMs(qint64 stepMs) { m_nowMs += stepMs; }

private:
    qint64 m_nowMs = 0;
};

}  // namespace testsupport
