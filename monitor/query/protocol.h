#pragma once
// The game servers' text query protocol: request texts, the reply reader and the parsers that
// fill the monitor's records. Pure byte processing; no sockets. Texts are cut to their widths
// without splitting a UTF-8 sequence (server_text.h).

#include <QByteArray>
#include <QByteArrayView>

#include "monitor/query/records.h"

namespace monitor {

inline constexpr QByteArrayView kEchoRequest = "\\echo\\Vermix";
inline constexpr QByteArrayView kStatusRequest = "\\status\\";
inline constexpr QByteArrayView kPlayersRequest = "\\players\\";

// The value of a backslash-delimited key anywhere in reply (key written with both backslashes,
// e.g. "\\hostname\\"), ASCII case ignored, first match wins; " " when missing or unterminated;
// "final" for "\\final\\". A zero byte ends the value.
QByteArray LookUpKey(QByteArrayView reply, QByteArrayView key);

ServerStatus ParseStatus(QByteArrayView reply);
void ParsePlayers(QByteArrayView reply, PlayerSlots& slots);
bool ReplyIsFinal(QByteArrayView reply);
// The answer to the echo request: the game sends the key "\\echo_replay\\", some servers
// "\\echo\\" (anywhere in the datagram, ASCII case ignored).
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

// Cuts text before its first byte below 32 or above 127: the rule of the monitor's own address
// and port texts and of the names it stores in Vantor.ini. A server's texts are cut at control
// characters only (CutAtControl in server_text.h).
QByteArray CutAtNonPrintable(QByteArrayView text);

}  // namespace monitor
