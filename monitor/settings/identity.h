#pragma once
// Who the player is when joining a server: the identity values the caption shows and joining
// reads. Texts are as stored in the settings files (8-bit).

#include <QByteArray>

#include "kestrava/game_files.h"

namespace monitor {

struct PlayerIdentity {
    QByteArray nickname;         // empty for none
    QByteArray teamNumber;       // "255", "0".."3", or empty (not set)
    QByteArray teamName;         // "No Team", "Red Team", ... or empty
    QByteArray skinType;         // the profile's SkinType, empty for none
    QByteArray skinOptions;      // "?Class=...?Skin=...?Face=...?Voice=..." or empty
    QByteArray gamePassword;     // memory only, never written anywhere
    bool passwordInUse = false;  // true exactly when gamePassword is not empty
    kestrava::UserFile userFileChoice = kestrava::UserFile::Standard;
    QByteArray userFileName;  // "User" or "KVUser"
};

}  // namespace monitor
