#pragma once
// The one place where the watch turns a server's bytes (player names, server names, maps) into
// text: valid UTF-8 holding a multi-byte sequence reads as UTF-8, anything else as Windows-1252.

#include <QByteArrayView>
#include <QString>

namespace monitor {

QString WatchServerText(QByteArrayView bytes);

}  // namespace monitor
