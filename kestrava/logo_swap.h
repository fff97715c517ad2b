#pragma once
// Puts the mod's picture "..\KV_Help\Togo.bmp" in place of the game's "..\Help\Logo.bmp" while
// the game starts, keeping the game's own in "..\Help\Logo.bup" until it is put back. Both
// programs start the game this way.

#include <QString>

namespace kestrava {

// Swaps the pictures unless a backup is already waiting to be restored, or the game's picture
// exists and cannot be backed up (it would be lost). True when this call swapped (the caller
// then restores later). Missing pictures are no reason to hold the game back: a mod picture
// that cannot be copied leaves the game's in place and still counts as swapped.
bool SwapLogo(const QString& systemFolder);

// Puts the backup back in place and removes it; nothing when there is no backup. The backup is
// only removed once the game's picture is back.
void RestoreLogo(const QString& systemFolder);

}  // namespace kestrava
