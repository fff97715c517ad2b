#include "platform/file_ops.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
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

Result WriteWhole(const QString& path, QByteArrayView data,
                  std::optional<QFileDevice::Permissions> mode) {
    const QString outside = LinkOutsideFolder(path);
    if (!outside.isEmpty()) {
        return Result::Failure(
            u"Cannot write %1: it is a link to %2, outside its folder; the link is left as it is."_s
                .arg(path, outside));
    }
    const auto fail = [&path](const QFileDevice& file) {
        return Result::Failure(u"Cannot write %1: %2"_s.arg(path, file.errorString()));
    };
    QSaveFile file(path);
    // Writing into a read-only folder must fail rather than write in place.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        return fail(file);
    }
    // The mode goes on the temporary file, so the name never shows the data with another mode.
    if (mode && !file.setPermissions(*mode)) {
        const Result failure = fail(file);
        file.cancelWriting();
        return failure;
    }
    if (file.write(data.data(), data.size()) != data.size()) {
        const Result failure = fail(file);
        file.cancelWriting();
        return failure;
    }
    // QSaveFile::commit flushes and fsyncs the temporary file before the rename.
    if (!file.commit()) {
        return fail(file);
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

// The name a whole-file write of one of names gives its temporary file.
bool IsWriteTemporaryName(QStringView entry, const QStringList& names) {
    constexpr qsizetype kLetters = 6;
    if (entry.size() < kLetters + 2 || entry[entry.size() - kLetters - 1] != u'.') {
        return false;
    }
    for (const QChar c : entry.last(kLetters)) {
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))) {
            return false;
        }
    }
    const QStringView base = entry.first(entry.size() - kLetters - 1);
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
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST) {
        return Result::Failure(u"Cannot make the folder %1: %2"_s.arg(
            path, QString::fromLocal8Bit(std::strerror(errno))));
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
