#include "monitor/watch/friend_list.h"

#include <algorithm>
#include <vector>

#include "monitor/settings/server_list.h"
#include "platform/ini_file.h"
#include "platform/program_folder.h"

using namespace Qt::Literals::StringLiterals;

namespace monitor {

namespace {

QString SettingsPath(const QString& monitorFolder) {
    return platform::InFolder(monitorFolder, QString::fromLatin1(kSettingsFileName));
}

bool HasControl(const QString& name) {
    return std::any_of(name.begin(), name.end(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

}  // namespace

QByteArray FriendKey(int position) {
    return NumberedKey("Friend", position);
}

FriendList::FriendList(const QStringList& names) {
    for (const QString& name : names) {
        (void)Add(name);
    }
}

FriendList::AddResult FriendList::Add(const QString& name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) {
        return AddResult::Empty;
    }
    if (HasControl(trimmed)) {
        return AddResult::Invalid;
    }
    if (trimmed.size() > kFriendNameMaxChars) {
        return AddResult::TooLong;
    }
    if (Contains(trimmed)) {
        return AddResult::Duplicate;
    }
    if (m_names.size() >= kFriendCapacity) {
        return AddResult::Full;
    }
    m_names.append(trimmed);
    return AddResult::Added;
}

bool FriendList::Remove(const QString& name) {
    return m_names.removeIf([&name](const QString& held) {
        return held.compare(name.trimmed(), Qt::CaseInsensitive) == 0;
    }) > 0;
}

bool FriendList::Contains(const QString& name) const {
    return m_names.contains(name.trimmed(), Qt::CaseInsensitive);
}

QString FriendList::Message(AddResult result) {
    switch (result) {
        case AddResult::Added:
            return {};
        case AddResult::Empty:
            return u"Type the player's name first."_s;
        case AddResult::Invalid:
            return u"A player's name holds no control characters."_s;
        case AddResult::TooLong:
            return u"A player's name has at most %1 characters."_s.arg(kFriendNameMaxChars);
        case AddResult::Duplicate:
            return u"That player is already a friend."_s;
        case AddResult::Full:
            return u"Sorry!\nMaximum Friends allowed is %1"_s.arg(kFriendCapacity);
    }
    return {};
}

QStringList LoadFriends(const QString& monitorFolder) {
    const platform::IniSnapshot file(SettingsPath(monitorFolder));
    FriendList friends;
    for (int position = 1; position <= kFriendCapacity; ++position) {
        const QString name =
            QString::fromUtf8(file.ReadString(kFriendsSection, FriendKey(position)));
        (void)friends.Add(name.left(kFriendNameMaxChars));
    }
    return friends.Names();
}

platform::Result SaveFriends(const QString& monitorFolder, const QStringList& names,
                             const platform::WholeFileWriter& writer) {
    const FriendList friends(names);
    std::vector<platform::IniValue> writes;
    for (int position = 1; position <= kFriendCapacity; ++position) {
        const qsizetype at = position - 1;
        writes.push_back(
            {kFriendsSection.toByteArray(), FriendKey(position),
             at < friends.Names().size() ? friends.Names()[at].toUtf8() : QByteArray()});
    }
    return platform::WriteIniValues(SettingsPath(monitorFolder), writes, writer);
}

}  // namespace monitor
