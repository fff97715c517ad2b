#pragma once
// The bytes of a file, for the comparisons of tests.

#include <QByteArray>
#include <QString>

#include "platform/file_ops.h"

namespace testsupport {

// The whole file, or ifUnreadable when it cannot be read: a marker such as "<missing>" keeps a
// missing file apart from an empty one.
inline QByteArray FileBytes(const QString& path, const QByteArray& ifUnreadable = {}) {
    QByteArray data;
    return platform::ReadWholeFile(path, data) ? data : ifUnreadable;
}

}  // namespace testsupport
