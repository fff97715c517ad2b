#pragma once
// The system's font configuration, read on a second thread at the very start of a program while
// the toolkit connects to the display, so the first text the window draws finds it ready
// instead of reading it then (tens of configuration files: most of the fonts' cost at start).
//
// Contract:
//  - Made before QApplication; Wait() before the first window is built. Nothing else is
//    shared with the thread, and the toolkit's own reading of the configuration stays the
//    one that counts: if it comes first, the thread's reading is simply not used.
//  - The destructor waits too, so an early return (a --help, a second instance) is safe.
//  - Where the program was built without the font configuration library it does nothing.

#include <thread>

namespace platform {

class FontWarmUp {
public:
    FontWarmUp();
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

    void Wait();

private:
    std::thread m_thread;
};

}  // namespace platform
