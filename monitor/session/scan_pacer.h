#pragma once
// The pace of a scan: every listed server is refreshed one after another, and the scan moves
// on when the refresh completes or times out, or at the latest at each tick of its own 3000 ms
// timer. A view (the scan window) shows the progress and closes when the scan is over.

#include <functional>
#include <memory>

#include "platform/clock.h"

namespace monitor {

inline constexpr int kScanStepMs = 3000;

// What a scan calls to do its work.
class ScanSteps {
public:
    // Starts the refresh of entry `position` when it may be queried; returns position + 1.
    virtual int ScanStep(int position) = 0;
    // Every server had its turn: the rows are shown anew.
    virtual void ScanEnded() = 0;

protected:
    ~ScanSteps() = default;
};

class ScanPacer {
public:
    ScanPacer(ScanSteps& steps, std::unique_ptr<platform::Timer> timer);
    ~ScanPacer();

    // The view's part: the bar's value and range changed; the scan is over (close).
    std::function<void(int value, int maximum)> onProgress;
    std::function<void()> onFinished;

    // A scan of `total` servers is about to be shown; nothing runs yet.
    void Prepare(int total);
    // The view came up: the scan runs from now on. Activate, called once the view is up,
    // starts the first step (or ends a scan with nothing to do).
    void SetRunning(bool running);
    void Activate();
    // The view went: the scan stops where it is (abort, close box, end).
    void Stop();
    // A scanned server completed or timed out.
    void ScanNext();

    bool IsRunning() const { return m_running; }
    int Next() const { return m_next; }
    platform::Timer& Timer() { return *m_timer; }

private:
    void TimerTick();
    void Advance();  // the step shared by ScanNext and the timer
    void RunStep();  // starts the refresh of the next server
    void Finish();   // the bar at its end, then End
    void End();      // the rows shown anew, the view told
    void ShowStep();

    ScanSteps& m_steps;
    std::unique_ptr<platform::Timer> m_timer;
    bool m_running = false;
    bool m_inStep = false;
    int m_total = 0;
    int m_next = 0;
    int m_started = 0;
    int m_step = 0;
    int m_maximum = 0;
};

}  // namespace monitor
