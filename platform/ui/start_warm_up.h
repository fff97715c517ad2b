#pragma once
// Work a program's start does on a second thread while the toolkit loads its display plugin
// and connects to the display, so the main thread finds it done when it builds the window:
//  1. the system's font configuration read (tens of configuration files);
//  2. the pictures the first window shows, read and decoded (ReadPictureFile takes them);
//  3. once the application object exists, the toolkit's list of installed fonts filled, which
//     the first text measured needs (the toolkit guards that list with a lock of its own, so
//     the main thread waits there if it comes first, and never fills it twice).
//
// Contract:
//  - Made before QApplication; ApplicationMade() right after it; Wait() on every way out
//    before the QApplication is destroyed (an early end too: --help, a second instance), as
//    the application's end takes the fonts down. Without ApplicationMade(), Wait() skips the
//    third step.
//  - The destructor waits too.
//  - The pictures are the files of one folder (a resource folder of the program); any of them
//    the window has not taken when it shows is dropped then (EndPictureReadAhead).
//  - Where the program was built without the font configuration library, the first step is
//    skipped.
#include <QString>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace platform {

class StartWarmUp {
public:
    explicit StartWarmUp(const QString& pictureFolder);
    ~StartWarmUp();
    StartWarmUp(const StartWarmUp&) = delete;
    StartWarmUp& operator=(const StartWarmUp&) = delete;

    void ApplicationMade();
    void Wait();

private:
    enum class Application { Coming, Made, NotComing };

    void Run(const QString& pictureFolder);

    std::mutex m_mutex;
    std::condition_variable m_changed;
    Application m_application = Application::Coming;
    std::thread m_thread;
};

}  // namespace platform
