#include "platform/file_ops.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::Literals::StringLiterals;

namespace platform {

bool FileExists(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

bool FolderExists(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && info.isDir();
}

std::optional<QByteArray> ReadWholeFile(const QString& path, qint64 maxBytes) {
    QFile file(path);
    if (!FileExists(path) || !file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    // Read one byte past the limit so a file that grew since we looked is still caught.
    QByteArray data = file.read(maxBytes + 1);
    if (data.size() > maxBytes || file.error() != QFileDevice::NoError) {
        return std::nullopt;
    }
    return data;
}

bool WriteWholeFile(const QString& path, QByteArrayView data, QString* error) {
    QSaveFile file(path);
    // Writing through a link or into a read-only folder must fail rather than write in place.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) {
            *error = u"Cannot write %1: %2"_s.arg(path, file.errorString());
        }
        return false;
    }
    if (file.write(data.data(), data.size()) != data.size()) {
        if (error) {
            *error = u"Cannot write %1: %2"_s.arg(path, file.errorString());
        }
        file.cancelWriting();
        return false;
    }
    // QSaveFile::commit flushes and fsyncs the temporary file before the rename.
    if (!file.commit()) {
        if (error) {
            *error = u"Cannot write %1: %2"_s.arg(path, file.errorString());
        }
        return false;
    }
    return true;
}

int CopyWholeFile(const QString& source, const QString& target) {
    const std::optional<QByteArray> data = ReadWholeFile(source);
    if (!data) {
        return -1;
    }
    return WriteWholeFile(target, *data) ? 0 : -1;
}

bool DeleteFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) {
        return true;
    }
    return QFile::remove(path);
}

}  // namespace platform
