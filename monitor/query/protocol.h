#pragma once
// The game servers' text query protocol: request texts, the reply reader and the parsers that
// fill the monitor's records. Pure byte processing; no sockets. Texts are cut to their widths
// without splitting a UTF-8 sequence (server_text.h).

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

#include "monitor/query/records.h"

namespace monitor {

inline constexpr QByteArrayView kEchoRequest = "\\echo\\Vermix";
inline constexpr QByteArrayView kStatusRequest = "\\status\\";
inline constexpr QByteArrayView kPlayersRequest = "\\players\\";
// The game properties asked beside the players request, all in one request (queries follow each
// other with a doubled backslash between them; the server answers them in one reply). Never
// part of the status request: key look-up ignores case, and "\\NumPlayers\\" of a property
// reply would shadow "\\numplayers\\" of the status.
inline constexpr QByteArrayView kPropertiesRequest =
    "\\game_property\\NumBots\\\\game_property\\NumSpectators\\\\game_property\\MaxSpectators"
    "\\\\game_property\\RemainingTime\\\\game_property\\bOverTime\\";

// The value of a backslash-delimited key anywhere in reply (key written with both backslashes,
// e.g. "\\hostname\\"), ASCII case ignored, first match wins; " " when missing or unterminated;
// "final" for "\\final\\". A zero byte ends the value.
QByteArray LookUpKey(QByteArrayView reply, QByteArrayView key);

ServerStatus ParseStatus(QByteArrayView reply);
void ParsePlayers(QByteArrayView reply, PlayerSlots& slots);
bool ReplyIsFinal(QByteArrayView reply);
// The answer to the echo request: the game sends the key "\\echo_replay\\", some servers and
// masters "\\echo_reply\\" or "\\echo\\" (anywhere in the datagram, ASCII case ignored).
bool IsEchoReply(QByteArrayView reply);
void OrderPlayers(PlayerSlots& slots);

// Whether a "\\ngsecret_N\\" value marks a bot: the game sends "true", "false" or "bot"
// (ASCII case ignored).
bool IsBotSecret(QByteArrayView ngsecret);
// Counts the players of one players reply datagram (keys "\\player_N\\" with a name, N in
// 0..31, as ParsePlayers reads them) by their "\\ngsecret_N\\"; a player without that key
// counts as a human.
PlayerCounts CountPlayersInReply(QByteArrayView reply);
// The same over stored slots: a slot with a name is a player, a bot when marked so.
PlayerCounts CountPlayers(const PlayerSlots& slots);
QByteArray TeamText(QByteArrayView received);

// What a server told of its game in a property reply; a name it does not know stays unknown.
struct ServerProperties {
    std::optional<int> numBots;
    std::optional<int> numSpectators;
    std::optional<int> maxSpectators;
    std::optional<int> remainingTimeSeconds;
    std::optional<bool> overTime;
    friend bool operator==(const ServerProperties&, const ServerProperties&) = default;
};

// A datagram answering kPropertiesRequest: it holds one of the asked names as a key and no
// player. (A players reply always names its players; an empty one names no property either.)
bool IsPropertyReply(QByteArrayView datagram);
// Adds the values of one property datagram; a value already known is kept. A number must be
// digits (at most 9), a flag "True" or "False"; anything else stays unknown.
void ParseProperties(QByteArrayView reply, ServerProperties& properties);
// Every key the status parse reads is in reply: later parts of the reply cannot change it.
bool HoldsEveryStatusKey(QByteArrayView reply);

// Humans, bots, spectators and the clock of a server from its players and properties.
// Humans and bots come from the list when it holds every player the status counted
// (`players` is the " n/m" text); the property NumBots adds bots a server does not list.
// Where the list is not whole, the bots are NumBots and the humans the rest of the count;
// without NumBots they stay unknown. A server in overtime has 0 seconds left.
MatchState MatchOf(const PlayerSlots& slots, bool arePlayersComplete, QByteArrayView players,
                   const ServerProperties& properties);

// Cuts text before its first byte below 32 or above 127: the rule of the monitor's own address
// and port texts. A server's texts, and the names stored in Vantor.ini, are cut at control
// characters only (CutAtControl in server_text.h).
QByteArray CutAtNonPrintable(QByteArrayView text);

}  // namespace monitor
