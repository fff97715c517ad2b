#include "tools/simulator/scenario.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <array>

namespace gamesim {

namespace {

constexpr qint64 kMaxScenarioBytes = qint64(1024) * 1024;
constexpr int kMaxServers = 64;
constexpr int kMaxPlayers = 32;
constexpr int kMaxTextBytes = 200;
constexpr int kMaxTimelineSteps = 1000;
constexpr int kMaxStepAtMs = 24 * 3600 * 1000;

// The characters of Windows-1252 at 0x80-0x9F; its five undefined positions stand for
// themselves, as a server machine's conversion leaves them.
constexpr std::array<char16_t, 32> kCp1252High{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
};

char Cp1252Byte(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        return char(c);
    }
    for (size_t i = 0; i < kCp1252High.size(); ++i) {
        if (kCp1252High[i] == c) {
            return char(0x80 + i);
        }
    }
    return '?';
}

// At most kMaxTextBytes bytes of the text, never a character cut in two.
QByteArray BoundedText(QString text, TextEncoding encoding) {
    text.truncate(kMaxTextBytes);
    QByteArray bytes = EncodeText(text, encoding);
    while (bytes.size() > kMaxTextBytes) {
        text.chop(text.back().isLowSurrogate() ? 2 : 1);
        bytes = EncodeText(text, encoding);
    }
    return bytes;
}

QByteArray Text(const QJsonObject& object, const char* field, const QByteArray& fallback,
                TextEncoding encoding) {
    const QJsonValue value = object.value(QLatin1StringView(field));
    if (value.isString()) {
        return BoundedText(value.toString(), encoding);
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

SimPlayer ReadPlayer(const QJsonObject& object, TextEncoding encoding) {
    SimPlayer player;
    player.name = Text(object, "name", "Player", encoding);
    player.frags = Text(object, "frags", player.frags, encoding);
    player.ping = Number(object, "ping", player.ping);
    player.team = Text(object, "team", player.team, encoding);
    player.mesh = Text(object, "mesh", player.mesh, encoding);
    player.isBot = Flag(object, "bot", false);
    return player;
}

SimServer ReadServer(const QJsonObject& object, TextEncoding encoding) {
    SimServer server;
    server.textEncoding = encoding;
    server.hostName = Text(object, "hostname", server.hostName, encoding);
    server.map = Text(object, "map", server.map, encoding);
    server.mapTitle = Text(object, "mapTitle", server.mapTitle, encoding);
    server.gameType = Text(object, "gameType", server.gameType, encoding);
    server.maxPlayers = Number(object, "maxPlayers", server.maxPlayers);
    server.minPlayers = Number(object, "minPlayers", server.minPlayers);
    server.hasPassword = Flag(object, "password", server.hasPassword);
    server.adminName = Text(object, "adminName", server.adminName, encoding);
    server.adminEmail = Text(object, "adminEmail", server.adminEmail, encoding);
    server.mutators = Text(object, "mutators", server.mutators, encoding);
    server.timeLimit = Number(object, "timeLimit", server.timeLimit);
    server.fragLimit = Number(object, "fragLimit", server.fragLimit);
    server.goalTeamScore = Number(object, "goalTeamScore", server.goalTeamScore);
    server.isTournament = Flag(object, "tournament", server.isTournament);
    server.gameVersion = Text(object, "gameVersion", server.gameVersion, encoding);
    server.replyDelayMs = qBound(0, Number(object, "delayMs", 0), 60000);
    server.isSilent = Flag(object, "silent", false);
    server.dropsFinalDatagram = Flag(object, "dropFinal", false);
    server.answersFromOtherPort = Flag(object, "answerFromOtherPort", false);
    server.answerFromAddress =
        QString::fromLatin1(Text(object, "answerFromAddress", {}, TextEncoding::Cp1252));
    server.ignoresStatusRequests = Flag(object, "ignoreStatus", false);
    server.reversesDatagrams = Flag(object, "reverseDatagrams", false);
    server.spectators = qBound(0, Number(object, "spectators", server.spectators), 64);
    server.maxSpectators = qBound(0, Number(object, "maxSpectators", server.maxSpectators), 64);
    server.remainingTimeSeconds =
        qBound(0, Number(object, "remainingTime", server.remainingTimeSeconds), 86400);
    server.isOverTime = Flag(object, "overtime", server.isOverTime);
    server.answersProperties = !Flag(object, "oldServer", false);
    server.sendsForgeryFirst = Flag(object, "forgeFirst", false);
    server.datagramBytes = qBound(100, Number(object, "datagramBytes", 1000), 1400);
    server.dropsFirstRequests = qBound(0, Number(object, "dropFirstRequests", 0), 1000000);
    const QJsonArray players = object.value(QLatin1StringView("players")).toArray();
    for (qsizetype i = 0; i < players.size() && i < kMaxPlayers; ++i) {
        server.players.append(ReadPlayer(players.at(i).toObject(), encoding));
    }
    return server;
}

// One "timeline" step; false with a reason naming the step when it is not one.
// Texts of a step are sent as its server sends its own texts.
bool ReadStep(const QJsonObject& object, qsizetype position, const QList<SimServer>& servers,
              TimelineStep* step, QString* error) {
    const qsizetype serverCount = servers.size();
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
    const TextEncoding encoding = servers[step->server].textEncoding;
    if (object.value(QLatin1StringView("join")).isObject()) {
        step->action = TimelineStep::Action::Join;
        step->player = ReadPlayer(object.value(QLatin1StringView("join")).toObject(), encoding);
    } else if (object.value(QLatin1StringView("leave")).isString()) {
        step->action = TimelineStep::Action::Leave;
        step->text = Text(object, "leave", {}, encoding);
    } else if (object.value(QLatin1StringView("map")).isString()) {
        step->action = TimelineStep::Action::Map;
        step->text = Text(object, "map", {}, encoding);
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

std::optional<TextEncoding> TextEncodingNamed(QStringView name) {
    if (name == u"cp1252") {
        return TextEncoding::Cp1252;
    }
    if (name == u"utf8") {
        return TextEncoding::Utf8;
    }
    return std::nullopt;
}

QByteArray EncodeText(const QString& text, TextEncoding encoding) {
    if (encoding == TextEncoding::Utf8) {
        return text.toUtf8();
    }
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;  // a character beyond the 16-bit range: Windows-1252 has none
            bytes += '?';
            continue;
        }
        bytes += Cp1252Byte(c.unicode());
    }
    return bytes;
}

QString DecodeText(QByteArrayView bytes, TextEncoding encoding) {
    if (encoding == TextEncoding::Utf8) {
        return QString::fromUtf8(bytes);
    }
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto code = static_cast<unsigned char>(c);
        text += QChar(code >= 0x80 && code <= 0x9F ? kCp1252High[code - 0x80] : char16_t(code));
    }
    return text;
}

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
                   TextEncoding textEncoding, QList<TimelineStep>* timeline) {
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
        const QJsonObject object = list.at(i).toObject();
        TextEncoding encoding = textEncoding;
        const QJsonValue named = object.value(QLatin1StringView("textEncoding"));
        if (!named.isUndefined()) {
            const std::optional<TextEncoding> known = TextEncodingNamed(named.toString());
            if (!known) {
                *error = QStringLiteral("server %1: \"textEncoding\" is \"utf8\" or \"cp1252\"")
                             .arg(i + 1);
                return false;
            }
            encoding = *known;
        }
        read.append(ReadServer(object, encoding));
    }
    QList<TimelineStep> steps;
    const QJsonArray stepList = document.object().value(QLatin1StringView("timeline")).toArray();
    if (stepList.size() > kMaxTimelineSteps) {
        *error = QStringLiteral("more than 1000 timeline steps");
        return false;
    }
    for (qsizetype i = 0; i < stepList.size(); ++i) {
        TimelineStep step;
        if (!ReadStep(stepList.at(i).toObject(), i, read, &step, error)) {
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
                  TextEncoding textEncoding, QList<TimelineStep>* timeline) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read ") + path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    if (file.size() > kMaxScenarioBytes) {
        *error = path + QStringLiteral(" is larger than 1 MiB");
        return false;
    }
    return ParseScenario(file.read(kMaxScenarioBytes), servers, error, textEncoding, timeline);
}

}  // namespace gamesim
