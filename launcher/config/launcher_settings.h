#pragma once
// The launcher's own settings file "HalcyraLauncher.ini" in the launcher folder: the dedicated
// server's web-admin login, the mod's web site, the makers' name and the master servers. The
// game-build keys of the same file (programs, preference folder, Wine) are read by
// kestrava/game_build.

#include <QRandomGenerator>
#include <QString>

#include "kestrava/game_build.h"
#include "kestrava/launcher_settings_file.h"

namespace launcher {

// The file and section are shared with the monitor, which reads the game keys (game_build.h).
using kestrava::kLauncherSettingsFileName;
using kestrava::kLauncherSettingsSection;
inline constexpr char kWebAdminUserKey[] = "WebAdminUser";
inline constexpr char kWebAdminPasswordKey[] = "WebAdminPassword";
inline constexpr char kWebsiteKey[] = "Website";
inline constexpr char kMakersKey[] = "Makers";

inline constexpr char kDefaultWebAdminUser[] = "admin";
inline constexpr char kDefaultWebsiteAddress[] = "https://www.kestrava-mod.net/";
inline constexpr char kDefaultMakersName[] = "The Kestrava Team";
inline constexpr int kWebAdminPasswordLength = 5;

struct LauncherSettings {
    QString webAdminUser;
    QString webAdminPassword;
    QString websiteAddress;
    QString makersName;
    QString masterServers;  // read by the monitor's server search
};

// A web-admin password for one installation: five random lower-case letters.
QString MakeInstallationPassword(QRandomGenerator& random);

// Reads the settings; missing or empty values get their defaults and are stored (the password
// is made for this installation, never built in). The file is kept readable by its owner only,
// since it holds a password. A folder that cannot be written still gives usable values.
LauncherSettings LoadLauncherSettings(const QString& launcherFolder);
LauncherSettings LoadLauncherSettings(const QString& launcherFolder, QRandomGenerator& random);

}  // namespace launcher
