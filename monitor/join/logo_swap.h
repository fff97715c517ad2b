#pragma once
// Puts the mod's picture in place of the game's "..\Help\Logo.bmp" while the game starts and
// puts the game's own picture back afterwards, keeping it in "..\Help\Logo.bup" meanwhile.

#include <QString>

namespace monitor {

// Swaps the pictures unless a backup is already waiting to be restored. True when this call
// swapped (the caller then starts the restore countdown).
bool SwapLogo(const QString& monitorFolder);

// Puts the backup back in place and removes it; nothing when there is no backup.
void RestoreLogo(const QString& monitorFolder);

}  // namespace monitor
