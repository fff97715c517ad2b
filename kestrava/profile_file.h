#pragma once
// The player profile "Halcyra.1st" in the System folder: the launcher makes it and writes the
// skin; the monitor reads the skin and reads and writes the team.

namespace kestrava {

inline constexpr char kProfileFileName[] = "Halcyra.1st";
inline constexpr char kProfileSection[] = "Halcyra.KestravaBeta52";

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

}  // namespace kestrava
