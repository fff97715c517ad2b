#pragma once
// Desktop shortcuts as freedesktop Desktop Entry files.

#include <QString>
#include <QStringList>

#include "platform/result.h"

namespace platform {

struct DesktopEntry {
    QString name;           // Name=
    QString comment;        // Comment=
    QString program;        // absolute path of the program; quoted into Exec= as the rules require
    QStringList arguments;  // given to the program after it, each one quoted the same way
    QString workingFolder;  // Path=
};

// The user's desktop folder as the XDG user directories name it (translated names included),
// without a trailing '/'; empty when that folder does not exist.
QString DesktopFolder();

// Writes folder/fileName (Type=Application, Name, Comment, Exec, Path, Terminal=false) with mode
// 0755, atomically (the mode is set before the entry takes its name, so it is never there
// without it), replacing an older one. Name, Comment and Path are escaped as string values
// (\\, \n, \t, \r). On failure any older file is untouched and the message tells why.
Result WriteDesktopEntry(const QString& folder, const QString& fileName, const DesktopEntry& entry);

// The Exec= value that starts program with arguments: every word quoted and escaped per the
// Desktop Entry rules, a literal '%' doubled. A program path holding a '%' is started through
// env: launchers that look the program up before expanding the field codes (GLib's) would
// otherwise search for the doubled name and refuse the entry.
QString DesktopExecValue(const QString& program, const QStringList& arguments = {});

}  // namespace platform
