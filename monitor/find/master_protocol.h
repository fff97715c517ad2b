#pragma once
// The master servers' list protocol: the challenge a master opens with, the validation answer
// computed from it and the game's public key, the list request, and a bounded reader for the
// "\ip\A.B.C.D:PORT" entries that end in "\final\". Pure byte processing; no sockets.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QSet>
#include <optional>

namespace monitor {

// The game's name and public key as the masters know them.
inline constexpr QByteArrayView kMasterGameName = "ut";
inline constexpr QByteArrayView kMasterGameKey = "Z5Nfb0";
inline constexpr quint16 kDefaultMasterPort = 28900;

// Masters hand out at most this much per list; past it the reader stops.
inline constexpr int kMaxListedServers = 10000;
inline constexpr qsizetype kMaxListBytes = qsizetype(1024) * 1024;

// The validation answer to a challenge: the challenge enciphered with a key schedule over the
// game key (an RC4-like scheme where each input byte also moves the index), then written in the
// 64-character alphabet A-Z a-z 0-9 + / without padding. Six challenge bytes give eight.
QByteArray MasterValidation(QByteArrayView challenge, QByteArrayView gameKey);

// The challenge of a master's greeting "\basic\\secure\CHALLENGE": nullopt until the greeting is
// complete (the value is ended by a backslash or the greeting by the end of the data read so
// far is not enough), or when the value is empty, longer than 64 bytes or not printable.
// *isBroken tells a greeting that will never hold a challenge from one that is incomplete.
std::optional<QByteArray> MasterChallenge(QByteArrayView greeting, bool* isBroken);

// "\gamename\ut\location\0\validate\RESPONSE\final\" followed by the list request.
QByteArray MasterListRequest(QByteArrayView validation);

// One server a master listed: its address and its game port (the master lists the query port,
// which the game's servers open at game port + 1).
struct ListedServer {
    QByteArray address;  // dotted IPv4, four decimal numbers 0..255 without leading zeros
    int gamePort = 0;    // 1..65534
    friend bool operator==(const ListedServer&, const ListedServer&) = default;
};

// Reads a master's list as it arrives, at most kMaxListBytes and kMaxListedServers entries.
// An entry that is not "\ip\" with an IPv4 address and a port is skipped and counted; the list
// keeps its order, and an address listed twice by one master is kept once.
class MasterListReader {
public:
    enum class State {
        Reading,   // more is expected
        Final,     // "\final\" was read; anything after it is ignored
        TooLarge,  // more than kMaxListBytes arrived before "\final\"
        TooMany,   // more than kMaxListedServers entries; the first ones are kept
        Refused,   // the master sent "\error\..." instead of a list
    };

    State Feed(QByteArrayView bytes);
    State CurrentState() const { return m_state; }
    const QList<ListedServer>& Servers() const { return m_servers; }
    int MalformedCount() const { return m_malformed; }
    qsizetype BytesRead() const { return m_bytesRead; }
    // The master's own words with "\error\" (printable, at most 80 characters).
    const QByteArray& ErrorText() const { return m_errorText; }

private:
    void TakeToken(const QByteArray& token);

    State m_state = State::Reading;
    QByteArray m_pending;      // bytes after the last complete token
    qsizetype m_scanFrom = 0;  // m_pending before this holds no backslash
    bool m_isStarted = false;  // the first backslash was read
    QByteArray m_key;          // the key whose value comes next
    bool m_hasKey = false;
    QList<ListedServer> m_servers;
    QSet<QByteArray> m_seen;  // "address:port" of the entries kept
    int m_malformed = 0;
    int m_entriesRead = 0;
    qsizetype m_bytesRead = 0;
    QByteArray m_errorText;
};

// Parses "A.B.C.D:PORT" as a master lists it; nullopt for anything else, a listed port of 1 or
// above 65535 included (it names no game port).
std::optional<ListedServer> ParseListedServer(QByteArrayView text);

}  // namespace monitor
