#include "monitor/watch/watch_settings.h"

#include <algorithm>
#include <optional>

#include "monitor/settings/server_list.h"
#include "monitor/watch/watch_rules.h"
#include "platform/conversions.h"
#include "platform/ini_file.h"
#include "platform/program_folder.h"

namespace monitor {

namespace {

QString SettingsPath(const QString& monitorFolder) {
    return platform::InFolder(monitorFolder, QString::fromLatin1(kSettingsFileName));
}

}  // namespace

int ClampWatchIntervalSeconds(int seconds) {
    return std::clamp(seconds, kWatchIntervalMinSeconds, kWatchIntervalMaxSeconds);
}

int LoadWatchIntervalSeconds(const QString& monitorFolder) {
    const QByteArray value =
        platform::IniFile(SettingsPath(monitorFolder)).ReadString(kWatchSection, kWatchIntervalKey);
    const QByteArrayView text = QByteArrayView(value).trimmed();
    if (const std::optional<int> seconds = platform::StrToInt(text)) {
        return ClampWatchIntervalSeconds(*seconds);
    }
    // A whole number past the 32-bit range is still outside the interval's range, at the end
    // its sign points to.
    const QByteArrayView digits =
        text.startsWith('-') || text.startsWith('+') ? text.sliced(1) : text;
    const bool isWholeNumber =
        !digits.isEmpty() &&
        std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (isWholeNumber) {
        return text.startsWith('-') ? kWatchIntervalMinSeconds : kWatchIntervalMaxSeconds;
    }
    return kWatchIntervalDefaultSeconds;
}

platform::Result SaveWatchIntervalSeconds(const QString& monitorFolder, int seconds,
                                          const platform::WholeFileWriter& writer) {
    return platform::WriteIniValues(SettingsPath(monitorFolder),
                                    {{kWatchSection.toByteArray(), kWatchIntervalKey.toByteArray(),
                                      QByteArray::number(ClampWatchIntervalSeconds(seconds))}},
                                    writer);
}

namespace {

int ClampGameOnHumans(int humans) {
    return humans <= 0 ? 0 : std::clamp(humans, kGameOnMinHumans, kGameOnMaxHumans);
}

}  // namespace

int LoadGameOnHumans(const QString& monitorFolder) {
    const QByteArray value =
        platform::IniFile(SettingsPath(monitorFolder)).ReadString(kWatchSection, kGameOnHumansKey);
    const std::optional<int> humans = platform::StrToInt(QByteArrayView(value.trimmed()));
    return humans ? ClampGameOnHumans(*humans) : 0;
}

platform::Result SaveGameOnHumans(const QString& monitorFolder, int humans,
                                  const platform::WholeFileWriter& writer) {
    return platform::WriteIniValues(SettingsPath(monitorFolder),
                                    {{kWatchSection.toByteArray(), kGameOnHumansKey.toByteArray(),
                                      QByteArray::number(ClampGameOnHumans(humans))}},
                                    writer);
}

bool LoadGameOnCoversMasters(const QString& monitorFolder) {
    const QByteArray value =
        platform::IniFile(SettingsPath(monitorFolder)).ReadString(kWatchSection, kGameOnMastersKey);
    return value.trimmed() == "1";
}

platform::Result SaveGameOnCoversMasters(const QString& monitorFolder, bool coversMasters,
                                         const platform::WholeFileWriter& writer) {
    return platform::WriteIniValues(SettingsPath(monitorFolder),
                                    {{kWatchSection.toByteArray(), kGameOnMastersKey.toByteArray(),
                                      QByteArray(coversMasters ? "1" : "0")}},
                                    writer);
}

}  // namespace monitor
