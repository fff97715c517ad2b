#pragma once
// The monitor's records of servers and players. Texts are the bytes the server sent, never
// decoded (server_text.h makes them text where they are shown); every field holds at most its
// width in bytes (the fixed widths of the record layout), and an empty field stands for the
// all-zero field.

#include <QByteArray>
#include <array>
#include <optional>

namespace monitor {

inline constexpr int kServerCapacity = 20;
inline constexpr int kPlayerSlots = 32;

// Field widths.
inline constexpr int kEntryNameWidth = 50;
inline constexpr int kEntryPingWidth = 10;
inline constexpr int kEntryPlayersWidth = 10;
inline constexpr int kEntryMapWidth = 40;
inline constexpr int kEntryGameTypeWidth = 40;
inline constexpr int kEntryAddressWidth = 20;
inline constexpr int kEntryPortWidth = 10;
inline constexpr int kEntryPasswordWidth = 20;

inline constexpr int kPlayerNameWidth = 40;
inline constexpr int kPlayerFragsWidth = 5;
inline constexpr int kPlayerPingWidth = 5;
inline constexpr int kPlayerTeamWidth = 10;
inline constexpr int kPlayerMeshWidth = 40;

// One player of a players reply. A slot whose name is empty is free.
struct PlayerRecord {
    QByteArray name;
    QByteArray frags;
    QByteArray ping;
    QByteArray team;
    QByteArray mesh;
    bool isBot = false;  // the server marked this player a bot ("\\ngsecret_N\\bot")

    bool IsEmpty() const {
        return name.isEmpty() && frags.isEmpty() && ping.isEmpty() && team.isEmpty() &&
               mesh.isEmpty();
    }
    friend bool operator==(const PlayerRecord&, const PlayerRecord&) = default;
};

using PlayerSlots = std::array<PlayerRecord, kPlayerSlots>;

// The server-level values of one status reply datagram.
struct ServerStatus {
    QByteArray name;      // at most 48
    QByteArray players;   // at most 9: " " + numplayers + "/" + maxplayers
    QByteArray map;       // at most 38
    QByteArray gameType;  // at most 38
    QByteArray password;  // at most 18
    friend bool operator==(const ServerStatus&, const ServerStatus&) = default;
};

// The texts of one monitored server, as its row in the server list shows them.
struct ServerTexts {
    QByteArray name;
    QByteArray ping;
    QByteArray players;
    QByteArray map;
    QByteArray gameType;
    QByteArray address;
    QByteArray port;
    QByteArray password;
    friend bool operator==(const ServerTexts&, const ServerTexts&) = default;
};

// Who is on a server and how long its match still runs. Each value is known only when the
// server told it (a players list with its bot marks, or its game properties); std::nullopt is
// "unknown", never a stand-in for 0.
struct MatchState {
    std::optional<int> humans;           // players that are not bots
    std::optional<int> bots;             // players the server marks as bots
    std::optional<int> spectators;       // watching, never listed among the players
    std::optional<int> maxSpectators;    // spectator places
    std::optional<int> timeLeftSeconds;  // of the match; 0 with overtime
    std::optional<bool> overtime;        // the match went past its time limit
    friend bool operator==(const MatchState&, const MatchState&) = default;
};

// One monitored server with its 32 player slots and what its last query told about its match
// (emptied with the slots at the start of a full refresh).
struct ServerEntry : ServerTexts {
    PlayerSlots slots;
    MatchState match;
};

// Humans and bots among the players of a players reply or of the stored slots
// (CountPlayersInReply, CountPlayers in protocol.h).
struct PlayerCounts {
    int humans = 0;
    int bots = 0;
    friend bool operator==(const PlayerCounts&, const PlayerCounts&) = default;
};

// The 20 entries in list order and the count of filled ones.
struct ServerTable {
    std::array<ServerEntry, kServerCapacity> entries;
    int count = 0;
};

}  // namespace monitor
