#include "tools/simulator/scenario.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace gamesim {

namespace {

constexpr qint64 kMaxScenarioBytes = qint64(1024) * 1024;
constexpr int kMaxServers = 64;
constexpr int kMaxPlayers = 32;
constexpr int kMaxTextBytes = 200;

QByteArray Text(const QJsonObject& object, const char* field, const QByteArray& fallback) {
    const QJsonValue value = object.value(QLatin1StringView(field));
    if (value.isString()) {
        return value.toString().toLatin1().left(kMaxTextBytes);
    }
    if (value.isDouble()) {
        return QByteArray::number(value.toInteger());
    }
    return fallback;
}

int Number(const QJsonObject& object, const char* field, int fallback) {
    const QJsonValue value = object.value(QLatin1StringView(field));
    return value.isDouble() ? value.toInt(fallback) : fallback;
}

bool Flag(const QJsonObject& object, const char* field, bool fallback) {
    const QJsonValue value = object.value(QLatin1StringView(field));
    return value.isBool() ? value.toBool() : fallback;
}

SimPlayer ReadPlayer(const QJsonObject& object) {
    SimPlayer player;
    player.name = Text(object, "name", "Player");
    player.frags = Text(object, "frags", player.frags);
    player.ping = Number(object, "ping", player.ping);
    player.team = Text(object, "team", player.team);
    player.mesh = Text(object, "mesh", player.mesh);
    return player;
}

SimServer ReadServer(const QJsonObject& object) {
    SimServer server;
    server.hostName = Text(object, "hostname", server.hostName);
    server.map = Text(object, "map", server.map);
    server.mapTitle = Text(object, "mapTitle", server.mapTitle);
    server.gameType = Text(object, "gameType", server.gameType);
    server.maxPlayers = Number(object, "maxPlayers", server.maxPlayers);
    server.minPlayers = Number(object, "minPlayers", server.minPlayers);
    server.hasPassword = Flag(object, "password", server.hasPassword);
    server.adminName = Text(object, "adminName", server.adminName);
    server.adminEmail = Text(object, "adminEmail", server.adminEmail);
    server.mutators = Text(object, "mutators", server.mutators);
    server.timeLimit = Number(object, "timeLimit", server.timeLimit);
    server.fragLimit = Number(object, "fragLimit", server.fragLimit);
    server.goalTeamScore = Number(object, "goalTeamScore", server.goalTeamScore);
    server.isTournament = Flag(object, "tournament", server.isTournament);
    server.gameVersion = Text(object, "gameVersion", server.gameVersion);
    server.replyDelayMs = qBound(0, Number(object, "delayMs", 0), 60000);
    server.isSilent = Flag(object, "silent", false);
    server.dropsFinalDatagram = Flag(object, "dropFinal", false);
    server.answersFromOtherPort = Flag(object, "answerFromOtherPort", false);
    server.answerFromAddress = QString::fromLatin1(Text(object, "answerFromAddress", {}));
    server.ignoresStatusRequests = Flag(object, "ignoreStatus", false);
    server.reversesDatagrams = Flag(object, "reverseDatagrams", false);
    server.sendsForgeryFirst = Flag(object, "forgeFirst", false);
    server.datagramBytes = qBound(100, Number(object, "datagramBytes", 1000), 1400);
    server.dropsFirstRequests = qBound(0, Number(object, "dropFirstRequests", 0), 1000000);
    const QJsonArray players = object.value(QLatin1StringView("players")).toArray();
    for (qsizetype i = 0; i < players.size() && i < kMaxPlayers; ++i) {
        server.players.append(ReadPlayer(players.at(i).toObject()));
    }
    return server;
}

SimPlayer Player(const char* name, const char* frags, int ping, const char* team,
                 const char* mesh) {
    return SimPlayer{name, frags, ping, team, mesh};
}

}  // namespace

QList<SimServer> DefaultScenario() {
    SimServer deathmatch;
    deathmatch.hostName = "Kestrava Deathmatch";
    deathmatch.map = "DM-Kestrava01";
    deathmatch.mapTitle = "Kestrava Ruins";
    deathmatch.gameType = "ZRDMGame";
    deathmatch.players = {Player("Rook", "12", 48, "255", "Male Commando"),
                          Player("Vesper", "5", 61, "255", "Female Soldier"),
                          Player("Moth", "-3", 120, "255", "Male Soldier"),
                          Player("Watcher", "0", 30, "255", "None")};

    SimServer flag;
    flag.hostName = "Kestrava CTF";
    flag.map = "CTF-Kestrava02";
    flag.mapTitle = "Twin Towers";
    flag.gameType = "ZRCTFGame";
    flag.hasPassword = true;
    flag.goalTeamScore = 3;
    flag.players = {Player("Red Leader", "7", 52, "0", "Male Commando"),
                    Player("Blue Leader", "9", 44, "1", "Female Commando")};

    SimServer stock;
    stock.hostName = "Classic Deathmatch";
    stock.map = "DM-Deck16][";
    stock.mapTitle = "Deck16";
    stock.gameType = "DeathMatchPlus";
    return {deathmatch, flag, stock};
}

bool ParseScenario(const QByteArray& json, QList<SimServer>* servers, QString* error) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = QStringLiteral("not valid JSON: ") + parseError.errorString();
        return false;
    }
    const QJsonArray list = document.object().value(QLatin1StringView("servers")).toArray();
    if (list.isEmpty()) {
        *error = QStringLiteral("no \"servers\" array with at least one server");
        return false;
    }
    servers->clear();
    for (qsizetype i = 0; i < list.size() && i < kMaxServers; ++i) {
        servers->append(ReadServer(list.at(i).toObject()));
    }
    return true;
}

bool LoadScenario(const QString& path, QList<SimServer>* servers, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read ") + path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    if (file.size() > kMaxScenarioBytes) {
        *error = path + QStringLiteral(" is larger than 1 MiB");
        return false;
    }
    return ParseScenario(file.read(kMaxScenarioBytes), servers, error);
}

}  // namespace gamesim
