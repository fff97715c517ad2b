#pragma once
// Millisecond tick count and the clock/timer interfaces that logic is driven by, so tests can
// replace them and time-outs can be tested without waiting.

#include <QtGlobal>
#include <functional>
#include <memory>

namespace platform {

// Milliseconds since the program started, monotonic.
qint64 TickCountMs();

class Clock {
public:
    virtual ~Clock() = default;
    virtual qint64 NowMs() const = 0;
};

// The real clock: TickCountMs().
class SystemClock final : public Clock {
public:
    qint64 NowMs() const override { return TickCountMs(); }
};

// The wall clock: milliseconds since 1970-01-01 UTC, for what is stored beside dates (the
// history). Tests put a ManualClock set to a date in its place.
class WallClock final : public Clock {
public:
    qint64 NowMs() const override;
};

// A repeating timer like the class library's: setting the interval of an enabled timer
// restarts its countdown; setting the interval it already has changes nothing; enabling an
// enabled timer changes nothing. A new timer is disabled with an interval of 1000 ms; an
// interval of 0 keeps it silent.
class Timer {
public:
    virtual ~Timer() = default;
    virtual void SetInterval(int intervalMs) = 0;
    virtual int Interval() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool IsEnabled() const = 0;
    virtual void SetHandler(std::function<void()> onFire) = 0;
};

// A Timer on Qt's event loop.
std::unique_ptr<Timer> MakeQtTimer();

}  // namespace platform
