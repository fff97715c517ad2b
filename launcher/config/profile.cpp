#include "launcher/config/profile.h"

#include "kestrava/game_files.h"
#include "launcher/config/templates.h"
#include "platform/file_ops.h"
#include "platform/ini_file.h"
#include "platform/program_folder.h"

using namespace Qt::Literals::StringLiterals;

namespace launcher {

namespace {

QString ProfilePath(const QString& launcherFolder) {
    return platform::InFolder(launcherFolder, QString::fromLatin1(kestrava::kProfileFileName));
}

// Why a profile that was read is not one of this release, for the player.
QString WhyNotThisRelease(const platform::DecodedText& profile) {
    // A value never holds a line end: this default tells a missing Firstrun from an empty one.
    const QByteArray kMissing = "\n";
    const QByteArray marker = platform::ReadIniValue(profile.text, kestrava::kProfileSection,
                                                     kestrava::kFirstrunKey, kMissing);
    const QString wanted = u"%1=%2"_s.arg(QString::fromLatin1(kestrava::kFirstrunKey),
                                          QString::fromLatin1(kestrava::kFirstrunMarker));
    if (marker == kMissing) {
        return u"it holds no %1 line in a [%2] section"_s.arg(
            QString::fromLatin1(kestrava::kFirstrunKey),
            QString::fromLatin1(kestrava::kProfileSection));
    }
    // Shown as the profile holds it, within reason.
    constexpr qsizetype kShownBytes = 40;
    return u"its %1 line reads \"%2\" where this release writes %3"_s.arg(
        QString::fromLatin1(kestrava::kFirstrunKey),
        QString::fromLatin1(marker.left(kShownBytes)) +
            (marker.size() > kShownBytes ? u"..."_s : QString()),
        wanted);
}

}  // namespace

QString ProfileCopyPath(const QString& launcherFolder) {
    return platform::InFolder(launcherFolder, QString::fromLatin1(kestrava::kProfileCopyFileName));
}

platform::Result FirstRunCheck(const QString& launcherFolder) {
    const QString path = ProfilePath(launcherFolder);
    if (!platform::FileExists(path)) {
        return platform::Result::Failure({}, kNoProfileOfThisRelease);
    }
    // Read once with the reason kept: the ini reader would give "no marker" for a file it cannot
    // read, and that must never count as a profile of another release.
    platform::DecodedText profile;
    if (const platform::Result read = platform::ReadIniText(path, profile); !read) {
        return platform::Result::Failure(read.Message(), kProfileUnreadable);
    }
    const QByteArray marker =
        platform::ReadIniValue(profile.text, kestrava::kProfileSection, kestrava::kFirstrunKey);
    if (marker == QByteArrayView(kestrava::kFirstrunMarker)) {
        return {};
    }
    // A profile of another release: its choices do not fit this one, so it goes, but only once
    // a whole copy of it is on disk. When that or the removal fails it stays, and the check
    // keeps failing.
    const QString copy = ProfileCopyPath(launcherFolder);
    const QString why = WhyNotThisRelease(profile);
    if (const platform::Result copied = platform::CopyWholeFile(path, copy); !copied) {
        return platform::Result::Failure(
            u"Your profile %1 is not one of this release: %2. It could not be kept as %3, so it "
            u"is left as it is.\n%4"_s.arg(path, why, copy, copied.Message()),
            kProfileNotSetAside);
    }
    if (const platform::Result removed = platform::DeleteFile(path); !removed) {
        return platform::Result::Failure(
            u"Your profile %1 is not one of this release: %2. It could not be removed, so it is "
            u"left as it is (a copy is in %3).\n%4"_s.arg(path, why, copy, removed.Message()),
            kProfileNotSetAside);
    }
    return platform::Result::Failure(
        u"Your profile %1 is not one of this release: %2.\n\nIt is replaced by a new profile, "
        u"with the skin and team reset. The old one is kept as %3."_s.arg(path, why, copy),
        kProfileSetAside);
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
