#include "launcher/config/profile.h"

#include "kestrava/game_files.h"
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

platform::Result FirstRunCheck(const QString& launcherFolder) {
    const QString path = ProfilePath(launcherFolder);
    if (!platform::FileExists(path)) {
        return platform::Result::Failure({}, kNoProfileOfThisRelease);
    }
    // Read once with the reason kept: the ini reader would give "no marker" for a file it cannot
    // read, and that must never count as a profile of another release.
    QByteArray data;
    if (const platform::Result read = platform::ReadWholeFile(path, data, platform::kMaxIniBytes);
        !read) {
        return platform::Result::Failure(read.Message(), kProfileUnreadable);
    }
    const QByteArray marker =
        platform::ReadIniValue(data, kestrava::kProfileSection, kestrava::kFirstrunKey);
    if (marker == QByteArrayView(kestrava::kFirstrunMarker)) {
        return {};
    }
    // A profile of another release: its choices do not fit this one, so it goes. When it
    // cannot be removed it stays, and the check keeps failing.
    static_cast<void>(platform::DeleteFile(path));
    return platform::Result::Failure({}, kNoProfileOfThisRelease);
}

platform::Result CreateProfile(const QString& launcherFolder) {
    const QString path = ProfilePath(launcherFolder);
    if (platform::FileExists(path)) {
        return platform::Result::Failure({}, kProfileAlreadyThere);
    }
    const platform::Result written = platform::WriteWholeFile(path, ProfileTemplate());
    if (!written) {
        return platform::Result::Failure(written.Message(), kProfileNotWritten);
    }
    return {};
}

}  // namespace launcher
