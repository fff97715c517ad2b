/*
 * Builds and reads the messages of the master-server exchange. MasterChallenge finds the challenge
 * in the master's greeting. MasterValidation turns it into the answer with the game key, and
 * MasterListRequest wraps that answer into the list request. MasterListReader then takes the reply
 * in arbitrary pieces and splits it at backslashes into key/value pairs. Each "ip" value goes
 * through ParseListedServer, and the reader stops for good at "final", an "error" key, or a size
 * or count bound.
 */
#include "monitor/find/master_protocol.h"
#include "platform/port_number.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <utility>

namespace monitor {

namespace {

constexpr QByteArrayView kSecureKey = "\\secure\\";
constexpr qsizetype kMaxChallengeBytes = 64;
constexpr qsizetype kUsualChallengeBytes = 6;
constexpr qsizetype kMaxGreetingBytes = 1024;
constexpr qsizetype kMaxErrorTextBytes = 80;

bool IsPrintable(char c) {
    return c > ' ' && c < 127;
}

bool IsPrintableText(QByteArrayView text) {
    return std::all_of(text.begin(), text.end(), IsPrintable);
}

// A decimal number of 1..maxDigits digits without a leading zero (except "0" itself).
std::optional<int> StrictNumber(QByteArrayView text, int maxDigits) {
    // Rejects "07" and similar, so a port or address part has one spelling only.
    if (text.size() > 1 && text.front() == '0') {
        return std::nullopt;
    }
    return platform::DecimalDigits(text, maxDigits);
}

}  // namespace

QByteArray MasterValidation(QByteArrayView challenge, QByteArrayView gameKey) {
    if (gameKey.isEmpty()) {
        return {};
    }
    // The table starts as 0..255 and is shuffled by the game key, whose bytes repeat as often as
    // needed to cover all 256 steps. An empty key returns an empty answer before this.
    std::array<quint8, 256> table{};
    std::iota(table.begin(), table.end(), quint8(0));
    quint8 mix = 0;
    for (size_t i = 0; i < table.size(); ++i) {
        mix = quint8(mix + table[i] + quint8(gameKey[qsizetype(i) % gameKey.size()]));
        std::swap(table[i], table[mix]);
    }

    QByteArray enciphered(challenge.size(), '\0');
    quint8 first = 0;
    quint8 second = 0;
    for (qsizetype i = 0; i < challenge.size(); ++i) {
        const auto byte = quint8(challenge[i]);
        // Each challenge byte moves the first index by its own value plus one. Each output byte is
        // that challenge byte XORed with a table byte picked by the two indices.
        first = quint8(first + byte + 1);
        second = quint8(second + table[first]);
        std::swap(table[first], table[second]);
        enciphered[i] = char(byte ^ table[quint8(table[first] + table[second])]);
    }
    // Whole groups of three bytes, the last one filled with zeros: no padding characters.
    enciphered.append((3 - enciphered.size() % 3) % 3, '\0');
    return enciphered.toBase64();
}

std::optional<QByteArray> MasterChallenge(QByteArrayView greeting, bool* isBroken) {
    *isBroken = false;
    const qsizetype at = QByteArrayView(greeting).indexOf(kSecureKey);
    if (at < 0) {
        *isBroken = greeting.size() > kMaxGreetingBytes;
        return std::nullopt;
    }
    const QByteArrayView rest = greeting.sliced(at + kSecureKey.size());
    const qsizetype end = rest.indexOf('\\');
    const QByteArrayView value = end >= 0 ? rest.first(end) : rest;
    // end == 0 means "\secure\\", an empty value.
    if (value.size() > kMaxChallengeBytes || !IsPrintableText(value) || (end == 0)) {
        *isBroken = true;
        return std::nullopt;
    }
    // Masters send six characters and no closing backslash; a shorter value may still grow.
    if (end < 0 && value.size() < kUsualChallengeBytes) {
        // For example, "...\secure\abc" waits for more bytes without being broken. Six or more
        // characters without a closing backslash are taken as they are.
        return std::nullopt;
    }
    return value.toByteArray();
}

QByteArray MasterListRequest(QByteArrayView validation) {
    QByteArray request;
    request += "\\gamename\\";
    request += kMasterGameName;
    request += "\\location\\0\\validate\\";
    request += validation;
    request += "\\final\\\\list\\\\gamename\\";
    request += kMasterGameName;
    request += "\\final\\";
    return request;
}

std::optional<ListedServer> ParseListedServer(QByteArrayView text) {
    const qsizetype colon = text.indexOf(':');
    if (colon < 0) {
        return std::nullopt;
    }
    const QByteArrayView address = text.first(colon);
    const std::optional<int> port = StrictNumber(text.sliced(colon + 1), 5);
    // Listed is the query port; the game port is one below it.
    if (!port || !platform::IsPort(*port) || !platform::IsPort(*port - 1)) {
        return std::nullopt;
    }
    int parts = 0;
    int firstPart = 0;
    qsizetype start = 0;
    while (start <= address.size()) {
        qsizetype dot = address.sliced(start).indexOf('.');
        const qsizetype end = dot < 0 ? address.size() : start + dot;
        const std::optional<int> part = StrictNumber(address.sliced(start, end - start), 3);
        if (!part || *part > 255 || ++parts > 4) {
            return std::nullopt;
        }
        if (parts == 1) {
            firstPart = *part;
        }
        start = end + 1;
    }
    // "This network" and multicast, reserved and broadcast addresses name no game server, and
    // a query sent to them would reach other machines than the one listed.
    if (parts != 4 || firstPart == 0 || firstPart >= 224) {
        return std::nullopt;
    }
    return ListedServer{address.toByteArray(), *port - 1};
}

MasterListReader::State MasterListReader::Feed(QByteArrayView bytes) {
    if (m_state != State::Reading) {
        return m_state;
    }
    // Bytes past kMaxListBytes are never stored; the bound then ends the reader as TooLarge.
    const qsizetype room = kMaxListBytes - m_bytesRead;
    const bool isCut = bytes.size() > room;
    const QByteArrayView taken = isCut ? bytes.first(room) : bytes;
    m_bytesRead += taken.size();
    m_pending.append(taken);

    qsizetype consumed = 0;
    while (m_state == State::Reading) {
        // m_scanFrom skips bytes of the kept partial token that an earlier call already searched
        // for a backslash.
        const qsizetype end = m_pending.indexOf('\\', std::max(consumed, m_scanFrom));
        if (end < 0) {
            break;
        }
        const QByteArray token = m_pending.sliced(consumed, end - consumed);
        consumed = end + 1;
        if (!m_isStarted) {
            // A list starts with a backslash; bytes before it belong to no entry.
            m_isStarted = true;
            if (!token.isEmpty()) {
                ++m_malformed;
            }
            continue;
        }
        TakeToken(token);
    }
    m_pending.remove(0, consumed);
    m_scanFrom = m_pending.size();
    // The Final, Refused or TooMany state reached while parsing wins over the size bound. A list
    // that reaches the bound exactly without "final" is TooLarge.
    if (m_state == State::Reading && (isCut || m_bytesRead >= kMaxListBytes)) {
        m_state = State::TooLarge;
    }
    // A finished reader frees its buffer; later calls return the stored state at once.
    if (m_state != State::Reading) {
        m_pending.clear();
        m_pending.squeeze();
        m_scanFrom = 0;
    }
    return m_state;
}

void MasterListReader::TakeToken(const QByteArray& token) {
    if (!m_hasKey) {
        // "final" is recognised only where a key is expected, never as a value.
        if (token.compare("final", Qt::CaseInsensitive) == 0) {
            m_state = State::Final;
            return;
        }
        m_key = token;
        m_hasKey = true;
        return;
    }
    m_hasKey = false;
    if (m_key.compare("error", Qt::CaseInsensitive) == 0) {
        QByteArray text;
        for (const char c : token) {
            if (text.size() == kMaxErrorTextBytes) {
                break;
            }
            // The error text is cut at 80 characters, and any character other than a space or
            // printable ASCII becomes '?'.
            text += (IsPrintable(c) || c == ' ') ? c : '?';
        }
        m_errorText = text;
        m_state = State::Refused;
        return;
    }
    // Every key/value pair except "error" counts toward the bound, including malformed and
    // repeated ones.
    if (++m_entriesRead > kMaxListedServers) {
        m_state = State::TooMany;
        return;
    }
    if (m_key.compare("ip", Qt::CaseInsensitive) != 0) {
        ++m_malformed;
        return;
    }
    std::optional<ListedServer> server = ParseListedServer(token);
    if (!server) {
        ++m_malformed;
        return;
    }
    const QByteArray seenKey = server->address + ':' + QByteArray::number(server->gamePort);
    // A repeat within one list is skipped without counting as malformed.
    if (m_seen.contains(seenKey)) {
        return;
    }
    m_seen.insert(seenKey);
    m_servers.append(std::move(*server));
}

}  // namespace monitor
