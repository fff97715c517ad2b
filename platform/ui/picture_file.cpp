#include "platform/ui/picture_file.h"

#include <QImageReader>
#include <QPixmap>

namespace platform {

QImage ReadPictureFile(const QString& path) {
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const QByteArray suffix = dot < 0 ? QByteArray() : path.sliced(dot + 1).toLower().toLatin1();
    if (suffix != "png" && suffix != "bmp") {
        return {};
    }
    QImageReader reader(path, suffix);
    // With the format given and detection off, the reader goes straight to the built-in
    // handler for it instead of trying each plugin.
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QIcon IconFromPictureFiles(const QStringList& paths) {
    QIcon icon;
    for (const QString& path : paths) {
        const QImage picture = ReadPictureFile(path);
        if (!picture.isNull()) {
            icon.addPixmap(QPixmap::fromImage(picture));
        }
    }
    return icon;
}

}  // namespace platform
