#pragma once
// Halcyra's built-in table of the 20 character skins, and the game URL options made from a row.

#include <QString>
#include <array>

namespace launcher {

struct SkinRow {
    QString listText;     // shown in the skin chooser's list
    QString displayName;  // stored as "SkinType" in the player profile
    QString className;
    QString skin;
    QString face;
    QString voice;
};

inline constexpr int kSkinCount = 20;

// Row 0 is "no skin"; rows 1..19 are the characters.
const std::array<SkinRow, kSkinCount>& SkinTable();

// "?Class=..?Skin=..?Face=..?Voice=.." of the row, each part only when its value is not empty;
// "" for row 0 and for numbers outside the table.
QString SkinOptionsFor(int skinNumber);

}  // namespace launcher
