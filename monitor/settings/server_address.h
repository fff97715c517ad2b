#pragma once
// The one reader of server addresses, however they come:
//  - typed into the add dialog as an address and a port (CheckServerEntry);
//  - written or pasted as one text: "ADDRESS:PORT", "HOST:PORT" or a game link
//    "unreal://HOST:PORT" with an optional path and "?options" after it, both ignored
//    (ParseServerAddress; the port is a game port, 1 to 65535);
//  - stored in Vantor.ini as "ADDRESS:PORT NAME" (ReadServerLine, then ServerIsValid before a
//    stored server is queried).
// Host names are looked up to dotted addresses before a server is stored or queried
// (ResolveServerAddresses, or platform::HostLookup off a window's thread). Plain types only:
// where the lines are stored is monitor/settings/server_list.h.
//
//   const monitor::ParsedServerAddress parsed = monitor::ParseServerAddress(text);
//   if (!parsed.address) { show parsed.reason; }

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>
#include <limits>
#include <optional>

#include "monitor/query/records.h"
#include "platform/host_lookup.h"

namespace monitor {

inline constexpr int kMaxServerAddressChars = 1024;
inline constexpr int kHostLookupTimeoutMs = 5000;

// Game ports a stored server may have.
inline constexpr int kLowestServerPort = 1000;
inline constexpr int kHighestServerPort = 9999;

// A stored line's port field and its name as the list keeps and writes it.
inline constexpr int kServerLinePortChars = 4;
inline constexpr int kLoadedNameChars = 48;
inline constexpr int kSavedNameChars = 49;

// ---- written or pasted

struct ServerAddress {
    QString host;  // a dotted IPv4 address or a host name, as written (a name in lower case)
    int port = 0;  // the game port, 1 to 65535
    bool isDotted = false;
};

struct ParsedServerAddress {
    std::optional<ServerAddress> address;
    QString reason;  // why the text is no server address; empty when address is set
};

ParsedServerAddress ParseServerAddress(QStringView text);

// Looks up the host names among addresses (at most timeoutMs for all together, blocking) and
// returns each as a dotted address, or the lookup's failure, in the same order.
QList<platform::HostAnswer> ResolveServerAddresses(const QList<ServerAddress>& addresses,
                                                   int timeoutMs = kHostLookupTimeoutMs);

// ---- typed into the add dialog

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

// ---- stored

struct StoredServer {
    QByteArray address;
    QByteArray port;
    QByteArray name;
    // address + ":" + port + " " + name: the line the dialogs keep and write back.
    QByteArray Line() const;
};

// How a reader takes a stored line apart. The main list and the add and remove dialogs have
// always read a line each their own way; both readings stay, so every file reads back as it did.
struct ServerLineReading {
    qsizetype scanLimit;      // characters looked at, at most
    qsizetype separatorScan;  // characters searched for the ':'
    bool separatorByPlace;    // with no ':' among them, the next character stands for it
    bool controlEndsFields;   // a byte below 32 ends the address and the port, not only the name
    qsizetype addressChars;   // a longer address is kept to its first characters
    qsizetype nameChars;      // the name is cut to this many bytes
    bool nameIsServerText;    // the cut never splits a UTF-8 sequence
};

// The main list: the first 99 characters; an address longer than the table's field is kept to
// its first kEntryAddressWidth characters; the name as server text, cut to kLoadedNameChars.
inline constexpr ServerLineReading kListReading{
    99, 99, false, true, kEntryAddressWidth, kLoadedNameChars, true};
// The add and remove dialogs: the ':' among the first 18 characters (else the 19th stands for
// it), the port the four characters after it whatever they are, the name up to 200 characters.
inline constexpr ServerLineReading kDialogReading{
    std::numeric_limits<qsizetype>::max(), 18, true, false, 18, 200, false};

// Takes one stored value apart; the port's four characters are followed by one separator,
// skipped unread, then the name up to the first byte below 32.
StoredServer ReadServerLine(QByteArrayView value, const ServerLineReading& reading);

// The value written for one entry: address ":" port (4) " " name; without a full port the line
// ends after the port.
QByteArray MakeServerLine(const ServerEntry& entry);

// Whether a stored server may be queried at all. The address is tested first (exactly three
// '.' among its first 16 characters, counting stops at a space); only then is the port read,
// which must lie in the port range.
enum class Validity { Valid, Invalid, PortNotNumber };
Validity ServerIsValid(const ServerTexts& entry);

}  // namespace monitor
