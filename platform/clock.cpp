#include "platform/clock.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTimer>

namespace platform {

namespace {

// Started when the program starts (static initialisation), or at the first use at the latest.
QElapsedTimer& ProgramStartTimer() {
    static QElapsedTimer timer = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return timer;
}

[[maybe_unused]] const bool kStartedAtLoad = ProgramStartTimer().isValid();

class QtTimer final : public Timer {
public:
    QtTimer() {
        m_timer.setSingleShot(false);
        // Time-outs and paces end when they say: the toolkit's default timer may fire up to 5 %
        // of its interval late (50 ms of a 1 s time-out) to save wake-ups.
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (m_onFire) {
                m_onFire();
            }
        });
    }

    void SetInterval(int intervalMs) override {
        if (intervalMs == m_intervalMs) {
            return;
        }
        m_intervalMs = intervalMs;
        Update();  // a new interval restarts the countdown
    }
    int Interval() const override { return m_intervalMs; }

    void SetEnabled(bool enabled) override {
        if (enabled == m_enabled) {
            return;
        }
        m_enabled = enabled;
        Update();
    }
    bool IsEnabled() const override { return m_enabled; }

    void SetHandler(std::function<void()> onFire) override { m_onFire = std::move(onFire); }

private:
    // Like the class library's timer, an interval of 0 (or less) keeps the timer silent rather
    // than firing on every pass of the event loop.
    void Update() {
        if (m_enabled && m_intervalMs > 0) {
            m_timer.start(m_intervalMs);
        } else {
            m_timer.stop();
        }
    }

    QTimer m_timer;
    int m_intervalMs = 1000;
    bool m_enabled = false;
    std::function<void()> m_onFire;
};

}  // namespace

qint64 TickCountMs() {
    return ProgramStartTimer().elapsed();
}

qint64 WallClock::NowMs() const {
    return QDateTime::currentMSecsSinceEpoch();
}

std::unique_ptr<Timer> MakeQtTimer() {
    return std::make_unique<QtTimer>();
}

}  // namespace platform
