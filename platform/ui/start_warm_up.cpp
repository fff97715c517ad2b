#include "platform/ui/start_warm_up.h"

#include <QFontDatabase>

#include "platform/ui/picture_file.h"

#if KV_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace platform {

StartWarmUp::StartWarmUp(const QString& pictureFolder) {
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
    if (!pictureFolder.isEmpty()) {
        ReadPicturesAhead(pictureFolder);
    }
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_application != Application::Coming; });
    if (m_application == Application::Made) {
        lock.unlock();
        static_cast<void>(QFontDatabase::families());
    }
}

void StartWarmUp::ApplicationMade() {
    {
        const std::lock_guard lock(m_mutex);
        if (m_application == Application::Coming) {
            m_application = Application::Made;
        }
    }
    m_changed.notify_all();
}

void StartWarmUp::Wait() {
    {
        const std::lock_guard lock(m_mutex);
        if (m_application == Application::Coming) {
            m_application = Application::NotComing;
        }
    }
    m_changed.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

}  // namespace platform
