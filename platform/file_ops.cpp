#include "platform/file_ops.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <ctime>

using namespace Qt::Literals::StringLiterals;

namespace platform {

QString WriteTemporaryName(const QString& fileName, const QString& letters) {
    return u'.' + fileName + kWriteTemporaryMarker + letters;
}

bool FileExists(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

bool FolderExists(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && info.isDir();
}

Result ReadWholeFile(const QString& path, QByteArray& data, qint64 maxBytes) {
    data.clear();
    auto fail = [&](const QString& reason) {
        data.clear();
        return Result::Failure(u"Cannot read %1: %2."_s.arg(path, reason));
    };
    QFile file(path);
    if (!FileExists(path)) {
        return fail(QFileInfo::exists(path) ? u"it is not a file"_s : u"there is no such file"_s);
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return fail(file.errorString());
    }
    const auto tooLarge = [&] { return fail(u"it is larger than %1 bytes"_s.arg(maxBytes)); };
    if (file.size() > maxBytes) {
        return tooLarge();
    }
    // Read in chunks rather than asking for maxBytes at once, which would allocate the whole
    // limit for every small ini file; the limit still holds for a file that grows meanwhile.
    data.reserve(file.size());
    char chunk[64 * 1024];
    for (;;) {
        const qint64 count = file.read(chunk, sizeof chunk);
        if (count < 0) {
            return fail(file.errorString());
        }
        if (count == 0) {
            break;
        }
        if (data.size() + count > maxBytes) {
            return tooLarge();
        }
        data.append(chunk, count);
    }
    return {};
}

namespace {

// Where a link at path finally leads when that is outside the link's folder; empty when path is
// no link or its end lies inside.
QString LinkOutsideFolder(const QString& path) {
    QFileInfo info(path);
    if (!info.isSymLink()) {
        return {};
    }
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    QString end = info.absoluteFilePath();
    // Bounded like the system's own resolution; a loop counts as leading nowhere.
    for (int depth = 0; depth < 40 && info.isSymLink(); ++depth) {
        end = info.symLinkTarget();
        info.setFile(end);
    }
    if (info.isSymLink()) {
        return end;
    }
    const QString endFolder = QFileInfo(info.absolutePath()).canonicalFilePath();
    const bool inside = !folder.isEmpty() && !endFolder.isEmpty() &&
                        (endFolder == folder || endFolder.startsWith(folder + u'/'));
    return inside ? QString() : end;
}

// Where a write to path lands: path itself, or the end of the chain of links at path.
QString WriteTarget(const QString& path) {
    QFileInfo info(path);
    QString end = info.absoluteFilePath();
    for (int depth = 0; depth < 40 && info.isSymLink(); ++depth) {
        end = info.symLinkTarget();
        info.setFile(end);
    }
    return end;
}

// Twelve letters and digits from the system's random source.
QString RandomLetters() {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString letters;
    for (int i = 0; i < kWriteTemporaryLetters; ++i) {
        letters.append(QChar::fromLatin1(
            kAlphabet[QRandomGenerator::system()->bounded(int(sizeof kAlphabet) - 1)]));
    }
    return letters;
}

mode_t ModeBits(QFileDevice::Permissions permissions) {
    mode_t bits = 0;
    const auto set = [&](QFileDevice::Permission p, mode_t bit) {
        if (permissions.testFlag(p)) {
            bits |= bit;
        }
    };
    set(QFileDevice::ReadOwner, S_IRUSR);
    set(QFileDevice::WriteOwner, S_IWUSR);
    set(QFileDevice::ExeOwner, S_IXUSR);
    set(QFileDevice::ReadUser, S_IRUSR);
    set(QFileDevice::WriteUser, S_IWUSR);
    set(QFileDevice::ExeUser, S_IXUSR);
    set(QFileDevice::ReadGroup, S_IRGRP);
    set(QFileDevice::WriteGroup, S_IWGRP);
    set(QFileDevice::ExeGroup, S_IXGRP);
    set(QFileDevice::ReadOther, S_IROTH);
    set(QFileDevice::WriteOther, S_IWOTH);
    set(QFileDevice::ExeOther, S_IXOTH);
    return bits;
}

QString SystemReason(int error) {
    return QString::fromLocal8Bit(strerror(error));
}

Result WriteWhole(const QString& path, QByteArrayView data,
                  std::optional<QFileDevice::Permissions> mode) {
    const QString outside = LinkOutsideFolder(path);
    if (!outside.isEmpty()) {
        return Result::Failure(
            u"Cannot write %1: it is a link to %2, outside its folder; the link is left as it is."_s
                .arg(path, outside));
    }
    const auto fail = [&path](int error) {
        return Result::Failure(u"Cannot write %1: %2"_s.arg(path, SystemReason(error)));
    };
    const QString target = WriteTarget(path);
    const QFileInfo targetInfo(target);
    if (targetInfo.isDir()) {
        return fail(EISDIR);
    }
    const QByteArray nativeTarget = QFile::encodeName(target);
    // The temporary file carries a name only our writer makes, so the clean-up at start can tell
    // it from every file a person keeps beside ours.
    QByteArray nativeTemporary;
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        nativeTemporary = QFile::encodeName(
            QDir(targetInfo.absolutePath())
                .filePath(WriteTemporaryName(targetInfo.fileName(), RandomLetters())));
        fd = open(nativeTemporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  0666);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd < 0) {
        return fail(errno);
    }
    const auto abandon = [&](int error) {
        close(fd);
        unlink(nativeTemporary.constData());
        return fail(error);
    };
    // The mode goes on the temporary file, so the name never shows the data with another mode; a
    // replaced file keeps its own.
    struct stat existing {};
    std::optional<mode_t> bits;
    if (mode) {
        bits = ModeBits(*mode);
    } else if (stat(nativeTarget.constData(), &existing) == 0) {
        bits = existing.st_mode & 07777;
    }
    if (bits && fchmod(fd, *bits) != 0) {
        return abandon(errno);
    }
    const char* next = data.data();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t written = write(fd, next, size_t(left));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return abandon(errno);
        }
        next += written;
        left -= written;
    }
    // On the disk before it takes the name.
    if (fsync(fd) != 0) {
        return abandon(errno);
    }
    if (close(fd) != 0) {
        const int error = errno;
        unlink(nativeTemporary.constData());
        return fail(error);
    }
    if (rename(nativeTemporary.constData(), nativeTarget.constData()) != 0) {
        const int error = errno;
        unlink(nativeTemporary.constData());
        return fail(error);
    }
    return {};
}

}  // namespace

Result WriteWholeFile(const QString& path, QByteArrayView data) {
    return WriteWhole(path, data, std::nullopt);
}

Result WriteWholeFile(const QString& path, QByteArrayView data, QFileDevice::Permissions mode) {
    return WriteWhole(path, data, mode);
}

Result CopyWholeFile(const QString& source, const QString& target) {
    QByteArray data;
    if (const Result read = ReadWholeFile(source, data); !read) {
        return read;
    }
    return WriteWholeFile(target, data);
}

namespace {

// The temporary name of a whole-file write of one of names.
bool IsWriteTemporaryName(QStringView entry, const QStringList& names) {
    const QStringView marker = kWriteTemporaryMarker;
    if (!entry.startsWith(u'.') || entry.size() < 1 + marker.size() + kWriteTemporaryLetters + 1) {
        return false;
    }
    const QStringView letters = entry.last(kWriteTemporaryLetters);
    for (const QChar c : letters) {
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))) {
            return false;
        }
    }
    const QStringView rest = entry.first(entry.size() - kWriteTemporaryLetters);
    if (!rest.endsWith(marker)) {
        return false;
    }
    const QStringView base = rest.sliced(1, rest.size() - 1 - marker.size());
    return std::any_of(names.begin(), names.end(), [&](const QString& name) {
        return base.compare(name, Qt::CaseInsensitive) == 0;
    });
}

// Whether no process holds the file open for writing: the system grants a read lease only then.
// nullopt when the file system gives no leases.
std::optional<bool> NobodyWrites(int fd) {
    if (fcntl(fd, F_SETLEASE, F_RDLCK) == 0) {
        return true;
    }
    if (errno == EAGAIN) {
        return false;
    }
    return std::nullopt;
}

// Removes one leftover when it is one; the lease (when granted) is held across the removal, so a
// writer cannot have opened it in between.
bool RemoveIfLeftover(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    const int fd = open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bool removed = false;
    struct stat opened {};
    if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == geteuid() &&
        opened.st_nlink == 1) {
        const std::optional<bool> unwritten = NobodyWrites(fd);
        constexpr time_t kUnchangedSeconds = 60;
        const bool mayGo = unwritten.has_value()
                               ? *unwritten
                               : opened.st_mtime + kUnchangedSeconds < time(nullptr);
        struct stat named {};
        // Still the same file under that name (not replaced since it was opened).
        if (mayGo && lstat(native.constData(), &named) == 0 && named.st_dev == opened.st_dev &&
            named.st_ino == opened.st_ino) {
            removed = unlink(native.constData()) == 0;
        }
        if (unwritten.has_value() && *unwritten) {
            fcntl(fd, F_SETLEASE, F_UNLCK);
        }
    }
    close(fd);
    return removed;
}

}  // namespace

QStringList RemoveWriteLeftovers(const QString& folder, const QStringList& names) {
    QStringList removed;
    const QStringList entries =
        QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    // A lease that breaks signals its holder with SIGIO, whose default ends the program: ignored
    // while leases are held (a write that breaks one waits for its release, a few calls later).
    struct sigaction ignore {};
    struct sigaction before {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGIO, &ignore, &before);
    for (const QString& entry : entries) {
        if (IsWriteTemporaryName(entry, names)) {
            const QString path = QDir(folder).filePath(entry);
            if (RemoveIfLeftover(path)) {
                removed.append(path);
            }
        }
    }
    sigaction(SIGIO, &before, nullptr);
    return removed;
}

Result MoveFile(const QString& source, const QString& target) {
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    struct stat info {};
    if (::lstat(to.constData(), &info) == 0) {
        return Result::Failure(u"Cannot move %1 to %2: the target exists"_s.arg(source, target));
    }
    if (::rename(from.constData(), to.constData()) != 0) {
        return Result::Failure(u"Cannot move %1 to %2: %3"_s.arg(
            source, target, QString::fromLocal8Bit(std::strerror(errno))));
    }
    return {};
}

Result MakeFolders(const QString& path) {
    if (QFileInfo(path).isDir()) {
        return {};
    }
    const QString above = QFileInfo(path).absolutePath();
    if (above != path && !QFileInfo(above).isDir()) {
        if (Result made = MakeFolders(above); !made) {
            return made;
        }
    }
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0) {
        const int error = errno;
        // Made meanwhile by another process is made; a file of that name is in the way.
        if (error != EEXIST || !QFileInfo(path).isDir()) {
            return Result::Failure(u"Cannot make the folder %1: %2"_s.arg(
                path, QString::fromLocal8Bit(std::strerror(error))));
        }
    }
    return {};
}

QString StateFolder(const QString& program) {
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base)) {
        base = QDir::homePath() + u"/.local/state"_s;
    }
    return QDir::cleanPath(base + u'/' + program);
}

Result DeleteFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) {
        return {};
    }
    QFile file(path);
    if (!file.remove()) {
        return Result::Failure(u"Cannot remove %1: %2"_s.arg(path, file.errorString()));
    }
    return {};
}

QString FindIgnoringCase(const QString& folder, QStringView relativePath) {
    QString resolved = folder;
    const QList<QStringView> parts = relativePath.split(u'/');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QStringView part = parts[i];
        if (i > 0 || (!resolved.isEmpty() && !resolved.endsWith(u'/'))) {
            resolved += u'/';
        }
        if (part.isEmpty() || part == u"." || part == u"..") {
            resolved += part;
            continue;
        }
        if (QFileInfo::exists(resolved + part)) {
            resolved += part;
            continue;
        }
        const QDir dir(resolved.isEmpty() ? u"."_s : resolved);
        const QStringList names = dir.entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        QString match;
        for (const QString& name : names) {
            if (name.compare(part, Qt::CaseInsensitive) == 0) {
                match = name;
                break;
            }
        }
        if (match.isEmpty()) {
            // Nothing by that name in any case: the rest is a name to be created.
            for (qsizetype j = i; j < parts.size(); ++j) {
                if (j > i) {
                    resolved += u'/';
                }
                resolved += parts[j];
            }
            return resolved;
        }
        resolved += match;
    }
    return resolved;
}

}  // namespace platform
