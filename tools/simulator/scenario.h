#pragma once
// What the game-server simulator serves: one configuration per simulated server, built in code
// by tests or read from a JSON scenario file by kv-gamesim.
//
// Scenario file (UTF-8 JSON; every field optional, defaults in the structs below):
//   {
//     "servers": [
//       {
//         "hostname": "Kestrava Arena",   "map": "DM-Deck16][",   "mapTitle": "Deck16",
//         "gameType": "ZRDMGame",         "maxPlayers": 16,       "minPlayers": 0,
//         "password": false,              "adminName": "Admin",   "adminEmail": "a@b.c",
//         "mutators": "",                 "timeLimit": 20,        "fragLimit": 30,
//         "goalTeamScore": 0,             "tournament": false,    "gameVersion": "436",
//         "delayMs": 0,                   "silent": false,        "dropFinal": false,
//         "answerFromOtherPort": false,   "answerFromAddress": "",
//         "ignoreStatus": false,          "reverseDatagrams": false,
//         "forgeFirst": false,            "datagramBytes": 1000,
//         "dropFirstRequests": 0,
//         "textEncoding": "cp1252",
//         "players": [
//           { "name": "Rook", "frags": 12, "ping": 48, "team": "0", "mesh": "Male Commando",
//             "bot": false }
//         ],
//         "spectators": 0,                "maxSpectators": 2,     "remainingTime": 600,
//         "overtime": false,              "oldServer": false
//       }
//     ],
//     "timeline": [
//       { "atMs": 2000, "server": 0, "join": { "name": "Zed", "frags": 0 } },
//       { "atMs": 4000, "server": 0, "leave": "Rook" },
//       { "atMs": 6000, "server": 1, "map": "CTF-Face" },
//       { "atMs": 8000, "server": 2, "silent": true }
//     ]
//   }
// "timeline" (optional) changes the servers while they run: each step, atMs after the start
// (0 to 86400000), acts on the server at that place of "servers" with one action: "join" a
// player (an object as in "players"; a full list of 32 stays as it is), "leave" (the first
// player of that name goes), "map" (the map's file name changes) or "silent" (true: it stops
// answering; false: it answers again). Steps run in time order, those of one time in the order
// written; at most 1000 steps. When --servers repeats the scenario, the steps act on the
// servers of the scenario only.
// A player with "bot": true is a bot (the server marks it "\ngsecret_N\bot"); "spectators" watch
// unlisted and uncounted. A server answers "\game_property\NAME\" and "\level_property\NAME\"
// requests (NumBots, NumSpectators, MaxSpectators, RemainingTime, ElapsedTime, bOverTime,
// NumPlayers; Author, IdealPlayerCount, Title of the level; several in one request, a doubled
// backslash between them) with one reply; a name it does not know is left out. "oldServer": true
// answers none of them. "reverseDatagrams": true sends a reply of several datagrams last one first.
// "team" is the code the server sends ("0" red, "1" blue, "2" green, "3" gold, "255" none; a
// number is accepted too); a "mesh" of "None" marks a spectator. The JSON texts are Unicode; a
// server sends them as "textEncoding" says: "utf8" as servers of the community patch 469c and
// later do, or "cp1252", one byte per character in Windows-1252 ('?' for a character it lacks),
// as older servers on western machines do. A server without the key uses the encoding the
// reader is given (Windows-1252 unless kv-gamesim's --text-encoding says otherwise).
// Mod game types start with "ZR" (ZRDMGame, ZRCTFGame, ...); stock ones are e.g. DeathMatchPlus.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

namespace gamesim {

// How a server sends its texts.
enum class TextEncoding { Cp1252, Utf8 };

// "cp1252" or "utf8"; nothing for any other name.
std::optional<TextEncoding> TextEncodingNamed(QStringView name);
// The bytes a server with this encoding sends for text, and back.
QByteArray EncodeText(const QString& text, TextEncoding encoding);
QString DecodeText(QByteArrayView bytes, TextEncoding encoding);

struct SimPlayer {
    QByteArray name;
    QByteArray frags = "0";  // sent as written, so odd values can be served too
    int ping = 0;
    QByteArray team = "255";
    QByteArray mesh = "Male Commando";
    bool isBot = false;  // sent with "\\ngsecret_N\\bot" (a human with "true")
};

// Texts are the bytes the server sends.
struct SimServer {
    QByteArray hostName = "Kestrava Server";
    QByteArray map = "DM-Deck16][";
    QByteArray mapTitle = "Deck16";
    QByteArray gameType = "ZRDMGame";
    QList<SimPlayer> players;
    int maxPlayers = 16;
    int minPlayers = 0;
    bool hasPassword = false;
    QByteArray adminName = "Admin";
    QByteArray adminEmail = "admin@example.invalid";
    QByteArray mutators;
    int timeLimit = 20;
    int fragLimit = 30;
    int goalTeamScore = 0;
    bool isTournament = false;
    QByteArray gameVersion = "436";
    // Watching and never listed, nor counted in numplayers.
    int spectators = 0;
    int maxSpectators = 2;
    int remainingTimeSeconds = 600;
    bool isOverTime = false;
    // An old server: it answers no game or level property request.
    bool answersProperties = true;
    TextEncoding textEncoding = TextEncoding::Cp1252;  // how the texts above were made

    // Behaviour.
    int replyDelayMs = 0;
    bool isSilent = false;  // receives and never answers
    bool dropsFinalDatagram = false;
    bool answersFromOtherPort = false;   // replies leave from a second socket
    QString answerFromAddress;           // replies leave from this loopback address (empty: own)
    bool ignoresStatusRequests = false;  // answers echo and players, never status
    bool reversesDatagrams = false;      // a reply of several datagrams is sent last one first
    // Every reply is preceded by a forged one of the same kind sent from another port of the
    // server's address, as a process spraying replies at the querying port would.
    bool sendsForgeryFirst = false;
    int datagramBytes = 1000;  // a reply is cut once a datagram reaches this size
    // The first this many requests are received and never answered, as on a lossy link.
    int dropsFirstRequests = 0;
};

// One change of a running server at a time after its start (the scenario's "timeline").
struct TimelineStep {
    enum class Action { Join, Leave, Map, Silent };
    int atMs = 0;
    int server = 0;
    Action action = Action::Join;
    SimPlayer player;       // Join
    QByteArray text;        // Leave: the player's name; Map: the map
    bool isSilent = false;  // Silent
};

// Applies one step to a server's configuration.
void ApplyStep(SimServer& server, const TimelineStep& step);

// Three servers for a quick start: two of the mod (deathmatch, capture the flag) and a stock one.
QList<SimServer> DefaultScenario();

// Reads a scenario file; on failure returns false and sets *error to a one-line reason. Servers
// that name no "textEncoding" send their texts in textEncoding. With timeline set, also its
// steps, sorted by time.
bool LoadScenario(const QString& path, QList<SimServer>* servers, QString* error,
                  TextEncoding textEncoding = TextEncoding::Cp1252,
                  QList<TimelineStep>* timeline = nullptr);

// The same from JSON text.
bool ParseScenario(const QByteArray& json, QList<SimServer>* servers, QString* error,
                   TextEncoding textEncoding = TextEncoding::Cp1252,
                   QList<TimelineStep>* timeline = nullptr);

}  // namespace gamesim
