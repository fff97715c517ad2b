#include "kestrava/logo_swap.h"

#include "kestrava/game_files.h"
#include "platform/file_ops.h"
#include "platform/program_folder.h"

namespace kestrava {

namespace {

struct LogoFiles {
    QString picture;
    QString backup;
    QString modPicture;
};

LogoFiles FilesIn(const QString& systemFolder) {
    const auto inHelp = [&systemFolder](const char16_t* name) {
        return platform::InFolder(systemFolder, QString(QString::fromUtf16(kHelpFolder) + u'\\' +
                                                        QString::fromUtf16(name)));
    };
    return {inHelp(kLogoFileName), inHelp(kLogoBackupFileName),
            platform::InFolder(systemFolder, u"..\\KV_Help\\Togo.bmp")};
}

}  // namespace

bool SwapLogo(const QString& systemFolder) {
    const LogoFiles files = FilesIn(systemFolder);
    if (platform::FileExists(files.backup)) {
        // An earlier swap still waits for its restore; its backup holds the game's picture.
        return false;
    }
    if (platform::FileExists(files.picture) &&
        !platform::CopyWholeFile(files.picture, files.backup)) {
        // Without a backup the game's own picture would be lost by the swap.
        return false;
    }
    // Without the mod's picture the game shows its own: no reason to hold the start back.
    static_cast<void>(platform::CopyWholeFile(files.modPicture, files.picture));
    return true;
}

void RestoreLogo(const QString& systemFolder) {
    const LogoFiles files = FilesIn(systemFolder);
    if (!platform::FileExists(files.backup)) {
        return;
    }
    // The backup goes only once the game's picture is safely back in place.
    if (platform::CopyWholeFile(files.backup, files.picture)) {
        // A backup that cannot be removed is put back again by the next restore.
        static_cast<void>(platform::DeleteFile(files.backup));
    }
}

}  // namespace kestrava
