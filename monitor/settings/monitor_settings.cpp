/*
 * Carries out the settings reads and writes for one monitor folder. Every path is built from the
 * folder given at construction, and each call opens the file it needs afresh, so nothing read
 * earlier is reused. Every failure the player must hear of goes through the prompter under one
 * caption. The team table ties the team list's rows to the profile's Team numbers, and
 * SetTeamPair, TeamRowOf and LoadTeam all follow its order. The user file choice is read by
 * LoadUserFileChoice, settled by ApplyUserFileChoice (which may first copy the build's User.ini to
 * KVUser.ini) and written by StoreUserFileChoice, which stores the file name, not the choice.
 */
#include "monitor/settings/monitor_settings.h"

#include <algorithm>

#include "kestrava/game_files.h"
#include "platform/conversions.h"
#include "platform/file_ops.h"
#include "platform/ini_file.h"
#include "platform/program_folder.h"

using namespace Qt::Literals::StringLiterals;

namespace monitor {

namespace {

// NumSkin gives skin options only from 1 to this number; any other whole number is no error, only
// no options.
constexpr int kLastSkinNumber = 19;
// The profile's number for "No Team", which is row 0 of the team list.
constexpr int kNoTeamNumber = 255;
constexpr int kLastTeamNumber = 3;

// The caption of every message this file gives the player.
const QString kMessageCaption = u"Vantor"_s;

struct TeamPair {
    QByteArrayView number;
    QByteArrayView name;
};

// The order is the team list's rows: row 0 is "255", rows 1 to 4 are teams 0 to 3, so a team
// number n sits at row n + 1, as LoadTeam also counts.
constexpr TeamPair kTeams[] = {
    {"255", "No Team"},  {"0", "Red Team"},  {"1", "Blue Team"},
    {"2", "Green Team"}, {"3", "Gold Team"},
};

}  // namespace

// An index outside the table, such as -1 for no row chosen, leaves the identity with no team at
// all rather than a half-set pair.
void SetTeamPair(PlayerIdentity& identity, int index) {
    if (index < 0 || index >= static_cast<int>(std::size(kTeams))) {
        identity.teamNumber.clear();
        identity.teamName.clear();
        return;
    }
    identity.teamNumber = kTeams[index].number.toByteArray();
    identity.teamName = kTeams[index].name.toByteArray();
}

// The comparison is byte for byte, so "03" or " 3" find no row and give -1, while "3" gives 4.
int TeamRowOf(QByteArrayView teamNumber) {
    for (int row = 0; row < static_cast<int>(std::size(kTeams)); ++row) {
        if (teamNumber == kTeams[row].number) {
            return row;
        }
    }
    return -1;
}

// The build is detected from m_folder, not the parameter: the parameter was already moved into
// m_folder, which is declared before m_build and so is initialized first.
MonitorSettings::MonitorSettings(QString monitorFolder, platform::Prompter& prompter)
    : m_folder(std::move(monitorFolder)),
      m_prompter(prompter),
      m_build(kestrava::DetectGameBuild(m_folder)) {}

QString MonitorSettings::FilePath(QByteArrayView name) const {
    return platform::InFolder(m_folder, QString::fromLatin1(name));
}

QString MonitorSettings::SettingsPath() const {
    return FilePath(kSettingsFileName);
}

QString MonitorSettings::ProfilePath() const {
    return FilePath(kestrava::kProfileFileName);
}

// Gives "Could not write <path>." and, when a reason is known, the reason on a second line.
void MonitorSettings::TellWriteFailure(const QString& path, const QString& reason) const {
    QString text = u"Could not write %1."_s.arg(path);
    if (!reason.isEmpty()) {
        text += u"\n"_s + reason;
    }
    m_prompter.Message(kMessageCaption, text, platform::PromptIcon::Error);
}

// The snapshot only warns when the file exists but cannot be read; loading goes on either way, and
// the free function decides what an unreadable or missing file yields.
bool MonitorSettings::LoadServerList(ServerTable& table) const {
    const QString path = SettingsPath();
    if (platform::FileExists(path)) {
        if (const platform::IniSnapshot settings(path); !settings.IsRead()) {
            m_prompter.Message(
                kMessageCaption,
                settings.Failure() +
                    u"\nThe server list is shown empty; the file is left as it is."_s,
                platform::PromptIcon::Warning);
        }
    }
    // The monitor:: qualification reaches the free function; unqualified, the name would find this
    // member and call itself.
    return monitor::LoadServerList(m_folder, table);
}

bool MonitorSettings::SaveServerList(const ServerTable& table, int rowCount) const {
    // Every position is set in memory and the file replaced in one write, so a failure or a
    // kill half-way can never leave the list emptied on disk.
    const int rows = std::clamp(rowCount, 0, kServerCapacity);
    QList<QByteArray> lines;
    for (int row = 0; row < rows; ++row) {
        lines.append(MakeServerLine(table.entries[row]));
    }
    // Writes with clearRest empties every place after the last row in the same write, so a list
    // shrinking from 5 rows to 3 also empties Server04 and Server05.
    if (const platform::Result written =
            platform::WriteIniValues(SettingsPath(), kServerPlaces.Writes(lines, true));
        !written) {
        TellWriteFailure(SettingsPath(), written.Message());
        return false;
    }
    return true;
}

// Only place 1 (Nick01) is read. Without Vantor.ini the nickname is left as it was, not cleared.
void MonitorSettings::LoadNickname(PlayerIdentity& identity) const {
    const QString path = SettingsPath();
    if (!platform::FileExists(path)) {
        return;
    }
    identity.nickname =
        platform::IniFile(path).ReadString(kNickPlaces.Section(), kNickPlaces.Key(1));
}

// Both fields are cleared first, so every early return leaves no skin from an earlier load; only a
// NumSkin that is not a whole number returns false.
bool MonitorSettings::LoadSkinOptions(PlayerIdentity& identity) const {
    identity.skinOptions.clear();
    identity.skinType.clear();
    const QString path = ProfilePath();
    if (!platform::FileExists(path)) {
        return true;
    }
    const platform::IniSnapshot profile(path);
    if (!profile.IsRead()) {
        // As for a missing profile: no skin, and (LoadTeam) no team.
        m_prompter.Message(
            kMessageCaption,
            u"Your profile cannot be read, so the skin and team are left empty.\n"_s +
                profile.Failure(),
            platform::PromptIcon::Warning);
        return true;
    }
    const QByteArray numSkin = profile.ReadString(kestrava::kProfileSection, kestrava::kNumSkinKey);
    // SkinType is read before NumSkin is checked, so it is kept even when NumSkin is empty or out
    // of range.
    identity.skinType = profile.ReadString(kestrava::kProfileSection, kestrava::kSkinTypeKey);
    if (numSkin.isEmpty()) {
        return true;
    }
    const std::optional<int> number = platform::StrToInt(QByteArrayView(numSkin));
    if (!number) {
        m_prompter.Message(kMessageCaption,
                           platform::NotAnIntegerMessage(QString::fromLatin1(numSkin), path,
                                                         kestrava::kNumSkinKey),
                           platform::PromptIcon::Error);
        return false;
    }
    // For example, 0 or 20 ends here with true, the skin type kept and no options.
    if (*number < 1 || *number > kLastSkinNumber) {
        return true;
    }
    struct Option {
        QByteArrayView key;
        QByteArrayView prefix;
    };
    // The options are built in this fixed order and an empty value is skipped, so Class=A, an
    // empty Skin and Face=B give "?Class=A?Face=B".
    const Option kOptions[] = {{kestrava::kClassKey, "?Class="},
                               {kestrava::kSkinKey, "?Skin="},
                               {kestrava::kFaceKey, "?Face="},
                               {kestrava::kVoiceKey, "?Voice="}};
    for (const Option& option : kOptions) {
        const QByteArray value = profile.ReadString(kestrava::kProfileSection, option.key);
        if (!value.isEmpty()) {
            identity.skinOptions += option.prefix;
            identity.skinOptions += value;
        }
    }
    return true;
}

// The -1 set first is what every early return leaves: no team.
bool MonitorSettings::LoadTeam(int* teamRow) const {
    *teamRow = -1;
    const QString path = ProfilePath();
    if (!platform::FileExists(path)) {
        return true;
    }
    const platform::IniSnapshot profile(path);
    if (!profile.IsRead()) {
        return true;  // told by LoadSkinOptions: the team stays unset, as without a profile
    }
    const QByteArray team = profile.ReadString(kestrava::kProfileSection, kestrava::kTeamKey);
    const std::optional<int> number = platform::StrToInt(QByteArrayView(team));
    if (!number) {
        m_prompter.Message(
            kMessageCaption,
            platform::NotAnIntegerMessage(QString::fromLatin1(team), path, kestrava::kTeamKey),
            platform::PromptIcon::Error);
        return false;
    }
    // A number that names no team leaves the team unset; writing it back would store an empty
    // Team that the next start could not read.
    if (*number == kNoTeamNumber) {
        *teamRow = 0;
    } else if (*number >= 0 && *number <= kLastTeamNumber) {
        *teamRow = *number + 1;
    }
    return true;
}

// Team is written with the identity's number as it stands; a missing profile counts as success,
// since nothing is written.
bool MonitorSettings::StoreTeam(const PlayerIdentity& identity) const {
    const QString path = ProfilePath();
    if (!platform::FileExists(path)) {
        return true;  // the monitor never creates the profile
    }
    platform::IniFile profile(path);
    if (const platform::Result written =
            profile.WriteString(kestrava::kProfileSection, kestrava::kTeamKey, identity.teamNumber);
        !written) {
        TellWriteFailure(path, written.Message());
        return false;
    }
    return true;
}

// Vantor.ini, when present, decides alone. Only without it does an existing KVUser.ini select the
// mod's file, and storing that choice creates Vantor.ini. With neither file, the identity stays as
// it was.
void MonitorSettings::LoadUserFileChoice(PlayerIdentity& identity) const {
    const QString path = SettingsPath();
    if (platform::FileExists(path)) {
        const QByteArray value = platform::IniFile(path).ReadString(kUserSection, kUserKey);
        identity.userFileChoice = kestrava::UserFileOf(value);
        return;
    }
    if (platform::FileExists(FilePath(kestrava::kModUserIniFileName))) {
        identity.userFileChoice = kestrava::UserFile::Mod;
        identity.userFileName = kestrava::UserFileName(kestrava::UserFile::Mod).toByteArray();
        // The result is not needed: a failed write is told by StoreUserFileChoice, and the choice
        // stays Mod in memory.
        StoreUserFileChoice(identity);
    }
}

// The stored value is userFileName, so the name must match the choice before this is called;
// ApplyUserFileChoice sets both.
bool MonitorSettings::StoreUserFileChoice(const PlayerIdentity& identity) const {
    platform::IniFile settings(SettingsPath());
    if (const platform::Result written =
            settings.WriteString(kUserSection, kUserKey, identity.userFileName);
        !written) {
        TellWriteFailure(settings.Path(), written.Message());
        return false;
    }
    return true;
}

// For the mod's choice without KVUser.ini: an existing User.ini copied well gives Mod, a failed
// copy gives Standard and a message, and no User.ini gives Standard without a message. A Standard
// choice passes through unchanged.
void MonitorSettings::ApplyUserFileChoice(PlayerIdentity& identity,
                                          kestrava::UserFile choice) const {
    using kestrava::UserFile;
    identity.userFileChoice = choice;
    if (choice == UserFile::Mod) {
        const QString kvUser = FilePath(kestrava::kModUserIniFileName);
        if (!platform::FileExists(kvUser)) {
            // Standard is set first so every path that does not make the copy falls back to it.
            identity.userFileChoice = UserFile::Standard;
            // The native build keeps the player's User.ini in its preference folder.
            const QString& user = m_build.userIni;
            if (platform::FileExists(user)) {
                // Only a copy that was really made counts as the player's KVUser.ini.
                if (const platform::Result copied = platform::CopyWholeFile(user, kvUser)) {
                    identity.userFileChoice = UserFile::Mod;
                } else {
                    TellWriteFailure(kvUser,
                                     u"KVUser.ini could not be made as a copy of "
                                     u"User.ini; the standard User.ini stays in use.\n"_s +
                                         copied.Message());
                }
            }
        }
    }
    // The name follows the settled choice, not the one asked for, so a fallback stores "User".
    identity.userFileName = kestrava::UserFileName(identity.userFileChoice).toByteArray();
}

}  // namespace monitor
