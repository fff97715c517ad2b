#pragma once
// SIGINT and SIGTERM as a call on the Qt event loop, for headless tools that end cleanly when
// asked to (Ctrl+C, a service manager's stop). The signal handler only writes a byte to a pipe;
// the event loop reads it and runs onStop, so onStop may do anything an event handler may.
//
//   platform::StopSignals stop([&loop] { loop.quit(); });
//
// One instance at a time; while it lives the two signals no longer end the process by
// themselves. Its end restores the handlers that were there before.

#include <functional>
#include <memory>

namespace platform {

class StopSignals {
public:
    explicit StopSignals(std::function<void()> onStop);
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // False when the pipe or the handlers could not be set up (the signals then act as before).
    bool IsActive() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace platform
