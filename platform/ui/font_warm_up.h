#pragma once
// The system's font configuration, read on a second thread at the very start of a program while
// the toolkit connects to the display, so the first text the window draws finds it ready
// instead of reading it then (tens of configuration files: most of the fonts' cost at start).
//
// Contract:
//  - Made before QApplication; Wait() before the first window is built, and on every way out
//    before the QApplication is destroyed (an early end too: --help, a second instance), as
//    the application's end takes the font configuration down. Nothing else is shared with the
//    thread; when the toolkit reads the configuration at the same time, one of the two
//    readings is kept and the other dropped.
//  - The destructor waits too.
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
