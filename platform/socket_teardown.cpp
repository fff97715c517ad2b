/*
 * Shared teardown and error wording for the sockets: notifiers are retired before the descriptor
 * closes, and errno becomes locale text.
 */
#include "platform/socket_teardown.h"

#include <unistd.h>

#include <QSocketNotifier>
#include <cstring>

namespace platform {

QString SystemErrorText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

void DropSocket(int& fd, std::initializer_list<QSocketNotifier**> notifiers) {
    for (QSocketNotifier** notifier : notifiers) {
        if (*notifier != nullptr) {
            (*notifier)->setEnabled(false);
            // Cut before deleteLater, so an activation already queued reaches no handler.
            QObject::disconnect(*notifier, nullptr, nullptr, nullptr);
            (*notifier)->deleteLater();
            *notifier = nullptr;
        }
    }
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

}  // namespace platform
