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
inline constexpr int kProfileSetAside = 5;  // another release's, kept as the copy the message names
inline constexpr int kProfileNotSetAside =
    6;  // another release's, left as it is; the message says why

// The copy a profile of another release is kept as before it goes: "Halcyra.1st.bak".
QString ProfileCopyPath(const QString& launcherFolder);

// Succeeds when the profile exists and its Firstrun reads exactly "Beta52", the file read as
// the ini access reads it (any line end, a byte-order mark, stray NUL bytes). A missing one:
// kNoProfileOfThisRelease. One that cannot be read (no permission, too large) is the player's
// and stays as it is: kProfileUnreadable. One that was read and found without that marker is
// of another release and makes way for a new one, but never unseen: it is first copied whole to
// ProfileCopyPath (a copy from before replaced), then removed: kProfileSetAside, the message
// telling the player which file goes, why, and where the copy is. When the copy or the removal
// fails the profile stays as it is: kProfileNotSetAside, the message saying why.
platform::Result FirstRunCheck(const QString& launcherFolder);

// Writes the profile from its template when it is missing; succeeds when it wrote it.
platform::Result CreateProfile(const QString& launcherFolder);

}  // namespace launcher
