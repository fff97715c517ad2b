/*
 * Turns datagrams of the servers' backslash-delimited text protocol into the monitor's records.
 * LookUpKey is the key search that the status, property and final checks build on. PlayerKeyIndex
 * finds every player key of a datagram in one pass and answers exactly as LookUpKey would;
 * ParsePlayers and CountPlayersInReply use it. OrderPlayers sorts the leading filled slots by
 * frags, and MatchOf merges the listed players, the status count and the property values into one
 * MatchState. Both LookUpKey and PlayerKeyIndex give the single blank kMissing for an absent
 * value, so callers test for that as well as for empty.
 */
#include "monitor/query/protocol.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "monitor/query/server_text.h"
#include "platform/ascii_case.h"

namespace monitor {

namespace {

// LookUpKey answers this key with kFinalValue and never reads a following segment, because the
// marker has no value of its own.
constexpr QByteArrayView kFinalKey = "\\final\\";
constexpr QByteArrayView kFinalValue = "final";
constexpr QByteArrayView kMissing = " ";

// The widths ParseStatus gives CutServerText, one per status field.
constexpr int kStatusNameCut = 48;
constexpr int kStatusPlayersCut = 9;
constexpr int kStatusMapCut = 38;
constexpr int kStatusGameTypeCut = 38;
constexpr int kStatusPasswordCut = 18;

// Frags read for the ordering: at most this many leading characters.
constexpr int kFragsDigitsRead = 3;
// A spectator with no frags gets key 500 - 499 = 1. That is below "-99" (key 401) and every other
// value that starts with a digit.
constexpr int kSpectatorValue = 499;
constexpr int kKeyBase = 500;

using platform::EqualsIgnoringAsciiCase;
using platform::MatchesAtIgnoringAsciiCase;

bool HasKey(QByteArrayView reply, QByteArrayView key) {
    return platform::IndexOfIgnoringAsciiCase(reply, key) >= 0;
}

struct SortKey {
    bool isConsidered = false;
    int value = 0;
};

// Reads at most three leading characters of frags. A minus anywhere among them makes the whole
// value negative and shifts it like a 0 digit. Examples: "-12" gives 500 - 12 = 488, "120" gives
// 620, and "5-" gives magnitude 50 and key 450.
SortKey OrderKeyOf(const PlayerRecord& slot) {
    int magnitude = 0;
    bool isNegative = false;
    int read = 0;
    const QByteArray& frags = slot.frags;
    for (; read < kFragsDigitsRead && read < frags.size(); ++read) {
        const char c = frags[read];
        if (c == '-') {
            isNegative = true;
            magnitude *= 10;  // a minus sign counts as the digit 0
        } else if (c >= '0' && c <= '9') {
            magnitude = magnitude * 10 + (c - '0');
        } else {
            break;
        }
    }
    // When the first character is neither a digit nor a minus, the slot is not considered. This
    // also ends the run that OrderPlayers sorts.
    if (read == 0) {
        return {};
    }
    // Mesh "Spectator" is what ParsePlayers stores for "None". Only a magnitude of 0 is moved down
    // here.
    if (magnitude == 0 && slot.mesh.startsWith("Spectator")) {
        magnitude = kSpectatorValue;
        isNegative = true;
    }
    return {true, isNegative ? kKeyBase - magnitude : kKeyBase + magnitude};
}

// The player keys of one datagram, found in a single pass. A key written with both backslashes
// matches exactly where a segment between two consecutive backslashes equals its name, so the
// first such segment is the match LookUpKey would find, and its value is the next segment.
enum class PlayerField { Name, Frags, Ping, Team, Mesh, Secret, Count };

// Records the position of every backslash. For each field and player slot, it then keeps the first
// segment whose text is exactly that key name. Value reads the segment after it.
class PlayerKeyIndex {
public:
    explicit PlayerKeyIndex(QByteArrayView reply) : m_reply(reply) {
        m_firstSegment.fill(-1);
        for (qsizetype p = reply.indexOf('\\'); p >= 0; p = reply.indexOf('\\', p + 1)) {
            m_backslashes.push_back(p);
        }
        // Only a segment closed by a following backslash can be a name. The text before the first
        // backslash and after the last one never is.
        for (size_t i = 0; i + 1 < m_backslashes.size(); ++i) {
            const QByteArrayView name =
                reply.sliced(m_backslashes[i] + 1, m_backslashes[i + 1] - m_backslashes[i] - 1);
            int field = 0;
            int n = 0;
            if (ParseKeyName(name, &field, &n)) {
                qsizetype& first = m_firstSegment[SlotOf(field, n)];
                // Keeping only the first occurrence matches LookUpKey's first-match rule.
                if (first < 0) {
                    first = qsizetype(i);
                }
            }
        }
    }

    // What LookUpKey gives for the key of this field and player.
    QByteArray Value(PlayerField field, int n) const {
        const qsizetype segment = m_firstSegment[SlotOf(int(field), n)];
        // Segment i needs backslash i + 1 to close the name and backslash i + 2 to close the
        // value; otherwise the value is unterminated.
        if (segment < 0 || size_t(segment) + 2 >= m_backslashes.size()) {
            return kMissing.toByteArray();  // no key, or its value has no closing backslash
        }
        const qsizetype start = m_backslashes[size_t(segment) + 1] + 1;
        QByteArrayView value = m_reply.sliced(start, m_backslashes[size_t(segment) + 2] - start);
        // As in LookUpKey, a zero byte ends the value.
        const qsizetype zero = value.indexOf('\0');
        if (zero >= 0) {
            value = value.first(zero);
        }
        return value.toByteArray();
    }

private:
    // Lays the table out flat, field by field, with one row of kPlayerSlots per field.
    static size_t SlotOf(int field, int n) { return size_t(field) * kPlayerSlots + size_t(n); }

    // "<prefix><n>" with n in 0..31 written without leading zeros, the prefix in any case.
    static bool ParseKeyName(QByteArrayView name, int* field, int* n) {
        // The prefixes must stay in the order of PlayerField, because the loop index f becomes the
        // field.
        static constexpr std::array<QByteArrayView, size_t(PlayerField::Count)> kPrefixes{
            "player_", "frags_", "ping_", "team_", "mesh_", "ngsecret_"};
        for (size_t f = 0; f < kPrefixes.size(); ++f) {
            const QByteArrayView prefix = kPrefixes[f];
            // The name must be the prefix plus one or two characters; case is ignored only in the
            // prefix.
            if (name.size() <= prefix.size() || name.size() > prefix.size() + 2 ||
                !MatchesAtIgnoringAsciiCase(name, 0, prefix)) {
                continue;
            }
            const QByteArrayView digits = name.sliced(prefix.size());
            // Refuses "07", because LookUpKey's exact match for "\\player_7\\" would never find
            // "\\player_07\\".
            if (digits.size() == 2 && digits[0] == '0') {
                return false;
            }
            int value = 0;
            for (const char c : digits) {
                if (c < '0' || c > '9') {
                    return false;
                }
                value = value * 10 + (c - '0');
            }
            // A number like 40 names no slot, so "player_40" is not a key.
            if (value >= kPlayerSlots) {
                return false;
            }
            *field = int(f);
            *n = value;
            return true;
        }
        return false;
    }

    QByteArrayView m_reply;
    std::vector<qsizetype> m_backslashes;
    std::array<qsizetype, size_t(PlayerField::Count) * kPlayerSlots> m_firstSegment{};
};

}  // namespace

QByteArray LookUpKey(QByteArrayView reply, QByteArrayView key) {
    // An empty key, or one longer than the reply, cannot match; this also keeps lastStart at zero
    // or above.
    if (key.isEmpty() || key.size() > reply.size()) {
        return kMissing.toByteArray();
    }
    const qsizetype lastStart = reply.size() - key.size();
    // A first character without a case partner can be searched for directly.
    const char first = key[0];
    // A non-letter first character, such as the backslash every key here starts with, has only one
    // byte form. memchr can then jump straight to it; a letter forces a byte-by-byte scan.
    const bool canJump = !platform::IsAsciiLetter(first);
    for (qsizetype p = 0; p <= lastStart; ++p) {
        if (canJump) {
            // The length covers only start positions up to lastStart, so a hit always leaves room
            // for the whole key.
            const void* hit = std::memchr(reply.data() + p, first, size_t(lastStart - p + 1));
            if (!hit) {
                break;
            }
            p = static_cast<const char*>(hit) - reply.data();
        }
        if (!MatchesAtIgnoringAsciiCase(reply, p, key)) {
            continue;
        }
        if (EqualsIgnoringAsciiCase(key, kFinalKey)) {
            return kFinalValue.toByteArray();
        }
        // The value runs to the next backslash. Without one it counts as missing, even when bytes
        // follow.
        const QByteArrayView rest = reply.sliced(p + key.size());
        const qsizetype end = rest.indexOf('\\');
        if (end < 0) {
            return kMissing.toByteArray();
        }
        QByteArrayView value = rest.first(end);
        const qsizetype zero = value.indexOf('\0');
        if (zero >= 0) {
            value = value.first(zero);
        }
        return value.toByteArray();
    }
    return kMissing.toByteArray();
}

QByteArray CutAtNonPrintable(QByteArrayView text) {
    qsizetype end = 0;
    while (end < text.size()) {
        const auto code = static_cast<unsigned char>(text[end]);
        // 127 itself is kept; for example, an address text followed by a zero byte and more bytes
        // is cut before that zero byte.
        if (code < 32 || code > 127) {
            break;
        }
        ++end;
    }
    return text.first(end).toByteArray();
}

ServerStatus ParseStatus(QByteArrayView reply) {
    // Each text is cut to its width, then before its first control character.
    const auto text = [](QByteArrayView value, int width) {
        return CutAtControl(CutServerText(value, width));
    };
    ServerStatus status;
    status.name = text(LookUpKey(reply, "\\hostname\\"), kStatusNameCut);
    // Built as blank, count, slash, maximum, then cut to nine characters. For example, a missing
    // numplayers gives "  /16", the first blank plus kMissing's blank.
    QByteArray players = " ";
    players += LookUpKey(reply, "\\numplayers\\");
    players += '/';
    players += LookUpKey(reply, "\\maxplayers\\");
    status.players = text(players, kStatusPlayersCut);
    status.map = text(LookUpKey(reply, "\\mapname\\"), kStatusMapCut);
    status.gameType = text(LookUpKey(reply, "\\gametype\\"), kStatusGameTypeCut);
    status.password = text(LookUpKey(reply, "\\password\\"), kStatusPasswordCut);
    return status;
}

void ParsePlayers(QByteArrayView reply, PlayerSlots& slots) {
    const PlayerKeyIndex index(reply);
    for (int n = 0; n < kPlayerSlots; ++n) {
        const QByteArray name = index.Value(PlayerField::Name, n);
        if (name.isEmpty() || name == kMissing) {
            continue;  // a player this datagram does not carry keeps its slot
        }
        // Every field of the slot is written again from this datagram. A key missing for this
        // player becomes TeamText's or kMissing's blank rather than keeping an earlier value.
        PlayerRecord& slot = slots[size_t(n)];
        slot.name = CutServerText(name, kPlayerNameWidth);
        slot.frags = CutServerText(index.Value(PlayerField::Frags, n), kPlayerFragsWidth);
        slot.ping = CutServerText(index.Value(PlayerField::Ping, n), kPlayerPingWidth);
        slot.team = TeamText(index.Value(PlayerField::Team, n));
        QByteArray mesh = index.Value(PlayerField::Mesh, n);
        // OrderKeyOf recognises spectators by this stored text.
        if (mesh == "None") {
            mesh = "Spectator";
        }
        slot.mesh = CutServerText(mesh, kPlayerMeshWidth);
        slot.isBot = IsBotSecret(index.Value(PlayerField::Secret, n));
    }
}

bool IsBotSecret(QByteArrayView ngsecret) {
    return EqualsIgnoringAsciiCase(ngsecret, "bot");
}

// Uses the same skip rule as ParsePlayers but leaves every slot untouched.
PlayerCounts CountPlayersInReply(QByteArrayView reply) {
    const PlayerKeyIndex index(reply);
    PlayerCounts counts;
    for (int n = 0; n < kPlayerSlots; ++n) {
        const QByteArray name = index.Value(PlayerField::Name, n);
        if (name.isEmpty() || name == kMissing) {
            continue;
        }
        if (IsBotSecret(index.Value(PlayerField::Secret, n))) {
            ++counts.bots;
        } else {
            ++counts.humans;
        }
    }
    return counts;
}

PlayerCounts CountPlayers(const PlayerSlots& slots) {
    PlayerCounts counts;
    for (const PlayerRecord& slot : slots) {
        if (slot.name.isEmpty()) {
            continue;
        }
        if (slot.isBot) {
            ++counts.bots;
        } else {
            ++counts.humans;
        }
    }
    return counts;
}

bool IsEchoReply(QByteArrayView reply) {
    return HasKey(reply, "\\echo_replay\\") || HasKey(reply, "\\echo_reply\\") ||
           HasKey(reply, "\\echo\\");
}

namespace {

// Indexes 0 to 4 are the ones ParseProperties reads in turn.
constexpr std::array<QByteArrayView, 5> kPropertyKeys{
    "\\NumBots\\", "\\NumSpectators\\", "\\MaxSpectators\\", "\\RemainingTime\\", "\\bOverTime\\"};
// Nine digits stay below 1,000,000,000, so the number cannot overflow an int.
constexpr int kMaxPropertyDigits = 9;

std::optional<int> PropertyNumber(QByteArrayView reply, QByteArrayView key) {
    if (!HasKey(reply, key)) {
        return std::nullopt;
    }
    const QByteArray value = LookUpKey(reply, key);
    // An empty value, for example "\\NumBots\\\\", or one longer than nine characters stays
    // unknown.
    if (value.isEmpty() || value.size() > kMaxPropertyDigits) {
        return std::nullopt;
    }
    int number = 0;
    for (const char c : value) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        number = number * 10 + (c - '0');
    }
    return number;
}

std::optional<bool> PropertyFlag(QByteArrayView reply, QByteArrayView key) {
    if (!HasKey(reply, key)) {
        return std::nullopt;
    }
    const QByteArray value = LookUpKey(reply, key);
    if (EqualsIgnoringAsciiCase(value, "True")) {
        return true;
    }
    if (EqualsIgnoringAsciiCase(value, "False")) {
        return false;
    }
    return std::nullopt;
}

// Only an unknown is filled. Across datagrams the first value read wins, and a datagram without
// the key changes nothing.
template <typename T>
void KeepFirst(std::optional<T>& known, std::optional<T> value) {
    if (!known) {
        known = value;
    }
}

// The player count of a " n/m" text; nothing when it is not a number.
std::optional<int> CountedPlayers(QByteArrayView players) {
    // Reads only the left side of the slash: " 3/16" gives 3, a text with no slash is read whole,
    // and "  /16" gives nothing.
    QByteArrayView text = players.trimmed();
    if (const qsizetype slash = text.indexOf('/'); slash >= 0) {
        text = text.first(slash);
    }
    if (text.isEmpty() || text.size() > kMaxPropertyDigits) {
        return std::nullopt;
    }
    int number = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        number = number * 10 + (c - '0');
    }
    return number;
}

}  // namespace

bool IsPropertyReply(QByteArrayView datagram) {
    // A "\\player_" key, in any case, makes the datagram a players reply even when it also carries
    // a property name.
    if (platform::IndexOfIgnoringAsciiCase(datagram, "\\player_") >= 0) {
        return false;
    }
    return std::any_of(kPropertyKeys.begin(), kPropertyKeys.end(),
                       [&](QByteArrayView key) { return HasKey(datagram, key); });
}

void ParseProperties(QByteArrayView reply, ServerProperties& properties) {
    KeepFirst(properties.numBots, PropertyNumber(reply, kPropertyKeys[0]));
    KeepFirst(properties.numSpectators, PropertyNumber(reply, kPropertyKeys[1]));
    KeepFirst(properties.maxSpectators, PropertyNumber(reply, kPropertyKeys[2]));
    KeepFirst(properties.remainingTimeSeconds, PropertyNumber(reply, kPropertyKeys[3]));
    KeepFirst(properties.overTime, PropertyFlag(reply, kPropertyKeys[4]));
}

bool HoldsEveryStatusKey(QByteArrayView reply) {
    static constexpr std::array<QByteArrayView, 6> kStatusKeys{"\\hostname\\",   "\\numplayers\\",
                                                               "\\maxplayers\\", "\\mapname\\",
                                                               "\\gametype\\",   "\\password\\"};
    return std::all_of(kStatusKeys.begin(), kStatusKeys.end(),
                       [&](QByteArrayView key) { return HasKey(reply, key); });
}

// Example: the list is complete with 2 humans and 1 bot, the status says " 5/16", and NumBots is
// 4. Because 3 < 5 the list is not whole, so bots = max(1, 4) = 4 and humans = max(2, 5 - 4) = 2.
MatchState MatchOf(const PlayerSlots& slots, bool arePlayersComplete, QByteArrayView players,
                   const ServerProperties& properties) {
    MatchState match;
    const PlayerCounts listed = CountPlayers(slots);
    const std::optional<int> counted = CountedPlayers(players);
    // With no readable count, a complete list is taken as whole.
    const bool isListWhole =
        arePlayersComplete && (!counted || listed.humans + listed.bots >= *counted);
    if (isListWhole) {
        match.humans = listed.humans;
        match.bots = std::max(listed.bots, properties.numBots.value_or(0));
    } else if (properties.numBots) {
        match.bots = std::max(listed.bots, *properties.numBots);
        if (counted) {
            // The humans never drop below those listed, and the count minus the bots never drops
            // below 0.
            match.humans = std::max(listed.humans, std::max(0, *counted - *match.bots));
        }
    }
    match.spectators = properties.numSpectators;
    match.maxSpectators = properties.maxSpectators;
    match.overtime = properties.overTime;
    // In overtime the clock reads 0, whatever RemainingTime said; when the flag is unknown, the
    // remaining time is taken as it came.
    match.timeLeftSeconds =
        properties.overTime.value_or(false) ? 0 : properties.remainingTimeSeconds;
    return match;
}

bool ReplyIsFinal(QByteArrayView reply) {
    // Relies on LookUpKey returning kFinalValue for a match of the final key.
    return LookUpKey(reply, kFinalKey) == kFinalValue;
}

void OrderPlayers(PlayerSlots& slots) {
    // Keys are built only for the leading run of considered slots. Slots from the first
    // unconsidered one onward are not copied into ordered, so after the assignment they hold
    // default records.
    std::array<SortKey, kPlayerSlots> keys;
    int considered = 0;
    for (; considered < kPlayerSlots; ++considered) {
        keys[size_t(considered)] = OrderKeyOf(slots[size_t(considered)]);
        if (!keys[size_t(considered)].isConsidered) {
            break;  // this slot and every one after it take no part
        }
    }

    PlayerSlots ordered;
    std::array<bool, kPlayerSlots> isTaken{};
    // Picks the highest remaining key each round, and a later slot wins a tie. For example, keys
    // 500, 620, 500 come out as slot 1, slot 2, slot 0.
    for (int position = 0; position < considered; ++position) {
        int best = -1;
        for (int i = 0; i < considered; ++i) {
            // ">=" lets the higher slot win among equal keys
            if (!isTaken[size_t(i)] &&
                (best < 0 || keys[size_t(i)].value >= keys[size_t(best)].value)) {
                best = i;
            }
        }
        isTaken[size_t(best)] = true;
        ordered[size_t(position)] = slots[size_t(best)];
    }
    slots = ordered;
}

QByteArray TeamText(QByteArrayView received) {
    // Only the exact texts 0 to 3 and 255 have names. Anything else, kMissing included, becomes
    // kMissing's blank.
    if (received == "0") {
        return "Red";
    }
    if (received == "1") {
        return "Blue";
    }
    if (received == "2") {
        return "Green";
    }
    if (received == "3") {
        return "Gold";
    }
    if (received == "255") {
        return "None";
    }
    return kMissing.toByteArray();
}

}  // namespace monitor
