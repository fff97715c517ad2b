#include "tools/simulator/game_server_simulator.h"

#include <QNetworkDatagram>
#include <QRandomGenerator>
#include <QUdpSocket>
#include <algorithm>
#include <optional>

namespace gamesim {

namespace {

constexpr qint64 kRequestBytes = 2048;
constexpr int kReadsPerNotification = 256;
constexpr int kRequestsKept = 1000;
constexpr int kFreePortTries = 100;
constexpr int kLowestBasePort = 2000;
constexpr int kHighestQueryPort = 9900;

bool IsLoopbackV4(const QHostAddress& address) {
    return address.protocol() == QAbstractSocket::IPv4Protocol && address.isLoopback();
}

bool StartsWithIgnoringCase(QByteArrayView text, QByteArrayView prefix) {
    return text.size() >= prefix.size() &&
           text.first(prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0;
}

QByteArray Pair(const QByteArray& key, const QByteArray& value) {
    QByteArray piece;
    piece.reserve(key.size() + value.size() + 2);
    piece += '\\';
    piece += key;
    piece += '\\';
    piece += value;
    return piece;
}

QByteArray TrueFalse(bool value) {
    return value ? "True" : "False";
}

QList<QByteArray> BasicPieces(const SimServer& server) {
    return {Pair("gamename", "ut"), Pair("gamever", server.gameVersion), Pair("minnetver", "432"),
            Pair("location", "0")};
}

QList<QByteArray> InfoPieces(const SimServer& server, quint16 gamePort) {
    return {Pair("hostname", server.hostName),
            Pair("hostport", QByteArray::number(gamePort)),
            Pair("maptitle", server.mapTitle),
            Pair("mapname", server.map),
            Pair("gametype", server.gameType),
            Pair("numplayers", QByteArray::number(server.players.size())),
            Pair("maxplayers", QByteArray::number(server.maxPlayers)),
            Pair("gamemode", "openplaying")};
}

QList<QByteArray> RulesPieces(const SimServer& server) {
    return {Pair("mutators", server.mutators),
            Pair("listenserver", "False"),
            Pair("password", TrueFalse(server.hasPassword)),
            Pair("timelimit", QByteArray::number(server.timeLimit)),
            Pair("fraglimit", QByteArray::number(server.fragLimit)),
            Pair("goalteamscore", QByteArray::number(server.goalTeamScore)),
            Pair("minplayers", QByteArray::number(server.minPlayers)),
            Pair("changelevels", "True"),
            Pair("tournament", TrueFalse(server.isTournament)),
            Pair("AdminName", server.adminName),
            Pair("AdminEMail", server.adminEmail)};
}

// One piece per player: a player's keys always travel in the same datagram.
QList<QByteArray> PlayerPieces(const SimServer& server) {
    QList<QByteArray> pieces;
    for (qsizetype i = 0; i < server.players.size(); ++i) {
        const SimPlayer& player = server.players[i];
        const QByteArray n = QByteArray::number(i);
        pieces.append(Pair("player_" + n, player.name) + Pair("frags_" + n, player.frags) +
                      Pair("ping_" + n, " " + QByteArray::number(player.ping)) +
                      Pair("team_" + n, player.team) + Pair("mesh_" + n, player.mesh) +
                      Pair("ngsecret_" + n, player.isBot ? "bot" : "true"));
    }
    return pieces;
}

int BotCount(const SimServer& server) {
    return int(std::count_if(server.players.begin(), server.players.end(),
                             [](const SimPlayer& player) { return player.isBot; }));
}

// The value of a game or level property, as the game's GetPropertyText gives it; nothing for a
// name the server does not know (left out of the reply).
std::optional<QByteArray> PropertyValue(const SimServer& server, bool isLevel,
                                        QByteArrayView name) {
    const auto is = [&](QByteArrayView known) {
        return name.compare(known, Qt::CaseInsensitive) == 0;
    };
    if (isLevel) {
        if (is("Author")) {
            return server.adminName;
        }
        if (is("IdealPlayerCount")) {
            return QByteArray("4-8");
        }
        if (is("Title")) {
            return server.mapTitle;
        }
        return std::nullopt;
    }
    if (is("NumBots")) {
        return QByteArray::number(BotCount(server));
    }
    if (is("NumPlayers")) {
        // the game counts its humans here: a reply that must never be taken for the status
        return QByteArray::number(server.players.size() - BotCount(server));
    }
    if (is("NumSpectators")) {
        return QByteArray::number(server.spectators);
    }
    if (is("MaxSpectators")) {
        return QByteArray::number(server.maxSpectators);
    }
    if (is("RemainingTime")) {
        return QByteArray::number(server.isOverTime ? 0 : server.remainingTimeSeconds);
    }
    if (is("ElapsedTime")) {
        return QByteArray::number(server.timeLimit * 60 - server.remainingTimeSeconds);
    }
    if (is("bOverTime")) {
        return TrueFalse(server.isOverTime);
    }
    return std::nullopt;
}

// "\game_property\A\\level_property\B\...": the pieces of the one reply, in the order asked.
QList<QByteArray> PropertyPieces(const SimServer& server, QByteArrayView request) {
    QList<QByteArray> pieces;
    const QList<QByteArray> words = request.toByteArray().split('\\');
    for (qsizetype i = 0; i + 1 < words.size(); ++i) {
        const bool isGame = words[i].compare("game_property", Qt::CaseInsensitive) == 0;
        const bool isLevel = words[i].compare("level_property", Qt::CaseInsensitive) == 0;
        if (!isGame && !isLevel) {
            continue;
        }
        const QByteArray& name = words[i + 1];
        if (const std::optional<QByteArray> value = PropertyValue(server, isLevel, name)) {
            pieces.append(Pair(name, *value));
        }
        ++i;
    }
    return pieces;
}

// Cuts the pieces into datagrams once one reaches the size limit; every datagram names the
// query and its packet number, the last one also carries the final key.
QList<QByteArray> Pack(const QList<QByteArray>& pieces, int queryId, int datagramBytes) {
    QList<QByteArray> datagrams;
    QByteArray current;
    int packet = 1;
    const QByteArray id = QByteArray::number(queryId) + '.';
    for (const QByteArray& piece : pieces) {
        if (!current.isEmpty() && current.size() + piece.size() > datagramBytes) {
            datagrams.append(current + "\\queryid\\" + id + QByteArray::number(packet));
            ++packet;
            current.clear();
        }
        current += piece;
    }
    datagrams.append(current + "\\queryid\\" + id + QByteArray::number(packet) + "\\final\\");
    return datagrams;
}

}  // namespace

struct GameServerSimulator::Served {
    SimServer config;
    quint16 gamePort = 0;
    std::unique_ptr<QUdpSocket> socket;
    std::unique_ptr<QUdpSocket> replySocket;  // for answers from another port or address
    int queryId = 0;
    QList<QByteArray> requests;
    int droppedCount = 0;  // requests left unanswered on purpose (dropsFirstRequests)
};

GameServerSimulator::GameServerSimulator(QObject* parent) : QObject(parent) {
    m_lifetime.setSingleShot(true);
    connect(&m_lifetime, &QTimer::timeout, this, [this] {
        Stop();
        Q_EMIT LifetimeEnded();
    });
}

GameServerSimulator::~GameServerSimulator() {
    Stop();
}

bool GameServerSimulator::SetBindAddress(const QString& address) {
    const QHostAddress parsed(address);
    if (!IsLoopbackV4(parsed)) {
        return false;
    }
    m_bindAddress = parsed;
    return true;
}

bool GameServerSimulator::Start(const QList<SimServer>& servers, quint16 baseGamePort,
                                QString* error) {
    Stop();
    for (qsizetype i = 0; i < servers.size(); ++i) {
        auto served = std::make_unique<Served>();
        served->config = servers[i];
        served->gamePort = quint16(baseGamePort + i);
        served->socket = std::make_unique<QUdpSocket>();
        const quint16 queryPort = quint16(served->gamePort + 1);
        if (int(baseGamePort) + int(i) + 1 > 65535 ||
            !served->socket->bind(m_bindAddress, queryPort)) {
            if (error) {
                *error = QStringLiteral("cannot bind %1:%2: %3")
                             .arg(m_bindAddress.toString())
                             .arg(queryPort)
                             .arg(served->socket->errorString());
            }
            Stop();
            return false;
        }
        const int index = int(i);
        connect(served->socket.get(), &QUdpSocket::readyRead, this,
                [this, index] { ReadRequests(index); });
        m_served.push_back(std::move(served));
    }
    if (m_lifetimeMs > 0) {
        m_lifetime.start(m_lifetimeMs);
    }
    return true;
}

bool GameServerSimulator::StartOnFreePorts(const QList<SimServer>& servers, QString* error) {
    const int span = int(servers.size()) + 1;
    for (int attempt = 0; attempt < kFreePortTries; ++attempt) {
        const int base =
            int(QRandomGenerator::global()->bounded(kLowestBasePort, kHighestQueryPort - span));
        if (Start(servers, quint16(base), error)) {
            return true;
        }
    }
    return false;
}

void GameServerSimulator::Stop() {
    m_lifetime.stop();
    ++m_generation;
    m_served.clear();
    m_forger.reset();
}

quint16 GameServerSimulator::GamePort(int index) const {
    return (index >= 0 && index < ServerCount()) ? m_served[size_t(index)]->gamePort : 0;
}

SimServer& GameServerSimulator::Server(int index) {
    return m_served.at(size_t(index))->config;
}

void GameServerSimulator::PlayTimeline(const QList<TimelineStep>& steps) {
    // One timer per distinct time, so steps of one time keep their written order.
    QList<TimelineStep> sorted = steps;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TimelineStep& a, const TimelineStep& b) { return a.atMs < b.atMs; });
    const quint64 generation = m_generation;
    for (qsizetype first = 0; first < sorted.size();) {
        qsizetype end = first;
        while (end < sorted.size() && sorted[end].atMs == sorted[first].atMs) {
            ++end;
        }
        QTimer::singleShot(sorted[first].atMs, Qt::PreciseTimer, &m_timelineContext,
                           [this, generation, batch = sorted.mid(first, end - first)] {
                               if (generation != m_generation) {
                                   return;
                               }
                               for (const TimelineStep& step : batch) {
                                   if (step.server >= 0 && step.server < ServerCount()) {
                                       ApplyStep(Server(step.server), step);
                                   }
                               }
                           });
        first = end;
    }
}

QList<QByteArray> GameServerSimulator::Requests(int index) const {
    return (index >= 0 && index < ServerCount()) ? m_served[size_t(index)]->requests
                                                 : QList<QByteArray>{};
}

void GameServerSimulator::ReadRequests(int index) {
    for (int read = 0; read < kReadsPerNotification; ++read) {
        if (index >= ServerCount()) {
            return;  // stopped while answering
        }
        QUdpSocket& socket = *m_served[size_t(index)]->socket;
        if (!socket.hasPendingDatagrams()) {
            return;
        }
        const QNetworkDatagram datagram = socket.receiveDatagram(kRequestBytes);
        if (!datagram.isValid()) {
            return;
        }
        Served& served = *m_served[size_t(index)];
        served.requests.append(datagram.data());
        if (served.requests.size() > kRequestsKept) {
            served.requests.removeFirst();
        }
        Q_EMIT RequestReceived(index, datagram.data());
        Answer(index, datagram.data(), datagram.senderAddress(), quint16(datagram.senderPort()));
    }
}

void GameServerSimulator::Answer(int index, const QByteArray& request, const QHostAddress& peer,
                                 quint16 peerPort) {
    if (index >= ServerCount()) {
        return;
    }
    Served& served = *m_served[size_t(index)];
    const SimServer& config = served.config;
    if (config.isSilent) {
        return;
    }
    if (served.droppedCount < config.dropsFirstRequests) {
        ++served.droppedCount;
        return;
    }
    QList<QByteArray> datagrams;
    if (StartsWithIgnoringCase(request, "\\echo\\")) {
        datagrams.append(EchoReply(request));
    } else {
        ++served.queryId;
        const int bytes = qBound(100, config.datagramBytes, 1400);
        if (StartsWithIgnoringCase(request, "\\status\\")) {
            if (config.ignoresStatusRequests) {
                return;
            }
            datagrams = StatusReply(config, served.gamePort, served.queryId);
        } else if (StartsWithIgnoringCase(request, "\\players\\")) {
            datagrams = PlayersReply(config, served.queryId);
        } else if (StartsWithIgnoringCase(request, "\\game_property\\") ||
                   StartsWithIgnoringCase(request, "\\level_property\\")) {
            if (!config.answersProperties) {
                return;
            }
            datagrams = Pack(PropertyPieces(config, request), served.queryId, bytes);
        } else if (StartsWithIgnoringCase(request, "\\basic\\")) {
            datagrams = Pack(BasicPieces(config), served.queryId, bytes);
        } else if (StartsWithIgnoringCase(request, "\\info\\")) {
            datagrams = Pack(InfoPieces(config, served.gamePort), served.queryId, bytes);
        } else if (StartsWithIgnoringCase(request, "\\rules\\")) {
            datagrams = Pack(RulesPieces(config), served.queryId, bytes);
        } else {
            return;  // not a query this server knows
        }
        if (config.dropsFinalDatagram) {
            datagrams.removeLast();
        }
        if (config.reversesDatagrams) {
            std::reverse(datagrams.begin(), datagrams.end());
        }
    }
    if (config.sendsForgeryFirst) {
        datagrams.prepend(ForgedReply(request));
    }
    if (config.replyDelayMs <= 0) {
        SendReply(index, m_generation, datagrams, peer, peerPort);
        return;
    }
    const quint64 generation = m_generation;
    QTimer::singleShot(config.replyDelayMs, Qt::PreciseTimer, this,
                       [this, index, generation, datagrams, peer, peerPort] {
                           SendReply(index, generation, datagrams, peer, peerPort);
                       });
}

void GameServerSimulator::SendReply(int index, quint64 generation,
                                    const QList<QByteArray>& datagrams, const QHostAddress& peer,
                                    quint16 peerPort) {
    if (generation != m_generation || index >= ServerCount()) {
        return;
    }
    Served& served = *m_served[size_t(index)];
    QUdpSocket* from = served.socket.get();
    if (served.config.answersFromOtherPort || !served.config.answerFromAddress.isEmpty()) {
        if (!served.replySocket) {
            QHostAddress address = m_bindAddress;
            if (!served.config.answerFromAddress.isEmpty()) {
                const QHostAddress other(served.config.answerFromAddress);
                if (!IsLoopbackV4(other)) {
                    return;  // never answer from outside the loopback network
                }
                address = other;
            }
            served.replySocket = std::make_unique<QUdpSocket>();
            if (!served.replySocket->bind(address, 0)) {
                served.replySocket.reset();
                return;
            }
        }
        from = served.replySocket.get();
    }
    qsizetype first = 0;
    if (served.config.sendsForgeryFirst && !datagrams.isEmpty()) {
        first = 1;
        if (!m_forger) {
            m_forger = std::make_unique<QUdpSocket>();
            if (!m_forger->bind(m_bindAddress, 0)) {
                m_forger.reset();
            }
        }
        if (m_forger) {
            m_forger->writeDatagram(datagrams.first(), peer, peerPort);
        }
    }
    for (qsizetype i = first; i < datagrams.size(); ++i) {
        from->writeDatagram(datagrams[i], peer, peerPort);
    }
}

QByteArray GameServerSimulator::ForgedReply(QByteArrayView request) {
    if (StartsWithIgnoringCase(request, "\\echo\\")) {
        return EchoReply(request);
    }
    return "\\hostname\\Forged\\mapname\\DM-Forged\\numplayers\\1\\maxplayers\\2"
           "\\player_0\\Forged\\frags_0\\99\\ping_0\\ 1\\team_0\\0\\mesh_0\\Male "
           "Commando\\final\\";
}

QByteArray GameServerSimulator::EchoReply(QByteArrayView request) {
    return "\\echo_replay\\" + request.sliced(qMin<qsizetype>(6, request.size())).toByteArray();
}

QList<QByteArray> GameServerSimulator::StatusReply(const SimServer& server, quint16 gamePort,
                                                   int queryId) {
    QList<QByteArray> pieces = BasicPieces(server);
    pieces += InfoPieces(server, gamePort);
    pieces += RulesPieces(server);
    pieces += PlayerPieces(server);
    return Pack(pieces, queryId, qBound(100, server.datagramBytes, 1400));
}

QList<QByteArray> GameServerSimulator::PlayersReply(const SimServer& server, int queryId) {
    return Pack(PlayerPieces(server), queryId, qBound(100, server.datagramBytes, 1400));
}

}  // namespace gamesim
