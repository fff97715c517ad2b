#pragma once
// HalcyraLauncher.ini in the game's System folder: the launcher writes it; both programs read
// the game keys (game build, programs, Wine) and the monitor reads the master servers from it.

namespace kestrava {

inline constexpr char kLauncherSettingsFileName[] = "HalcyraLauncher.ini";
inline constexpr char kLauncherSettingsSection[] = "Launcher";

// The game keys; empty values mean "detect" or the default.
inline constexpr char kGameBuildKey[] = "GameBuild";  // "Windows" or "Native"; empty: detect
inline constexpr char kGameProgramKey[] = "GameProgram";
inline constexpr char kServerProgramKey[] = "ServerProgram";
inline constexpr char kPreferenceFolderKey[] = "PreferenceFolder";
inline constexpr char kWineCommandKey[] = "WineCommand";
inline constexpr char kWinePrefixKey[] = "WinePrefix";

inline constexpr char kDefaultWineCommand[] = "wine";
inline constexpr char kWinePackage[] = "wine";  // the Debian package that brings Wine

// The master servers asked for the game's server list: "host:port" items separated by commas.
inline constexpr char kMasterServersKey[] = "MasterServers";
inline constexpr char kDefaultMasterServers[] =
    "master.333networks.com:28900,master.errorist.eu:28900,master.oldunreal.com:28900,"
    "master.newbiesplayground.net:28900";

}  // namespace kestrava
