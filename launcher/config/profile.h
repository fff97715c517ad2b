#pragma once
// The player profile "Halcyra.1st" (kestrava/profile_file.h) as the launcher keeps it: the
// first-run check and the profile creator.

#include <QString>

namespace launcher {

// True when the profile exists and its Firstrun reads exactly "Beta52". A profile that was read
// and found without that marker is deleted (when it can be). One that cannot be read (no
// permission, too large) is the player's and stays as it is: false, and *unreadable (when
// given) tells why.
bool FirstRunCheck(const QString& launcherFolder, QString* unreadable = nullptr);

// Writes the profile from its template when it is missing; true when it wrote it.
bool CreateProfile(const QString& launcherFolder);

}  // namespace launcher
