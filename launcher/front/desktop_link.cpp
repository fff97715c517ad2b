#include "launcher/front/desktop_link.h"

#include "platform/desktop_shortcut.h"
#include "platform/file_ops.h"

using namespace Qt::Literals::StringLiterals;

namespace launcher {

QString msLink::SpecialFolderPath(QString* error) {
    QString folder = platform::DesktopFolder();
    if (folder.isEmpty() && error != nullptr) {
        *error = u"Could not get the location of a special folder"_s;
    }
    return folder;
}

platform::Result msLink::CreateShortcut(const QString& program, const QStringList& arguments,
                                        const QString& workingFolder, const QString& linkFolder,
                                        const QString& name) {
    // Without a desktop folder there is nowhere sensible to put the entry: a relative or root
    // path would scatter it wherever the process happens to stand.
    if (linkFolder.isEmpty() || !platform::FolderExists(linkFolder)) {
        return platform::Result::Failure(u"Could not create a shortcut in "_s + linkFolder);
    }
    const platform::DesktopEntry entry{name, name, program, arguments, workingFolder};
    const platform::Result written =
        platform::WriteDesktopEntry(linkFolder, name + u".desktop"_s, entry);
    if (!written) {
        return platform::Result::Failure(u"IPersistFile->Save() Error\n"_s + written.Message());
    }
    return {};
}

}  // namespace launcher
