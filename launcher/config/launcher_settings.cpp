#include "launcher/config/launcher_settings.h"

#include <vector>

#include "platform/file_ops.h"
#include "platform/ini_file.h"
#include "platform/program_folder.h"

namespace launcher {

QString MakeInstallationPassword(QRandomGenerator& random) {
    QString password;
    for (int i = 0; i < kWebAdminPasswordLength; ++i) {
        password.append(QChar(u'a' + char16_t(random.bounded(26))));
    }
    return password;
}

LauncherSettings LoadLauncherSettings(const QString& launcherFolder) {
    return LoadLauncherSettings(launcherFolder, *QRandomGenerator::system());
}

LauncherSettings LoadLauncherSettings(const QString& launcherFolder, QRandomGenerator& random) {
    const QString path =
        platform::InFolder(launcherFolder, QString::fromLatin1(kLauncherSettingsFileName));
    // Read once. A file that cannot be read (too large, no permission) gives the defaults for
    // this run and is left as it is.
    const platform::IniSnapshot ini(path);
    const bool isReadable = ini.IsRead() || !platform::FileExists(path);
    std::vector<platform::IniValue> missing;
    // An empty value is as good as none: an empty password would open the web admin to all.
    auto read = [&](const char* key, const QString& fallback) {
        const QByteArray stored = ini.ReadString(kLauncherSettingsSection, key);
        if (!stored.isEmpty()) {
            return QString::fromLatin1(stored);
        }
        missing.push_back(
            {QByteArray(kLauncherSettingsSection), QByteArray(key), fallback.toLatin1()});
        return fallback;
    };
    LauncherSettings settings;
    settings.webAdminUser = read(kWebAdminUserKey, QString::fromLatin1(kDefaultWebAdminUser));
    settings.webAdminPassword = read(kWebAdminPasswordKey, MakeInstallationPassword(random));
    settings.websiteAddress = read(kWebsiteKey, QString::fromLatin1(kDefaultWebsiteAddress));
    settings.makersName = read(kMakersKey, QString::fromLatin1(kDefaultMakersName));
    settings.masterServers =
        read(kestrava::kMasterServersKey, QString::fromLatin1(kestrava::kDefaultMasterServers));
    if (missing.empty() || !isReadable) {
        return settings;
    }

    // One write with the owner-only mode: the file appears complete and restricted at once, so
    // a kill can leave neither an empty file nor the password readable by others. A folder
    // that cannot be written still gives the values for this run.
    static_cast<void>(
        platform::WriteIniValues(path, missing, [](const QString& target, QByteArrayView data) {
            return platform::WriteWholeFile(target, data, platform::kOwnerOnlyMode);
        }));
    return settings;
}

}  // namespace launcher
