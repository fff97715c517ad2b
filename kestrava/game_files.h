#pragma once
// The game's and the mod's files and programs in the System folder that both programs name: the
// player profile with its keys, the game's and the mod's ini files, the game programs, and which
// user file a game start reads.

#include <QByteArrayView>
#include <QString>

namespace kestrava {

// The player profile "Halcyra.1st": the launcher makes it and writes the skin; the monitor reads
// the skin and reads and writes the team.
inline constexpr char kProfileFileName[] = "Halcyra.1st";
inline constexpr char kProfileSection[] = "Halcyra.KestravaBeta52";

// The copy a profile of another release is kept as before the launcher replaces it.
inline constexpr char kProfileCopyFileName[] = "Halcyra.1st.bak";

// Firstrun holds exactly kFirstrunMarker (letter case counts) in a profile of this release.
inline constexpr char kFirstrunKey[] = "Firstrun";
inline constexpr char kFirstrunMarker[] = "Beta52";

// The skin: its number in the launcher's table (1 ... 19 give options), its shown name, and the
// four texts a game start takes as "?Class=...?Skin=...?Face=...?Voice=...".
inline constexpr char kNumSkinKey[] = "NumSkin";
inline constexpr char kSkinTypeKey[] = "SkinType";
inline constexpr char kClassKey[] = "Class";
inline constexpr char kSkinKey[] = "Skin";
inline constexpr char kFaceKey[] = "Face";
inline constexpr char kVoiceKey[] = "Voice";

// The team number: "255" for none, "0" ... "3".
inline constexpr char kTeamKey[] = "Team";

// The game's own settings and the player's game settings (the native build may keep both in
// its preference folder instead).
inline constexpr char kGameIniFileName[] = "UnrealTournament.ini";
inline constexpr char kGameUserIniFileName[] = "User.ini";
// The mod's copy of User.ini with its weapon list.
inline constexpr char kModUserIniFileName[] = "KVUser.ini";
// The game configuration a mod start runs with ("ini=Halcyra.ini"), and the dedicated server's
// user configuration.
inline constexpr char kModGameIniFileName[] = "Halcyra.ini";
inline constexpr char kServerUserIniFileName[] = "HalcyraCfg.ini";

// The monitor's own settings: the server list, the nicknames, the user file choice.
inline constexpr QByteArrayView kMonitorSettingsFileName = "Vantor.ini";

// The game's picture, relative to the System folder, and the name of its backup beside it while
// the mod's picture stands in for it (logo_swap.h).
inline constexpr char16_t kHelpFolder[] = u"..\\Help";
inline constexpr char16_t kLogoFileName[] = u"Logo.bmp";
inline constexpr char16_t kLogoBackupFileName[] = u"Logo.bup";

// Removes what interrupted writes of the programs' own files left beside them (the temporary
// files of platform::RemoveWriteLeftovers): in the System folder the profile and its copy, the
// mod's ini files, the launcher's and the monitor's settings; in the Help folder the game
// picture's backup. Each program calls it once at start.
void RemoveSaveLeftovers(const QString& systemFolder);

// The Windows build's programs.
inline constexpr char16_t kWindowsClientProgram[] = u"UnrealTournament.exe";
inline constexpr char16_t kWindowsServerProgram[] = u"UCC.exe";

// Which user file a game start reads: the game's User.ini or the mod's KVUser.ini.
enum class UserFile { Standard, Mod };

// "User" or "KVUser": the name stored for the choice and given as "UserIni=<name>.ini".
QByteArrayView UserFileName(UserFile file);
// The choice a stored name stands for: "KVUser" (exactly) is the mod's, anything else the
// standard one.
UserFile UserFileOf(QByteArrayView storedName);

}  // namespace kestrava
