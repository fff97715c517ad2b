#pragma once
// The server list's storage in Vantor.ini: its section and keys, and how the main list and the
// add and remove dialogs read and write it. The lines themselves are read and made by
// monitor/settings/server_address.h.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

#include "kestrava/game_files.h"
#include "monitor/query/records.h"
#include "monitor/settings/numbered_section.h"
#include "monitor/settings/server_address.h"
#include "platform/ini_file.h"

namespace monitor {

inline constexpr QByteArrayView kSettingsFileName = kestrava::kMonitorSettingsFileName;
inline constexpr QByteArrayView kServersSection = "Halcyra.Servers";

// "Server01" ... "Server09", "Server10" ... "Server20".
inline constexpr NumberedSection kServerPlaces{kServersSection, "Server", kServerCapacity};

// The message for a stored server whose port is not a number: the conversion message with a
// line naming Vantor.ini and the key that holds it (position counts rows from 0).
QString StoredPortMessage(const QString& monitorFolder, int position, QByteArrayView port);

// ---- the main list

// Fills the table from Vantor.ini (the player slots stay as they are). False when the file is
// missing (the table is untouched).
bool LoadServerList(const QString& monitorFolder, ServerTable& table);

// The line stored for the server at position (counting rows from 0) in Vantor.ini, whole;
// empty when the file or the line is missing or the file cannot be read.
QByteArray StoredServerLine(const QString& monitorFolder, int position);

// ---- the add and remove dialogs

// The servers from position 1 up to the first empty one; nullopt when the file is missing
// (the dialogs then keep what they hold).
std::optional<QList<StoredServer>> ReadStoredServers(const platform::IniFile& file);

enum class WriteListResult {
    Written,
    NoServers,  // "There are no Servers!"
    TooMany,    // "Sorry!\nMaximum Servers allowed is 20", nothing written
    Failed,     // the file could not be written (it is as it was); *error says why
};

// Writes lines to positions 1 ... N. clearRest also empties the positions after N (the remove
// dialog; with no lines at all it empties every position). All positions change in one
// replacement of the file. writer: see platform::WriteIniValues.
WriteListResult WriteStoredServers(const QString& path, const QList<QByteArray>& lines,
                                   bool clearRest, QString* error,
                                   const platform::WholeFileWriter& writer = {});

}  // namespace monitor
