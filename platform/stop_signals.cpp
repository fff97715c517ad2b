/*
 * Turns SIGINT and SIGTERM into an onStop call through a self-pipe. OnStopSignal only writes a
 * byte, and a read notifier on the other end drains it and calls onStop. g_writeEnd both gives the
 * handler its descriptor and marks a live instance, so a second instance stays inactive.
 */
#include "platform/stop_signals.h"

#include <fcntl.h>
#include <unistd.h>
#include <QSocketNotifier>
#include <csignal>

namespace platform {

namespace {

int g_writeEnd = -1;  // the pipe the handler writes to; -1 while no instance lives

void OnStopSignal(int) {
    // write may change errno; restoring it leaves the interrupted code's errno intact.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_writeEnd, &byte, 1);
    errno = saved;
}

}  // namespace

struct StopSignals::State {
    int pipe[2] = {-1, -1};
    struct sigaction previousInt {};
    struct sigaction previousTerm {};
    bool isActive = false;
    std::unique_ptr<QSocketNotifier> notifier;
};

StopSignals::StopSignals(std::function<void()> onStop) : m_state(std::make_unique<State>()) {
    State& state = *m_state;
    // Non-blocking, so the handler's write never stalls on a full pipe and the drain loop below
    // ends when the pipe is empty.
    if (g_writeEnd >= 0 || ::pipe2(state.pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    g_writeEnd = state.pipe[1];
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART resumes system calls the signal interrupts instead of failing them with EINTR.
    action.sa_flags = SA_RESTART;
    if (::sigaction(SIGINT, &action, &state.previousInt) != 0) {
        return;
    }
    if (::sigaction(SIGTERM, &action, &state.previousTerm) != 0) {
        ::sigaction(SIGINT, &state.previousInt, nullptr);
        return;
    }
    state.isActive = true;
    state.notifier = std::make_unique<QSocketNotifier>(state.pipe[0], QSocketNotifier::Read);
    QObject::connect(state.notifier.get(), &QSocketNotifier::activated, state.notifier.get(),
                     [fd = state.pipe[0], onStop = std::move(onStop)] {
                         char bytes[16];
                         bool isSignalled = false;
                         // Several signals before the loop runs give several bytes but only one
                         // onStop call.
                         while (::read(fd, bytes, sizeof bytes) > 0) {
                             isSignalled = true;
                         }
                         if (isSignalled && onStop) {
                             onStop();
                         }
                     });
}

StopSignals::~StopSignals() {
    State& state = *m_state;
    // The notifier goes first, then the old handlers are restored, and only then is the pipe
    // closed.
    state.notifier.reset();
    if (state.isActive) {
        ::sigaction(SIGINT, &state.previousInt, nullptr);
        ::sigaction(SIGTERM, &state.previousTerm, nullptr);
    }
    if (state.pipe[1] >= 0 && g_writeEnd == state.pipe[1]) {
        g_writeEnd = -1;
    }
    for (const int fd : state.pipe) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

bool StopSignals::IsActive() const {
    return m_state->isActive;
}

}  // namespace platform
