#pragma once
// Keeping the mod's ini files together with the game's own: the package-path patch of
// "UnrealTournament.ini", the section finder and the driver-section copy, and the making of
// "KVUser.ini" from "User.ini" with the mod's weapon list.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>
#include <vector>

#include "platform/result.h"

namespace launcher {

inline constexpr char kUserIniOption[] = " UserIni=KVUser.ini";

// A section of the game ini: the header line, its keys and blank lines up to the next header.
struct SectionSpan {
    qsizetype start = 0;
    qsizetype length = 0;
};

// The section whose header starts with prefix (ASCII case ignored), up to the next "[" that is
// followed by a byte of 65 or above; a section with no header after it is not found.
std::optional<SectionSpan> FindSection(QByteArrayView ini, QByteArrayView prefix);

// The game ini with the mod's five package paths inserted before "[Engine.GameEngine]", or
// nullopt when nothing is to change: the marker line is present anywhere, there is no anchor,
// or the anchor does not start a line.
std::optional<QByteArray> PatchedGamePaths(QByteArrayView ini);

// The driver sections of the game ini, in copy order, each whole.
QByteArray DriverSections(QByteArrayView ini);

// The whole-file operations on the launcher folder: succeed when the paths are in (or there is
// no game ini); a game ini that cannot be read or written fails with the reason and stays as
// it was. The game ini is read and rewritten in its own encoding (platform/ini_file.h): one
// byte per character, UTF-8, or UTF-16LE with its mark, every byte outside the block kept. One
// in an encoding the game cannot read fails with kestrava::kGameIniForeignEncoding
// (kestrava/game_ini.h).
platform::Result PatchGamePaths(const QString& launcherFolder);
// The same on the game ini at path (the native build's may be in its preference folder).
platform::Result PatchGameIni(const QString& path);

// Applies the ini writes to the bytes of a file as the ini access does on disk; nullopt when
// one of them cannot be stored.
struct IniWrite {
    QByteArray section;
    QByteArray key;
    QByteArray value;
};
std::optional<QByteArray> WithIniWrites(const QByteArray& content,
                                        const std::vector<IniWrite>& writes);

// Makes "KVUser.ini" from "User.ini" with the weapon list when it is missing, in User.ini's
// encoding and byte for byte as User.ini outside the list; sets option to the
// user-ini option: " UserIni=KVUser.ini" when "KVUser.ini" exists afterwards, else "". Without a
// User.ini nothing is made and nothing failed; a User.ini that cannot be read or a KVUser.ini
// that cannot be written fails with the reason. gameUserIni names the game's User.ini when it
// is not the one in the launcher folder.
platform::Result PrepareUserConfiguration(const QString& launcherFolder, const QString& gameUserIni,
                                          QString& option);

}  // namespace launcher
