/*
 * Maps the user-file choice to and from the name it is stored under, and removes the temporary
 * files that interrupted writes left beside the programs' own files in the System folder and in
 * the Help folder.
 */
#include "kestrava/game_files.h"

#include <QStringList>

#include "kestrava/launcher_settings_file.h"
#include "platform/file_ops.h"
#include "platform/program_folder.h"

namespace kestrava {

QByteArrayView UserFileName(UserFile file) {
    return file == UserFile::Mod ? QByteArrayView("KVUser") : QByteArrayView("User");
}

// Only the exact bytes "KVUser" select the mod's file; "kvuser", an empty name or any other stored
// text falls back to the standard User.ini.
UserFile UserFileOf(QByteArrayView storedName) {
    return storedName == UserFileName(UserFile::Mod) ? UserFile::Mod : UserFile::Standard;
}

void RemoveSaveLeftovers(const QString& systemFolder) {
    const QStringList systemFiles = {QString::fromLatin1(kProfileFileName),
                                     QString::fromLatin1(kProfileCopyFileName),
                                     QString::fromLatin1(kModGameIniFileName),
                                     QString::fromLatin1(kServerUserIniFileName),
                                     QString::fromLatin1(kModUserIniFileName),
                                     QString::fromLatin1(kMonitorSettingsFileName),
                                     QString::fromLatin1(kLauncherSettingsFileName)};
    // The results are dropped: a leftover that cannot be removed is simply left, and nothing here
    // holds a program's start back.
    static_cast<void>(platform::RemoveWriteLeftovers(systemFolder, systemFiles));
    // The picture swap (logo_swap.h) keeps the game's picture there while a game starts.
    static_cast<void>(platform::RemoveWriteLeftovers(platform::InFolder(systemFolder, kHelpFolder),
                                                     {QString::fromUtf16(kLogoBackupFileName)}));
}

}  // namespace kestrava
