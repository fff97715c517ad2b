#include "platform/ui/picture_file.h"

#include <png.h>

#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <optional>

#include "platform/file_ops.h"

namespace platform {

namespace {

class PictureFilesIconEngine final : public QIconEngine {
public:
    explicit PictureFilesIconEngine(QStringList paths) : m_paths(std::move(paths)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        Loaded().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Loaded().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return Loaded().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Loaded().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Loaded().availableSizes(mode, state);
    }
    QIconEngine* clone() const override { return new PictureFilesIconEngine(*this); }
    QString key() const override { return QStringLiteral("PictureFilesIconEngine"); }

private:
    const QIcon& Loaded() {
        if (!m_icon) {
            m_icon = IconFromPictureFiles(m_paths);
        }
        return *m_icon;
    }

    QStringList m_paths;
    std::optional<QIcon> m_icon;
};

// Bounds for a picture read here: the programs' pictures are icons and window art.
constexpr qint64 kMaxPictureFileBytes = 16 * 1024 * 1024;
constexpr png_uint_32 kMaxPictureSide = 4096;

// A PNG picture read by the PNG library itself. The toolkit's image reader would first list
// and open every image-format plugin installed, which costs the start-up its time and reads
// nothing the programs use.
QImage ReadPng(const QString& path) {
    QByteArray bytes;
    if (!ReadWholeFile(path, bytes, kMaxPictureFileBytes)) {
        return {};
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, bytes.constData(), size_t(bytes.size())) == 0) {
        png_image_free(&image);
        return {};
    }
    if (image.width == 0 || image.height == 0 || image.width > kMaxPictureSide ||
        image.height > kMaxPictureSide) {
        png_image_free(&image);
        return {};
    }
    // Straight (not premultiplied) alpha in 8 bits, in the byte order of QImage's ARGB32.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    image.format = PNG_FORMAT_BGRA;
#else
    image.format = PNG_FORMAT_ARGB;
#endif
    QImage picture(int(image.width), int(image.height), QImage::Format_ARGB32);
    if (picture.isNull() || png_image_finish_read(&image, nullptr, picture.bits(),
                                                  picture.bytesPerLine(), nullptr) == 0) {
        png_image_free(&image);
        return {};
    }
    return picture;
}

}  // namespace

QImage ReadPictureFile(const QString& path) {
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const QByteArray suffix = dot < 0 ? QByteArray() : path.sliced(dot + 1).toLower().toLatin1();
    if (suffix == "png") {
        return ReadPng(path);
    }
    if (suffix != "bmp") {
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

QIcon IconFromPictureFilesWhenShown(const QStringList& paths) {
    return QIcon(new PictureFilesIconEngine(paths));
}

}  // namespace platform
