#pragma once
// The nickname list of Vantor.ini ("Halcyra.Nicks", up to ten names, the first one current)
// and the character replacement applied to typed nicknames and game passwords.

#include <QByteArray>
#include <QList>
#include <optional>

#include "monitor/settings/monitor_settings.h"
#include "platform/ini_file.h"

namespace monitor {

inline constexpr int kMaxNicknameChars = 32;
inline constexpr int kMaxPasswordChars = 16;

// The names from position 1 up to the first empty one; nullopt when the file is missing.
std::optional<QList<QByteArray>> ReadNicknames(const platform::IniFile& file);

// Empties all ten positions, then writes the names from position 1. False when the file could
// not be written.
bool WriteNicknames(platform::IniFile& file, const QList<QByteArray>& names);

// Moves entry index to the front and the former first entry to the end; the others keep their
// order. Out-of-range indexes and index 0 change nothing.
void SelectNickname(QList<QByteArray>& names, int index);

// A space followed by a character of code 33 ... 127 becomes "_", every "\" becomes "/";
// everything else stays.
QByteArray ReplaceCharacters(const QByteArray& text);

}  // namespace monitor
