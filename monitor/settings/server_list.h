#pragma once
// The server list in Vantor.ini: its section and keys, the line each server is stored as, how
// the main list and the add and remove dialogs read and write it, and which stored servers may
// be queried. The one home of the list's rules, port range included.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

#include "kestrava/game_files.h"
#include "monitor/query/records.h"
#include "platform/ini_file.h"

namespace monitor {

inline constexpr QByteArrayView kSettingsFileName = kestrava::kMonitorSettingsFileName;
inline constexpr QByteArrayView kServersSection = "Halcyra.Servers";

// Game ports a stored server may have.
inline constexpr int kLowestServerPort = 1000;
inline constexpr int kHighestServerPort = 9999;

// Readers of a server line look at no more than this many characters.
inline constexpr int kServerLineScanLimit = 99;
inline constexpr int kServerLinePortChars = 4;
inline constexpr int kLoadedNameChars = 48;
inline constexpr int kSavedNameChars = 49;

// prefix + the position in at least two digits: "Nick01", "Server20".
QByteArray NumberedKey(QByteArrayView prefix, int position);
// "Server01" ... "Server09", "Server10" ... "Server20".
QByteArray ServerKey(int position);

// The message for a stored server whose port is not a number: the conversion message with a
// line naming Vantor.ini and the key that holds it (position counts rows from 0).
QString StoredPortMessage(const QString& monitorFolder, int position, QByteArrayView port);

// ---- the main list

struct ServerLine {
    QByteArray address;  // at most kEntryAddressWidth characters
    QByteArray port;
    QByteArray name;
};

// One "Halcyra.Servers" value as the list reader takes it apart. An address longer than the
// table's field is kept to its first kEntryAddressWidth characters.
ServerLine ParseServerLine(QByteArrayView value);
// The value written for one entry: address ":" port (4) " " name; without a full port the line
// ends after the port.
QByteArray MakeServerLine(const ServerEntry& entry);

// Fills the table from Vantor.ini (the player slots stay as they are). False when the file is
// missing (the table is untouched).
bool LoadServerList(const QString& monitorFolder, ServerTable& table);

// The line stored for the server at position (counting rows from 0) in Vantor.ini, whole;
// empty when the file or the line is missing or the file cannot be read.
QByteArray StoredServerLine(const QString& monitorFolder, int position);

// Whether a stored server may be queried at all. The address is tested first (exactly three
// '.' among its first 16 characters, counting stops at a space); only then is the port read,
// which must lie in the port range.
enum class Validity { Valid, Invalid, PortNotNumber };
Validity ServerIsValid(const ServerEntry& entry);

// ---- the add and remove dialogs

struct DialogServer {
    QByteArray name;
    QByteArray address;
    QByteArray port;
    // address + ":" + port + " " + name: the line the dialog keeps and writes back.
    QByteArray Line() const;
};

// Parses one stored server value as the dialogs read it.
DialogServer ParseDialogServer(QByteArrayView value);

// The servers from position 1 up to the first empty one; nullopt when the file is missing
// (the dialogs then keep what they hold).
std::optional<QList<DialogServer>> ReadDialogServers(const platform::IniFile& file);

enum class WriteListResult {
    Written,
    NoServers,  // "There are no Servers!"
    TooMany,    // "Sorry!\nMaximum Servers allowed is 20", nothing written
    Failed,     // the file could not be written (it is as it was); *error says why
};

// Writes lines to positions 1 ... N. clearRest also empties the positions after N (the remove
// dialog; with no lines at all it empties every position). All positions change in one
// replacement of the file. writer: see platform::WriteIniValues.
WriteListResult WriteDialogServers(const QString& path, const QList<QByteArray>& lines,
                                   bool clearRest, QString* error,
                                   const platform::WholeFileWriter& writer = {});

enum class EntryCheck {
    Ok,
    Incorrect,     // "Incorrect Entry!"
    NotAnInteger,  // the port text is not a whole number
};

struct CheckedEntry {
    EntryCheck check = EntryCheck::Incorrect;
    QByteArray address;  // as typed
    QByteArray port;     // the port in decimal, four digits
};

// An address of dotted form (exactly three dots among its first characters) and a port in the
// port range.
CheckedEntry CheckServerEntry(QStringView address, QStringView port);

}  // namespace monitor
