#pragma once
// The command lines of every launcher start: the game types with their options and maps, and the
// pure composer that turns a play mode, a map and the current options into program + parameters.

#include <QString>
#include <QStringView>
#include <array>

#include "kestrava/game_files.h"

namespace launcher {

// Marker for the game client; the launch routine turns it into kGameProgram.
inline constexpr char16_t kGameMarker[] = u"Kestrava";
inline constexpr const auto& kGameProgram = kestrava::kWindowsClientProgram;
inline constexpr const auto& kServerProgram = kestrava::kWindowsServerProgram;
inline constexpr char16_t kMonitorProgram[] = u"Vantor";

inline constexpr char16_t kIntroMap[] = u"ZRI-KestravaCityIntro";
inline constexpr char16_t kAlternateIntroMap[] = u"ZRI-KestravaVolcano";

enum class PlayMode { Single = 0, Listen = 1, Dedicated = 2 };

// The mode after this one: Single Play, Listen, Dedicated, then Single Play again.
PlayMode NextPlayMode(PlayMode mode);

// The seven game types, in the order the timer serves them.
enum class GameType {
    AlienAttack,
    Deathmatch,
    Assault,
    Domination,
    CaptureTheFlag,
    TeamGame,
    Duel
};
inline constexpr int kGameTypeCount = 7;

struct GameTypeInfo {
    const char16_t* gameOption;  // "?Game=..."
    const char16_t* defaultMap;  // file name with ".unr"
    const char16_t* mapMask;     // file mask for the map chooser
    int armMs;                   // how long the click waits before the chooser opens
};

const GameTypeInfo& InfoOf(GameType type);

struct LaunchCommand {
    QString program;  // kGameMarker or kServerProgram (or kMonitorProgram)
    QString parameters;
    bool operator==(const LaunchCommand&) const = default;
};

// A game start on mapName (without ".unr") in the given mode. skinOptions and userIniOption are
// the texts as kept ("?Class=...", " UserIni=KVUser.ini"); the dedicated server takes neither.
LaunchCommand ComposeLaunch(PlayMode mode, QStringView mapName, QStringView gameOption,
                            QStringView skinOptions, QStringView userIniOption);

// The mod's introduction: no skin, and its ini word is written "-ini=".
LaunchCommand ComposeIntroduction(QStringView introMap, QStringView userIniOption);

}  // namespace launcher
