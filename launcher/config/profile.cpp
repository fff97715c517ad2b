#include "launcher/config/profile.h"

#include "kestrava/profile_file.h"
#include "launcher/config/templates.h"
#include "platform/file_ops.h"
#include "platform/ini_file.h"
#include "platform/program_folder.h"

namespace launcher {

namespace {

QString ProfilePath(const QString& launcherFolder) {
    return platform::InFolder(launcherFolder, QString::fromLatin1(kestrava::kProfileFileName));
}

}  // namespace

bool FirstRunCheck(const QString& launcherFolder, QString* unreadable) {
    const QString path = ProfilePath(launcherFolder);
    if (!platform::FileExists(path)) {
        return false;
    }
    // Read once with the reason kept: the ini reader would give "no marker" for a file it cannot
    // read, and that must never count as a profile of another release.
    QString reason;
    const std::optional<QByteArray> data =
        platform::ReadWholeFile(path, platform::kMaxIniBytes, &reason);
    if (!data) {
        if (unreadable != nullptr) {
            *unreadable = reason;
        }
        return false;
    }
    const QByteArray marker =
        platform::ReadIniValue(*data, kestrava::kProfileSection, kestrava::kFirstrunKey);
    if (marker == QByteArrayView(kestrava::kFirstrunMarker)) {
        return true;
    }
    // A profile of another release: its choices do not fit this one, so it goes. When it
    // cannot be removed it stays, and the check keeps failing.
    platform::DeleteFile(path);
    return false;
}

bool CreateProfile(const QString& launcherFolder) {
    const QString path = ProfilePath(launcherFolder);
    if (platform::FileExists(path)) {
        return false;
    }
    return platform::WriteWholeFile(path, ProfileTemplate());
}

}  // namespace launcher
