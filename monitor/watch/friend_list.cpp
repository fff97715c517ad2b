/*
 * Keeps the friend names and stores them in the settings file under numbered keys. Every name
 * passes through FriendList::Add, whether it comes in through the constructor, LoadFriends or
 * SaveFriends. So trimming, the length limit, control characters, case-insensitive duplicates and
 * the capacity are judged the same way for names that are typed, loaded or saved. LoadFriends also
 * counts what it had to change so the player can be told, and SaveFriends rewrites every place in
 * one change of the file.
 */
#include "monitor/watch/friend_list.h"

#include <algorithm>

#include "monitor/settings/server_list.h"
#include "platform/ini_file.h"
#include "platform/program_folder.h"

using namespace Qt::Literals::StringLiterals;

namespace monitor {

namespace {

QString SettingsPath(const QString& monitorFolder) {
    return platform::InFolder(monitorFolder, QString::fromLatin1(kSettingsFileName));
}

// Other_Control is the Unicode control category (tab, newline and the other C0 and C1 codes);
// format characters are a different category and pass.
bool HasControl(const QString& name) {
    return std::any_of(name.begin(), name.end(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

}  // namespace

// Refused names are dropped silently, so Names() can be shorter than names. The order is kept, and
// the first spelling of a duplicate is the one that stays.
FriendList::FriendList(const QStringList& names) {
    for (const QString& name : names) {
        (void)Add(name);
    }
}

FriendList::AddResult FriendList::Add(const QString& name) {
    // The checks run in a fixed order and the first failure is reported. For example, a
    // 45-character duplicate gives TooLong, not Duplicate, and a duplicate on a full list gives
    // Duplicate, not Full.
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
    // The given name is trimmed for the comparison. Add never keeps two spellings that differ only
    // in case, so at most one name matches.
    return m_names.removeIf([&name](const QString& held) {
        return held.compare(name.trimmed(), Qt::CaseInsensitive) == 0;
    }) > 0;
}

bool FriendList::Contains(const QString& name) const {
    // The name is trimmed here too, so " Amy " matches a stored "amy".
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
    // Reached only with a value outside the enumerators.
    return {};
}

QStringList LoadFriends(const QString& monitorFolder, QString* notTakenAsWritten) {
    platform::DecodedText file;
    // The read's result is ignored; with no file there are no values and so no friends.
    static_cast<void>(platform::ReadIniText(SettingsPath(monitorFolder), file));
    FriendList friends;
    int cut = 0;
    int withControls = 0;
    int secondSpellings = 0;
    for (const QByteArray& value : kFriendPlaces.ReadAll(file.text)) {
        const QString name = QString::fromUtf8(value).trimmed();
        // Overlong names are cut rather than refused, so Add never returns TooLong here. A
        // 45-character name adds 1 to cut and is stored as its first 40 characters.
        cut += name.size() > kFriendNameMaxChars ? 1 : 0;
        const FriendList::AddResult added = friends.Add(name.left(kFriendNameMaxChars));
        // Only Invalid and Duplicate are counted; a name refused as Full adds to no count.
        withControls += added == FriendList::AddResult::Invalid ? 1 : 0;
        secondSpellings += added == FriendList::AddResult::Duplicate ? 1 : 0;
    }
    // The counts are always kept, but the message is built only when the caller asks for it.
    if (notTakenAsWritten) {
        // Names in places past the capacity are never read.
        const bool isPastCapacity = kFriendPlaces.HasValuePastCapacity(file.text);
        QStringList parts;
        if (cut > 0) {
            parts.append(u"%1 cut to %2 characters"_s.arg(cut).arg(kFriendNameMaxChars));
        }
        if (withControls > 0) {
            parts.append(u"%1 with control characters left out"_s.arg(withControls));
        }
        if (secondSpellings > 0) {
            parts.append(u"%1 written twice left out"_s.arg(secondSpellings));
        }
        if (isPastCapacity) {
            parts.append(u"names past Friend%1 left out"_s.arg(kFriendCapacity));
        }
        *notTakenAsWritten =
            parts.isEmpty()
                ? QString()
                : u"Friends in %1 not taken as written: %2; the next save stores them as taken"_s
                      .arg(QString::fromLatin1(kSettingsFileName), parts.join(u", "_s));
    }
    return friends.Names();
}

platform::Result SaveFriends(const QString& monitorFolder, const QStringList& names,
                             const platform::WholeFileWriter& writer) {
    // Going through FriendList applies Add's rules again, so the saved list is the one a later
    // load would give.
    const FriendList friends(names);
    QList<QByteArray> values;
    for (const QString& name : friends.Names()) {
        values.append(name.toUtf8());
    }
    // With clearRest set, the places after the last name are emptied as well, so removed friends
    // do not stay in the file.
    return platform::WriteIniValues(SettingsPath(monitorFolder), kFriendPlaces.Writes(values, true),
                                    writer);
}

}  // namespace monitor
