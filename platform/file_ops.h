#pragma once
// Whole-file operations. Nothing here ever leaves half a file behind: writes and copies go
// through a temporary file in the target's folder and a rename.

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "platform/result.h"

namespace platform {

// The largest file any reader of ours accepts; larger files read as unreadable.
inline constexpr qint64 kMaxReadBytes = qint64(64) * 1024 * 1024;

bool FileExists(const QString& path);  // a regular file (or a link to one)
bool FolderExists(const QString& path);

// The whole file into data; fails (data empty) when it is missing, not a file, unreadable or
// larger than maxBytes, saying which with the system's reason.
Result ReadWholeFile(const QString& path, QByteArray& data, qint64 maxBytes = kMaxReadBytes);

// Creates or replaces path with data, atomically. On failure the message tells why and any old
// file is untouched. A replaced file keeps its mode.
//
// A symbolic link at path is written through only when the file it ends at lies in the link's
// own folder or below it; a link leading anywhere else (or dangling outside) is refused and
// left as it is, so a planted link cannot make the write land outside the program's folders.
Result WriteWholeFile(const QString& path, QByteArrayView data);
// The same, and the file ends with exactly this mode (set before the file appears under its
// name, so it is never visible with another): for files holding a password or a program.
Result WriteWholeFile(const QString& path, QByteArrayView data, QFileDevice::Permissions mode);

// Readable and writable by the owner only (0600): the mode of files holding a password.
inline constexpr QFileDevice::Permissions kOwnerOnlyMode =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
    QFileDevice::WriteUser;

// The signature of WriteWholeFile, for callers that take the writer as a service.
using WholeFileWriter = std::function<Result(const QString& path, QByteArrayView data)>;

// Whole-file copy; fails when the source cannot be read or the target cannot be made, saying
// which. The target is either the complete copy or unchanged.
Result CopyWholeFile(const QString& source, const QString& target);

// The name a whole-file write of fileName gives its temporary file until it is complete: a dot,
// the file's name, a fixed marker and twelve random letters and digits
// (".Vantor.ini.kv-unfinished-q3ZtR8aWm1Kx"), a name no person would choose. The rename to the
// file's own name takes it away at once.
inline constexpr QStringView kWriteTemporaryMarker = u".kv-unfinished-";
inline constexpr int kWriteTemporaryLetters = 12;
QString WriteTemporaryName(const QString& fileName, const QString& letters);

// Removes in folder what interrupted whole-file writes of the named files left behind: entries
// named exactly as WriteTemporaryName makes them after one of names (ASCII case ignored) that are
// regular files (no link, no folder), owned by this user, with no other name, and that no process
// holds open for writing (a write in progress, ours or another program's, is never touched; where
// the file system cannot tell, only files unchanged for a minute go). Anything else is left alone,
// whatever its name: a player's "Vantor.ini.backup" or "Vantor.ini.before" is the player's.
// Returns the paths removed.
QStringList RemoveWriteLeftovers(const QString& folder, const QStringList& names);

// Gives a file another name in the same file system (a rename: the file is never copied); fails
// when the source is missing or the target exists, saying why.
Result MoveFile(const QString& source, const QString& target);

// Makes a folder and the folders above it that are missing, those made readable by the owner
// only (0700); fails saying why. An existing folder counts as made; a file of its name does not.
Result MakeFolders(const QString& path);

// The folder for the programs' own state kept between runs: $XDG_STATE_HOME/<program>, or
// ~/.local/state/<program> when that is unset or not an absolute path. Not made here.
QString StateFolder(const QString& program);

// Removes a file; a missing file counts as removed.
Result DeleteFile(const QString& path);

// folder + relativePath ('/'-separated), each part taken as it exists on disk whatever its
// letter case: game folders copied from Windows spell "User.ini" as "user.ini" or "Help" as
// "HELP". A part that exists as written is kept; otherwise the first entry (by name) equal to it
// ignoring case is taken; from the first part that matches nothing, the rest stays as written,
// so a file that is created gets the name given. "." and ".." parts are kept as they are.
QString FindIgnoringCase(const QString& folder, QStringView relativePath);

}  // namespace platform
