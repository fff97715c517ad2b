#pragma once
// Desktop shortcuts as freedesktop Desktop Entry files.

#include <QString>

namespace platform {

struct DesktopEntry {
    QString name;           // Name=
    QString comment;        // Comment=
    QString program;        // absolute path of the program; quoted into Exec= as the rules require
    QString workingFolder;  // Path=
};

struct ShortcutResult {
    bool ok = false;
    QString error;  // why not, for the user
};

// The user's desktop folder as the XDG user directories name it (translated names included),
// without a trailing '/'; empty when that folder does not exist.
QString DesktopFolder();

// Writes folder/fileName (Type=Application, Name, Comment, Exec, Path, Terminal=false) with mode
// 0755, atomically, replacing an older one. Name, Comment and Path are escaped as string values
// (\\, \n, \t, \r). On failure any older file is untouched and error tells why.
ShortcutResult WriteDesktopEntry(const QString& folder, const QString& fileName,
                                 const DesktopEntry& entry);

// The Exec= value for a program path: quoted and escaped per the Desktop Entry rules.
QString DesktopExecValue(const QString& program);

}  // namespace platform
