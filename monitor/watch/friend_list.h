#pragma once
// The player's friends: up to 50 names the watch looks for, kept in Vantor.ini in a section of
// their own, one key per place, written whole (every place, the emptied ones too) in one change
// of the file.
//
//   [Vantor.Friends]
//   Friend01=Zed
//   Friend02=Amy
//   Friend03=
//   ...
//   Friend50=
//
// Names are stored as UTF-8. Two names that differ only in case are one friend.

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include "monitor/settings/numbered_section.h"
#include "platform/file_ops.h"
#include "platform/result.h"

namespace monitor {

inline constexpr QByteArrayView kFriendsSection = "Vantor.Friends";
inline constexpr int kFriendCapacity = 50;
// A player's name on a server holds at most this many characters.
inline constexpr int kFriendNameMaxChars = 40;

// "Friend01" ... "Friend50".
inline constexpr NumberedSection kFriendPlaces{kFriendsSection, "Friend", kFriendCapacity};

class FriendList {
public:
    enum class AddResult {
        Added,
        Empty,      // nothing but blanks
        Invalid,    // holds a control character
        TooLong,    // more than kFriendNameMaxChars
        Duplicate,  // already a friend (case ignored)
        Full,       // kFriendCapacity friends already
    };

    FriendList() = default;
    explicit FriendList(const QStringList& names);

    // The name without blanks around it, at the end of the list.
    AddResult Add(const QString& name);
    // False when no friend has this name (case ignored).
    bool Remove(const QString& name);
    bool Contains(const QString& name) const;
    const QStringList& Names() const { return m_names; }

    // The player's message for a refused name.
    static QString Message(AddResult result);

private:
    QStringList m_names;
};

// The stored friends in their order: empty places skipped, names cut to the length, and names
// past the capacity, with control characters or spelt a second time left out. No file: none.
// notTakenAsWritten (when given) says in one line what of a hand-edited section was cut or left
// out, which the next save makes final; empty when every name was taken as written.
QStringList LoadFriends(const QString& monitorFolder, QString* notTakenAsWritten = nullptr);
// Writes every place of the section in one replacement of Vantor.ini; on failure the file stays
// as it was and the message says why. writer: see platform::WriteIniValues.
platform::Result SaveFriends(const QString& monitorFolder, const QStringList& names,
                             const platform::WholeFileWriter& writer = {});

}  // namespace monitor
