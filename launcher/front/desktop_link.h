#pragma once
// The launcher's shortcut to itself on the user's desktop, written as a freedesktop
// Desktop Entry ("<name>.desktop").

#include <QString>
#include <QStringList>

#include "platform/result.h"

namespace launcher {

inline constexpr char16_t kShortcutName[] = u"Kestrava Beta 5.2";

// Made per use; it holds nothing between uses.
class msLink {
public:
    virtual ~msLink() = default;

    // The user's desktop folder; "" with "Could not get the location of a special folder" in
    // *error when there is none.
    QString SpecialFolderPath(QString* error);

    // Writes linkFolder/name.desktop starting program with arguments in workingFolder, with
    // name as its name and comment, replacing an older one. A failed write fails with
    // "IPersistFile->Save() Error" and the reason on the next line.
    platform::Result CreateShortcut(const QString& program, const QStringList& arguments,
                                    const QString& workingFolder, const QString& linkFolder,
                                    const QString& name);
};

}  // namespace launcher
