#include "platform/ui/start_warm_up.h"

#include <QFontDatabase>
#include <atomic>

#include "platform/ui/picture_file.h"

#if KV_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace platform {

namespace {

// The start under way, for PaintAtStart; only the main thread sets it.
std::atomic<StartWarmUp*> g_current{nullptr};

}  // namespace

StartWarmUp::StartWarmUp(const QString& pictureFolder) {
    g_current.store(this);
    if (!pictureFolder.isEmpty()) {
        BeginPictureReadAhead();
    }
    m_thread = std::thread([this, pictureFolder] { Run(pictureFolder); });
}

StartWarmUp::~StartWarmUp() {
    Wait();
}

void StartWarmUp::Run(const QString& pictureFolder) {
#if KV_HAVE_FONTCONFIG
    // The library installs the configuration it reads atomically; a second reader at the same
    // time reads its own and drops it, so there is no race to lose.
    static_cast<void>(FcInit());
#endif
    {
        const std::lock_guard lock(m_mutex);
        m_fontsConfigured = true;
    }
    m_changed.notify_all();
    if (!pictureFolder.isEmpty()) {
        ReadPicturesAhead(pictureFolder);
    }
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_application != Application::Coming; });
    if (m_application != Application::Made) {
        return;
    }
    lock.unlock();
    static_cast<void>(QFontDatabase::families());
    lock.lock();
    for (;;) {
        m_changed.wait(lock, [this] { return m_ending || !m_paintings.empty(); });
        if (m_paintings.empty()) {
            return;
        }
        std::packaged_task<QImage()> task = std::move(m_paintings.front());
        m_paintings.pop_front();
        lock.unlock();
        task();
        lock.lock();
    }
}

bool StartWarmUp::Queue(std::packaged_task<QImage()>& task) {
    {
        const std::lock_guard lock(m_mutex);
        if (m_ending || m_application != Application::Made) {
            return false;
        }
        m_paintings.push_back(std::move(task));
    }
    m_changed.notify_all();
    return true;
}

void StartWarmUp::Finish() {
    {
        const std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_changed.notify_all();
}

void StartShown() {
    if (StartWarmUp* start = g_current.load()) {
        start->Finish();
    }
    EndPictureReadAhead();
}

std::shared_future<QImage> PaintAtStart(std::function<QImage()> paint) {
    std::packaged_task<QImage()> task(std::move(paint));
    std::shared_future<QImage> picture = task.get_future().share();
    StartWarmUp* start = g_current.load();
    if (start == nullptr || !start->Queue(task)) {
        task();
    }
    return picture;
}

void StartWarmUp::ApplicationMade() {
    std::unique_lock lock(m_mutex);
    if (m_application == Application::Coming) {
        m_application = Application::Made;
    }
    lock.unlock();
    m_changed.notify_all();
    // On a loaded machine the thread may still be reading the font configuration; the
    // toolkit's first font would then read a second one. Waiting costs less than that.
    lock.lock();
    m_changed.wait(lock, [this] { return m_fontsConfigured; });
}

void StartWarmUp::Wait() {
    {
        const std::lock_guard lock(m_mutex);
        if (m_application == Application::Coming) {
            m_application = Application::NotComing;
        }
    }
    // The paintings queued are still done: a window may be waiting for one.
    Finish();
    if (m_thread.joinable()) {
        m_thread.join();
    }
    StartWarmUp* self = this;
    g_current.compare_exchange_strong(self, nullptr);
    EndPictureReadAhead();
}

}  // namespace platform
