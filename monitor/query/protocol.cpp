#include "monitor/query/protocol.h"

#include <algorithm>

namespace monitor {

namespace {

constexpr QByteArrayView kFinalKey = "\\final\\";
constexpr QByteArrayView kFinalValue = "final";
constexpr QByteArrayView kMissing = " ";

constexpr int kStatusNameCut = 48;
constexpr int kStatusPlayersCut = 9;
constexpr int kStatusMapCut = 38;
constexpr int kStatusGameTypeCut = 38;
constexpr int kStatusPasswordCut = 18;

// Frags read for the ordering: at most this many leading characters.
constexpr int kFragsDigitsRead = 3;
constexpr int kSpectatorValue = 499;
constexpr int kKeyBase = 500;

char FoldAscii(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

bool MatchesAt(QByteArrayView reply, qsizetype p, QByteArrayView key) {
    for (qsizetype i = 0; i < key.size(); ++i) {
        if (FoldAscii(reply[p + i]) != FoldAscii(key[i])) {
            return false;
        }
    }
    return true;
}

bool EqualsIgnoringAsciiCase(QByteArrayView a, QByteArrayView b) {
    return a.size() == b.size() && MatchesAt(a, 0, b);
}

QByteArray Cut(QByteArrayView text, int width) {
    return text.first(std::min<qsizetype>(text.size(), width)).toByteArray();
}

QByteArray PlayerKey(QByteArrayView prefix, int n) {
    QByteArray key = prefix.toByteArray();
    key += QByteArray::number(n);
    key += '\\';
    return key;
}

struct SortKey {
    bool isConsidered = false;
    int value = 0;
};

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
    if (read == 0) {
        return {};
    }
    if (magnitude == 0 && slot.mesh.startsWith("Spectator")) {
        magnitude = kSpectatorValue;
        isNegative = true;
    }
    return {true, isNegative ? kKeyBase - magnitude : kKeyBase + magnitude};
}

}  // namespace

QByteArray LookUpKey(QByteArrayView reply, QByteArrayView key) {
    if (key.isEmpty() || key.size() > reply.size()) {
        return kMissing.toByteArray();
    }
    const qsizetype lastStart = reply.size() - key.size();
    for (qsizetype p = 0; p <= lastStart; ++p) {
        if (!MatchesAt(reply, p, key)) {
            continue;
        }
        if (EqualsIgnoringAsciiCase(key, kFinalKey)) {
            return kFinalValue.toByteArray();
        }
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
        if (code < 32 || code > 127) {
            break;
        }
        ++end;
    }
    return text.first(end).toByteArray();
}

ServerStatus ParseStatus(QByteArrayView reply) {
    ServerStatus status;
    status.name = CutAtNonPrintable(Cut(LookUpKey(reply, "\\hostname\\"), kStatusNameCut));
    QByteArray players = " ";
    players += LookUpKey(reply, "\\numplayers\\");
    players += '/';
    players += LookUpKey(reply, "\\maxplayers\\");
    status.players = CutAtNonPrintable(Cut(players, kStatusPlayersCut));
    status.map = CutAtNonPrintable(Cut(LookUpKey(reply, "\\mapname\\"), kStatusMapCut));
    status.gameType = CutAtNonPrintable(Cut(LookUpKey(reply, "\\gametype\\"), kStatusGameTypeCut));
    status.password = CutAtNonPrintable(Cut(LookUpKey(reply, "\\password\\"), kStatusPasswordCut));
    return status;
}

void ParsePlayers(QByteArrayView reply, PlayerSlots& slots) {
    for (int n = 0; n < kPlayerSlots; ++n) {
        const QByteArray name = LookUpKey(reply, PlayerKey("\\player_", n));
        if (name.isEmpty() || name == kMissing) {
            continue;  // a player this datagram does not carry keeps its slot
        }
        PlayerRecord& slot = slots[size_t(n)];
        slot.name = Cut(name, kPlayerNameWidth);
        slot.frags = Cut(LookUpKey(reply, PlayerKey("\\frags_", n)), kPlayerFragsWidth);
        slot.ping = Cut(LookUpKey(reply, PlayerKey("\\ping_", n)), kPlayerPingWidth);
        slot.team = TeamText(LookUpKey(reply, PlayerKey("\\team_", n)));
        QByteArray mesh = LookUpKey(reply, PlayerKey("\\mesh_", n));
        if (mesh == "None") {
            mesh = "Spectator";
        }
        slot.mesh = Cut(mesh, kPlayerMeshWidth);
    }
}

bool ReplyIsFinal(QByteArrayView reply) {
    return LookUpKey(reply, kFinalKey) == kFinalValue;
}

void OrderPlayers(PlayerSlots& slots) {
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
