#pragma once
// Vantor.ini (server list, nicknames, user file choice) and the monitor's use of the player
// profile Halcyra.1st and of the user files User.ini / KVUser.ini, all in the monitor folder.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "kestrava/game_build.h"
#include "monitor/query/records.h"
#include "monitor/settings/identity.h"
#include "monitor/settings/numbered_section.h"
#include "monitor/settings/server_list.h"
#include "platform/prompter.h"

namespace monitor {

inline constexpr QByteArrayView kNicksSection = "Halcyra.Nicks";
inline constexpr QByteArrayView kUserSection = "Halcyra.User";
inline constexpr QByteArrayView kUserKey = "User";
inline constexpr int kNicknameCapacity = 10;
// "Nick01" ... "Nick09", "Nick10".
inline constexpr NumberedSection kNickPlaces{kNicksSection, "Nick", kNicknameCapacity};

// The team list index -> ("255", "No Team"), ("0", "Red Team") ... ("3", "Gold Team");
// any other index clears both.
void SetTeamPair(PlayerIdentity& identity, int index);
// The team list row of a team number: 0 for "255", number + 1 for "0".."3", -1 otherwise.
int TeamRowOf(QByteArrayView teamNumber);

// The settings operations on one monitor folder. Failures that the player must hear of (a
// number that is not a whole number, a file that could not be written) go to the prompter.
class MonitorSettings {
public:
    // Detects the game build of the folder, once (the launcher's settings file may name it).
    MonitorSettings(QString monitorFolder, platform::Prompter& prompter);

    // The game build the joins start and whose User.ini the KVUser.ini copy is made from.
    const kestrava::GameBuild& GameBuild() const { return m_build; }

    QString SettingsPath() const;
    QString ProfilePath() const;
    QString FilePath(QByteArrayView name) const;

    // Missing file: false, table untouched. A file that exists but cannot be read is told to
    // the player and loads as an empty list.
    bool LoadServerList(ServerTable& table) const;
    // Rewrites the whole server section from the first rowCount entries. The file is replaced
    // in one piece: on failure the old file stays whole and the player is told; false.
    bool SaveServerList(const ServerTable& table, int rowCount) const;

    void LoadNickname(PlayerIdentity& identity) const;
    // False when NumSkin is set but not a whole number (the player was told). A profile that
    // exists but cannot be read is told, with the reason, and counts as missing (true, no skin).
    bool LoadSkinOptions(PlayerIdentity& identity) const;
    // False when Team is not a whole number (the player was told). A whole number that names no
    // team leaves the team unset; *teamRow is the list row to give SetTeam, or -1 for none. A
    // profile that cannot be read leaves it unset too (LoadSkinOptions tells why).
    bool LoadTeam(int* teamRow) const;
    // Writes the team number as the profile's Team, when the profile exists.
    bool StoreTeam(const PlayerIdentity& identity) const;
    // Missing Vantor.ini with an existing KVUser.ini selects KVUser and creates Vantor.ini.
    void LoadUserFileChoice(PlayerIdentity& identity) const;
    bool StoreUserFileChoice(const PlayerIdentity& identity) const;
    // Settles the choice; the mod's choice makes KVUser.ini as a copy of User.ini when it is
    // missing, and falls back to the standard one when there is nothing to copy or the copy fails.
    void ApplyUserFileChoice(PlayerIdentity& identity, kestrava::UserFile choice) const;

private:
    void TellWriteFailure(const QString& path, const QString& reason) const;

    QString m_folder;
    platform::Prompter& m_prompter;
    kestrava::GameBuild m_build;
};

}  // namespace monitor
