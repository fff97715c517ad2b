#pragma once
// The player profile "Halcyra.1st" (kestrava/game_files.h) as the launcher keeps it: the
// first-run check and the profile creator.

#include <QString>

#include "platform/result.h"

namespace launcher {

// How a first-run check or a profile creation did not succeed.
inline constexpr int kNoProfileOfThisRelease = 1;  // missing, or another release's (removed)
inline constexpr int kProfileUnreadable = 2;       // the message says why
inline constexpr int kProfileAlreadyThere = 3;     // nothing to create
inline constexpr int kProfileNotWritten = 4;       // the message says why

// Succeeds when the profile exists and its Firstrun reads exactly "Beta52". A profile that was
// read and found without that marker is deleted (when it can be): kNoProfileOfThisRelease. One
// that cannot be read (no permission, too large) is the player's and stays as it is:
// kProfileUnreadable.
platform::Result FirstRunCheck(const QString& launcherFolder);

// Writes the profile from its template when it is missing; succeeds when it wrote it.
platform::Result CreateProfile(const QString& launcherFolder);

}  // namespace launcher
