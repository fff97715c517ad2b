#pragma once
// The one way the UDP endpoint and the TCP connection let go of their socket, tell a failure,
// and put a system error into words.

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <functional>
#include <initializer_list>

class QSocketNotifier;

namespace platform {

// The text of a system error number (errno), as reports show it.
QString SystemErrorText(int error);

// Closes fd (when open) and retires its notifiers without any notification. A notifier may be
// the sender of the signal being handled right now (a listener closes from its data
// notification), so each is switched off, cut from its handlers and deleted from the event loop,
// never here; one whose parent goes first goes with it. Leaves fd at -1 and the notifiers null.
void DropSocket(int& fd, std::initializer_list<QSocketNotifier**> notifiers);

// Runs tell from the event loop, never from inside the call that failed, and only if the socket
// was neither let go nor opened anew in between: generation is the socket's counter of those,
// owned like owner by the socket (a socket that goes takes the pending call with it).
inline void TellFromEventLoop(QObject& owner, const quint64& generation,
                              std::function<void()> tell) {
    const quint64 current = generation;
    QMetaObject::invokeMethod(
        &owner,
        [counter = &generation, current, tell = std::move(tell)] {
            if (*counter == current) {
                tell();
            }
        },
        Qt::QueuedConnection);
}

}  // namespace platform
