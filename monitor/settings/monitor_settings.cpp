#include "monitor/settings/monitor_settings.h"

#include <algorithm>

#include "platform/conversions.h"
#include "platform/file_ops.h"
#include "platform/ini_file.h"
#include "platform/program_folder.h"

using namespace Qt::Literals::StringLiterals;

namespace monitor {

namespace {

constexpr QByteArrayView kNumSkinKey = "NumSkin";
constexpr QByteArrayView kSkinTypeKey = "SkinType";
constexpr QByteArrayView kTeamKey = "Team";
constexpr QByteArrayView kKVUserName = "KVUser";
constexpr QByteArrayView kUserName = "User";
constexpr int kLastSkinNumber = 19;
constexpr int kNoTeamNumber = 255;
constexpr int kLastTeamNumber = 3;

const QString kMessageCaption = u"Vantor"_s;

struct TeamPair {
    QByteArrayView number;
    QByteArrayView name;
};

constexpr TeamPair kTeams[] = {
    {"255", "No Team"},  {"0", "Red Team"},  {"1", "Blue Team"},
    {"2", "Green Team"}, {"3", "Gold Team"},
};

}  // namespace

QByteArray NickKey(int position) {
    return NumberedKey("Nick", position);
}

void SetTeamPair(PlayerIdentity& identity, int index) {
    if (index < 0 || index >= static_cast<int>(std::size(kTeams))) {
        identity.teamNumber.clear();
        identity.teamName.clear();
        return;
    }
    identity.teamNumber = kTeams[index].number.toByteArray();
    identity.teamName = kTeams[index].name.toByteArray();
}

int TeamRowOf(QByteArrayView teamNumber) {
    for (int row = 0; row < static_cast<int>(std::size(kTeams)); ++row) {
        if (teamNumber == kTeams[row].number) {
            return row;
        }
    }
    return -1;
}

MonitorSettings::MonitorSettings(QString monitorFolder, platform::Prompter& prompter)
    : m_folder(std::move(monitorFolder)),
      m_prompter(prompter),
      m_build(platform::DetectGameBuild(m_folder)) {}

QString MonitorSettings::FilePath(QByteArrayView name) const {
    return platform::InFolder(m_folder, QString::fromLatin1(name));
}

QString MonitorSettings::SettingsPath() const {
    return FilePath(kSettingsFileName);
}

QString MonitorSettings::ProfilePath() const {
    return FilePath(kProfileFileName);
}

void MonitorSettings::TellWriteFailure(const QString& path, const QString& reason) const {
    QString text = u"Could not write %1."_s.arg(path);
    if (!reason.isEmpty()) {
        text += u"\n"_s + reason;
    }
    m_prompter.Message(kMessageCaption, text, platform::PromptIcon::Error);
}

bool MonitorSettings::LoadServerList(ServerTable& table) const {
    const QString path = SettingsPath();
    if (platform::FileExists(path) && !platform::ReadWholeFile(path, platform::kMaxIniBytes)) {
        m_prompter.Message(kMessageCaption,
                           u"Could not read %1.\nThe server list is shown empty; the file is left "
                           u"as it is."_s.arg(path),
                           platform::PromptIcon::Warning);
    }
    return monitor::LoadServerList(m_folder, table);
}

bool MonitorSettings::SaveServerList(const ServerTable& table, int rowCount) const {
    // Every position is set in memory and the file replaced in one write, so a failure or a
    // kill half-way can never leave the list emptied on disk.
    const int rows = std::clamp(rowCount, 0, kServerCapacity);
    std::vector<platform::IniValue> writes;
    for (int position = 1; position <= kServerCapacity; ++position) {
        writes.push_back(
            {kServersSection.toByteArray(), ServerKey(position),
             position <= rows ? MakeServerLine(table.entries[position - 1]) : QByteArray()});
    }
    QString error;
    if (!platform::WriteIniValues(SettingsPath(), writes, &error)) {
        TellWriteFailure(SettingsPath(), error);
        return false;
    }
    return true;
}

void MonitorSettings::LoadNickname(PlayerIdentity& identity) const {
    const QString path = SettingsPath();
    if (!platform::FileExists(path)) {
        return;
    }
    identity.nickname = platform::IniFile(path).ReadString(kNicksSection, NickKey(1));
}

bool MonitorSettings::LoadSkinOptions(PlayerIdentity& identity) const {
    identity.skinOptions.clear();
    identity.skinType.clear();
    const QString path = ProfilePath();
    if (!platform::FileExists(path)) {
        return true;
    }
    const platform::IniFile profile(path);
    const QByteArray numSkin = profile.ReadString(kProfileSection, kNumSkinKey);
    identity.skinType = profile.ReadString(kProfileSection, kSkinTypeKey);
    if (numSkin.isEmpty()) {
        return true;
    }
    const std::optional<int> number = platform::StrToInt(QByteArrayView(numSkin));
    if (!number) {
        m_prompter.Message(
            kMessageCaption,
            platform::NotAnIntegerMessage(QString::fromLatin1(numSkin), path, kNumSkinKey),
            platform::PromptIcon::Error);
        return false;
    }
    if (*number < 1 || *number > kLastSkinNumber) {
        return true;
    }
    struct Option {
        QByteArrayView key;
        QByteArrayView prefix;
    };
    constexpr Option kOptions[] = {
        {"Class", "?Class="}, {"Skin", "?Skin="}, {"Face", "?Face="}, {"Voice", "?Voice="}};
    for (const Option& option : kOptions) {
        const QByteArray value = profile.ReadString(kProfileSection, option.key);
        if (!value.isEmpty()) {
            identity.skinOptions += option.prefix;
            identity.skinOptions += value;
        }
    }
    return true;
}

bool MonitorSettings::LoadTeam(int* teamRow) const {
    *teamRow = -1;
    const QString path = ProfilePath();
    if (!platform::FileExists(path)) {
        return true;
    }
    const QByteArray team = platform::IniFile(path).ReadString(kProfileSection, kTeamKey);
    const std::optional<int> number = platform::StrToInt(QByteArrayView(team));
    if (!number) {
        m_prompter.Message(kMessageCaption,
                           platform::NotAnIntegerMessage(QString::fromLatin1(team), path, kTeamKey),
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

bool MonitorSettings::StoreTeam(const PlayerIdentity& identity) const {
    const QString path = ProfilePath();
    if (!platform::FileExists(path)) {
        return true;  // the monitor never creates the profile
    }
    platform::IniFile profile(path);
    if (!profile.WriteString(kProfileSection, kTeamKey, identity.teamNumber)) {
        TellWriteFailure(path, profile.ErrorText());
        return false;
    }
    return true;
}

void MonitorSettings::LoadUserFileChoice(PlayerIdentity& identity) const {
    const QString path = SettingsPath();
    if (platform::FileExists(path)) {
        const QByteArray value = platform::IniFile(path).ReadString(kUserSection, kUserKey);
        identity.userFileChoice = value == kKVUserName ? 2 : 1;
        return;
    }
    if (platform::FileExists(FilePath("KVUser.ini"))) {
        identity.userFileChoice = 2;
        identity.userFileName = kKVUserName.toByteArray();
        StoreUserFileChoice(identity);
    }
}

bool MonitorSettings::StoreUserFileChoice(const PlayerIdentity& identity) const {
    platform::IniFile settings(SettingsPath());
    if (!settings.WriteString(kUserSection, kUserKey, identity.userFileName)) {
        TellWriteFailure(settings.Path(), settings.ErrorText());
        return false;
    }
    return true;
}

void MonitorSettings::ApplyUserFileChoice(PlayerIdentity& identity, int choice) const {
    identity.userFileChoice = choice;
    QByteArrayView name = kUserName;
    if (choice == 2) {
        name = kKVUserName;
        const QString kvUser = FilePath("KVUser.ini");
        if (!platform::FileExists(kvUser)) {
            name = kUserName;
            identity.userFileChoice = 1;
            // The native build keeps the player's User.ini in its preference folder.
            const QString& user = m_build.userIni;
            if (platform::FileExists(user)) {
                // Only a copy that was really made counts as the player's KVUser.ini.
                if (platform::CopyWholeFile(user, kvUser) == 0) {
                    name = kKVUserName;
                    identity.userFileChoice = 2;
                } else {
                    TellWriteFailure(kvUser,
                                     u"KVUser.ini could not be made as a copy of "
                                     u"User.ini; the standard User.ini stays in use."_s);
                }
            }
        }
    }
    identity.userFileName = name.toByteArray();
}

}  // namespace monitor
