#pragma once
// Work a program's start does on a second thread while the toolkit loads its display plugin
// and connects to the display, so the main thread finds it done when it builds the window:
//  1. the system's font configuration read (tens of configuration files);
//  2. the pictures the first window shows, read and decoded (ReadPictureFile takes them);
//  3. once the application object exists, the toolkit's list of installed fonts filled, which
//     the first text measured needs (the toolkit guards that list with a lock of its own, so
//     the main thread waits there if it comes first, and never fills it twice);
//  4. then pictures the window paints itself (PaintAtStart), while it builds its widgets.
//
// Contract:
//  - Made before QApplication; ApplicationMade() right after it; Wait() on every way out
//    before the QApplication is destroyed (an early end too: --help, a second instance), as
//    the application's end takes the fonts down. Without ApplicationMade(), Wait() skips the
//    third step. Wait() also drops the pictures read ahead, on an early end too.
//  - The destructor waits too.
//  - ApplicationMade() returns once the font configuration is read (almost always long
//    before): the toolkit's first font would otherwise make the library read a second one
//    beside the thread's, and drop one of them.
//  - The start is over when the main window shows (StartShown): the pictures the window has
//    not taken are dropped (they are the files of one folder, a resource folder of the
//    program), and the thread ends once the paintings queued so far are done.
//  - Where the program was built without the font configuration library, the first step is
//    skipped.
#include <QImage>
#include <QString>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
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
    friend std::shared_future<QImage> PaintAtStart(std::function<QImage()> paint);
    friend void StartShown();
    enum class Application { Coming, Made, NotComing };

    void Run(const QString& pictureFolder);
    // Queues a painting; false once the thread takes no more work.
    bool Queue(std::packaged_task<QImage()>& task);
    // The thread takes no more work: it ends once the paintings queued are done.
    void Finish();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    Application m_application = Application::Coming;
    std::deque<std::packaged_task<QImage()>> m_paintings;
    bool m_ending = false;
    bool m_fontsConfigured = false;
    std::thread m_thread;
};

// A picture painted on the start's second thread while the main thread builds the window, for
// the window to take when it first draws it (future.get() waits for the rest of the painting).
// paint draws into a QImage only (no QPixmap, no widget: it runs off the main thread). Where no
// start is under way (after it, in tests), it is painted at once on the caller's thread.
std::shared_future<QImage> PaintAtStart(std::function<QImage()> paint);

// The main window has shown: the start is over (see the contract above).
void StartShown();

}  // namespace platform
