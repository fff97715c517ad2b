#include "platform/ui/picture_file.h"

#include <png.h>

#include <QDir>
#include <QHash>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>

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

QImage ReadPictureFileNow(const QString& path);

// The pictures read ahead, by path. A path is Reading while the thread decodes it, Read when
// its picture waits to be taken, and Claimed when a reader came first and read it itself.
class ReadAheadStore {
public:
    static ReadAheadStore& Instance() {
        static ReadAheadStore store;
        return store;
    }

    void Begin() {
        const std::lock_guard lock(m_mutex);
        m_open = true;
        m_entries.clear();
    }

    void End() {
        {
            const std::lock_guard lock(m_mutex);
            m_open = false;
            // A picture being read stays until the thread is done with it; the rest go now.
            for (auto it = m_entries.begin(); it != m_entries.end();) {
                it = it->state == State::Reading ? std::next(it) : m_entries.erase(it);
            }
        }
        m_changed.notify_all();
    }

    // On the thread: whether path is still to be read, and if so it is marked as being read.
    bool StartReading(const QString& path) {
        const std::lock_guard lock(m_mutex);
        if (!m_open || m_entries.contains(path)) {
            return false;
        }
        m_entries.insert(path, Entry{State::Reading, {}});
        return true;
    }

    void Finish(const QString& path, QImage picture) {
        {
            const std::lock_guard lock(m_mutex);
            if (m_open) {
                m_entries[path] = Entry{State::Read, std::move(picture)};
            } else {
                m_entries.remove(path);
            }
        }
        m_changed.notify_all();
    }

    // For a reader: the picture read ahead, or nothing when the reader must read it itself.
    std::optional<QImage> Take(const QString& path) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] {
            const auto it = m_entries.constFind(path);
            return !m_open || it == m_entries.cend() || it->state != State::Reading;
        });
        if (!m_open) {
            return std::nullopt;
        }
        const auto it = m_entries.find(path);
        if (it == m_entries.end()) {
            // The thread has not come to it: the reader reads it, and the thread leaves it.
            m_entries.insert(path, Entry{State::Claimed, {}});
            return std::nullopt;
        }
        if (it->state != State::Read) {
            return std::nullopt;
        }
        it->state = State::Claimed;
        QImage picture = std::exchange(it->picture, QImage());
        return picture;
    }

private:
    enum class State { Reading, Read, Claimed };
    struct Entry {
        State state;
        QImage picture;
    };

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
    QHash<QString, Entry> m_entries;
};

}  // namespace

void BeginPictureReadAhead() {
    ReadAheadStore::Instance().Begin();
}

void ReadPicturesAhead(const QString& folder) {
    ReadAheadStore& store = ReadAheadStore::Instance();
    const QDir dir(folder);
    // Listed without name filters: the toolkit matches those with regular expressions, and the
    // start would page in that library for two suffixes.
    const QStringList names = dir.entryList(QDir::Files, QDir::Name);
    for (const QString& name : names) {
        const QString path = dir.filePath(name);
        const bool isPicture = name.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) ||
                               name.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive);
        if (isPicture && store.StartReading(path)) {
            store.Finish(path, ReadPictureFileNow(path));
        }
    }
}

void EndPictureReadAhead() {
    ReadAheadStore::Instance().End();
}

QImage ReadPictureFile(const QString& path) {
    if (std::optional<QImage> readAhead = ReadAheadStore::Instance().Take(path)) {
        return *std::move(readAhead);
    }
    return ReadPictureFileNow(path);
}

namespace {

QImage ReadPictureFileNow(const QString& path) {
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

}  // namespace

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
