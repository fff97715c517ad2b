#include "platform/ui/picture_file.h"

#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <optional>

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

}  // namespace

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

QIcon IconFromPictureFilesWhenShown(const QStringList& paths) {
    return QIcon(new PictureFilesIconEngine(paths));
}

}  // namespace platform
