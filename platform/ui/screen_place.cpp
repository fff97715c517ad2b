#include "platform/ui/screen_place.h"

#include <algorithm>

#include <QScreen>
#include <QWidget>

namespace platform {

void CentreOnScreen(QWidget& window) {
    const QScreen* screen = window.screen();
    if (screen == nullptr) {
        return;
    }
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

void CentreOnOwner(QWidget& window) {
    const QWidget* owner =
        window.parentWidget() != nullptr ? window.parentWidget()->window() : nullptr;
    const QScreen* screen = window.screen();
    if (owner == nullptr || screen == nullptr) {
        CentreOnScreen(window);
        return;
    }
    const QRect area = screen->availableGeometry();
    QRect frame = window.frameGeometry();
    frame.moveCenter(owner->frameGeometry().center());
    // Kept on the screen: the right and bottom edges first, so that a window larger than the
    // screen shows its top-left corner.
    frame.moveRight(std::min(frame.right(), area.right()));
    frame.moveBottom(std::min(frame.bottom(), area.bottom()));
    frame.moveLeft(std::max(frame.left(), area.left()));
    frame.moveTop(std::max(frame.top(), area.top()));
    window.move(frame.topLeft());
}

}  // namespace platform
