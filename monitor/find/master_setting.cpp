/*
 * Reads the master servers from the launcher's settings file in the monitor folder, keeping the
 * stored value's rejected items, with the built-in defaults as the fallback.
 */
#include "monitor/find/master_setting.h"

#include "kestrava/launcher_settings_file.h"
#include "platform/ini_file.h"
#include "platform/program_folder.h"

namespace monitor {

MasterSetting LoadMasterSetting(const QString& monitorFolder) {
    const platform::IniFile file(platform::InFolder(
        monitorFolder, QString::fromLatin1(kestrava::kLauncherSettingsFileName)));
    const QByteArray stored =
        file.ReadString(kestrava::kLauncherSettingsSection, kestrava::kMasterServersKey);
    MasterSetting setting;
    setting.masters = ParseMasterList(QString::fromLatin1(stored), &setting.rejected);
    // The stored value's rejected items stay in the result even when the defaults replace it; the
    // defaults' own rejects are dropped.
    if (setting.masters.isEmpty()) {
        QStringList ignored;
        setting.masters =
            ParseMasterList(QString::fromLatin1(kestrava::kDefaultMasterServers), &ignored);
    }
    return setting;
}

}  // namespace monitor
