#include "platform/ui/after_first_paint.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <utility>

namespace platform {

namespace {

// Watches the window's surface: its first expose paints it at once, so work queued from there
// runs after the picture is on screen.
class FirstPaintWatch final : public QObject {
public:
    FirstPaintWatch(QWidget& window, std::function<void()> work)
        : QObject(&window), m_window(&window), m_work(std::move(work)) {
        window.installEventFilter(this);
        if (QWindow* surface = window.windowHandle()) {
            surface->installEventFilter(this);
        }
        m_latest.setSingleShot(true);
        connect(&m_latest, &QTimer::timeout, this, [this] { Run(); });
        m_latest.start(kAfterFirstPaintLatestMs);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_window && event->type() == QEvent::Show) {
            // The surface exists once the window is shown.
            if (QWindow* surface = m_window->windowHandle()) {
                surface->removeEventFilter(this);
                surface->installEventFilter(this);
            }
        } else if (watched != m_window && event->type() == QEvent::Expose) {
            const auto* surface = qobject_cast<QWindow*>(watched);
            if (surface != nullptr && surface->isExposed()) {
                // Queued: the expose is painted when this event is handled.
                QTimer::singleShot(0, this, [this] { Run(); });
            }
        }
        return false;
    }

private:
    void Run() {
        if (!m_work) {
            return;
        }
        m_latest.stop();
        const std::function<void()> work = std::exchange(m_work, nullptr);
        if (m_window) {
            m_window->removeEventFilter(this);
            if (QWindow* surface = m_window->windowHandle()) {
                surface->removeEventFilter(this);
            }
        }
        deleteLater();
        work();
    }

    QPointer<QWidget> m_window;
    std::function<void()> m_work;
    QTimer m_latest;
};

}  // namespace

void AfterFirstPaint(QWidget& window, std::function<void()> work) {
    new FirstPaintWatch(window, std::move(work));
}

}  // namespace platform
