#pragma once
// A timer that never fires by itself: it records its interval, whether it runs and how often its
// countdown was (re)started; the test fires it.

#include "platform/clock.h"

namespace testsupport {

class ManualTimer final : public platform::Timer {
public:
    void SetInterval(int intervalMs) override;
    int Interval() const override { return m_intervalMs; }
    void SetEnabled(bool enabled) override;
    bool IsEnabled() const override { return m_enabled; }
    void SetHandler(std::function<void()> onFire) override { m_onFire = std::move(onFire); }

    // Runs the handler as an elapsed countdown would; does nothing while disabled.
    void Fire();

    // Countdown starts: enabling, or a new interval while enabled.
    int StartCount() const { return m_startCount; }

private:
    int m_intervalMs = 1000;
    bool m_enabled = false;
    int m_startCount = 0;
    std::function<void()> m_onFire;
};

}  // namespace testsupport
