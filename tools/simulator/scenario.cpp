#include "tools/simulator/scenario.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace gamesim {

namespace {

constexpr qint64 kMaxScenarioBytes = qint64(1024) * 1024;
constexpr int kMaxServers = 64;
constexpr int kMaxPlayers = 32;
constexpr int kMaxTextBytes = 200;
constexpr int kMaxTimelineSteps = 1000;
constexpr int kMaxStepAtMs = 24 * 3600 * 1000;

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
    const QJsonArray players = object.value(QLatin1StringView("players")).toArray();
    for (qsizetype i = 0; i < players.size() && i < kMaxPlayers; ++i) {
        server.players.append(ReadPlayer(players.at(i).toObject()));
    }
    return server;
}

// One "timeline" step; false with a reason naming the step when it is not one.
bool ReadStep(const QJsonObject& object, qsizetype position, qsizetype serverCount,
              TimelineStep* step, QString* error) {
    const QString where = QStringLiteral("timeline step %1: ").arg(position + 1);
    const QJsonValue at = object.value(QLatin1StringView("atMs"));
    const QJsonValue server = object.value(QLatin1StringView("server"));
    if (!at.isDouble() || at.toDouble() < 0 || at.toDouble() > kMaxStepAtMs) {
        *error = where + QStringLiteral("\"atMs\" wants milliseconds from 0 to 86400000");
        return false;
    }
    if (!server.isDouble() || server.toInt(-1) < 0 || server.toInt(-1) >= serverCount) {
        *error = where + QStringLiteral("\"server\" wants a place in \"servers\" from 0");
        return false;
    }
    step->atMs = at.toInt();
    step->server = server.toInt();
    if (object.value(QLatin1StringView("join")).isObject()) {
        step->action = TimelineStep::Action::Join;
        step->player = ReadPlayer(object.value(QLatin1StringView("join")).toObject());
    } else if (object.value(QLatin1StringView("leave")).isString()) {
        step->action = TimelineStep::Action::Leave;
        step->text = Text(object, "leave", {});
    } else if (object.value(QLatin1StringView("map")).isString()) {
        step->action = TimelineStep::Action::Map;
        step->text = Text(object, "map", {});
    } else if (object.value(QLatin1StringView("silent")).isBool()) {
        step->action = TimelineStep::Action::Silent;
        step->isSilent = Flag(object, "silent", false);
    } else {
        *error = where + QStringLiteral("wants one of \"join\", \"leave\", \"map\", \"silent\"");
        return false;
    }
    return true;
}

SimPlayer Player(const char* name, const char* frags, int ping, const char* team,
                 const char* mesh) {
    return SimPlayer{name, frags, ping, team, mesh};
}

}  // namespace

void ApplyStep(SimServer& server, const TimelineStep& step) {
    switch (step.action) {
        case TimelineStep::Action::Join:
            if (server.players.size() < kMaxPlayers) {
                server.players.append(step.player);
            }
            break;
        case TimelineStep::Action::Leave: {
            const auto it =
                std::find_if(server.players.begin(), server.players.end(),
                             [&step](const SimPlayer& player) { return player.name == step.text; });
            if (it != server.players.end()) {
                server.players.erase(it);
            }
            break;
        }
        case TimelineStep::Action::Map:
            server.map = step.text;
            break;
        case TimelineStep::Action::Silent:
            server.isSilent = step.isSilent;
            break;
    }
}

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

bool ParseScenario(const QByteArray& json, QList<SimServer>* servers, QString* error,
                   QList<TimelineStep>* timeline) {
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
    QList<SimServer> read;
    for (qsizetype i = 0; i < list.size() && i < kMaxServers; ++i) {
        read.append(ReadServer(list.at(i).toObject()));
    }
    QList<TimelineStep> steps;
    const QJsonArray stepList = document.object().value(QLatin1StringView("timeline")).toArray();
    if (stepList.size() > kMaxTimelineSteps) {
        *error = QStringLiteral("more than 1000 timeline steps");
        return false;
    }
    for (qsizetype i = 0; i < stepList.size(); ++i) {
        TimelineStep step;
        if (!ReadStep(stepList.at(i).toObject(), i, read.size(), &step, error)) {
            return false;
        }
        steps.append(step);
    }
    std::stable_sort(steps.begin(), steps.end(),
                     [](const TimelineStep& a, const TimelineStep& b) { return a.atMs < b.atMs; });
    *servers = read;
    if (timeline) {
        *timeline = steps;
    }
    return true;
}

bool LoadScenario(const QString& path, QList<SimServer>* servers, QString* error,
                  QList<TimelineStep>* timeline) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read ") + path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    if (file.size() > kMaxScenarioBytes) {
        *error = path + QStringLiteral(" is larger than 1 MiB");
        return false;
    }
    return ParseScenario(file.read(kMaxScenarioBytes), servers, error, timeline);
}

}  // namespace gamesim
