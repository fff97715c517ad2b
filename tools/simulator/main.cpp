// kv-gamesim: game servers speaking the status query protocol on a loopback address, until the
// lifetime ends or the program is interrupted.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>
#include <csignal>
#include <cstdio>

#include "tools/simulator/beacon_simulator.h"
#include "tools/simulator/game_server_simulator.h"
#include "tools/simulator/master_simulator.h"
#include "tools/simulator/scenario.h"

namespace {

constexpr int kMaxServers = 1000;
constexpr int kSignalPollMs = 100;

volatile std::sig_atomic_t g_stopRequested = 0;

void RequestStop(int) {
    g_stopRequested = 1;
}

int UsageError(const QString& reason) {
    std::fprintf(stderr, "kv-gamesim: %s\n", qPrintable(reason));
    return 2;
}

QString Name(const char* option) {
    return QString::fromLatin1(option);
}

void AddOptions(QCommandLineParser& parser) {
    parser.setApplicationDescription(
        QStringLiteral("Simulated game servers answering status queries on a loopback address."));
    parser.addHelpOption();
    parser.addOptions({
        {Name("servers"), QStringLiteral("Number of servers (scenario repeated as needed)."),
         QStringLiteral("N")},
        {Name("base-port"), QStringLiteral("Game port of the first server."), QStringLiteral("P"),
         QStringLiteral("7777")},
        {Name("scenario"), QStringLiteral("JSON scenario file."), QStringLiteral("FILE.json")},
        {Name("delay"), QStringLiteral("Reply delay of every server."), QStringLiteral("MS")},
        {Name("silent"), QStringLiteral("Servers that never answer, counted from 0."),
         QStringLiteral("I,J")},
        {Name("lifetime"), QStringLiteral("Stop after this many seconds."),
         QStringLiteral("SECONDS"), QStringLiteral("600")},
        {Name("bind"), QStringLiteral("Loopback address to serve on."), QStringLiteral("ADDRESS"),
         QStringLiteral("127.0.0.1")},
        {Name("text-encoding"),
         QStringLiteral("How the scenario's servers send their texts where the scenario does not "
                        "say: cp1252 (one byte per character, as older servers) or utf8 (as "
                        "servers of the patch 469c and later)."),
         QStringLiteral("NAME"), QStringLiteral("cp1252")},
        {Name("reverse-datagrams"),
         QStringLiteral("Every server sends a reply of several datagrams last one first.")},
        {Name("master"),
         QStringLiteral("Also serve a master server listing these servers at TCP port P on "
                        "127.0.0.1."),
         QStringLiteral("P")},
        {Name("master-behaviour"),
         QStringLiteral("honest, slow-drip, no-final, garbage, oversize or refuse."),
         QStringLiteral("NAME"), QStringLiteral("honest")},
        {Name("beacon"),
         QStringLiteral("Also answer the local-network search (REPORTQUERY) at UDP port P of the "
                        "bind address, announcing every server."),
         QStringLiteral("P")},
    });
}

// What the options ask the simulated servers to be.
struct Setup {
    QList<gamesim::SimServer> servers;
    QList<gamesim::TimelineStep> timeline;
    int basePort = 0;
    int lifetimeSeconds = 0;
};

// The scenario, repeated to the number of servers asked for; empty or why the options are wrong.
QString ReadServers(const QCommandLineParser& parser, Setup* setup) {
    const std::optional<gamesim::TextEncoding> textEncoding =
        gamesim::TextEncodingNamed(parser.value(Name("text-encoding")));
    if (!textEncoding) {
        return QStringLiteral("--text-encoding wants cp1252 or utf8");
    }
    QList<gamesim::SimServer> scenario = gamesim::DefaultScenario();
    if (parser.isSet(Name("scenario"))) {
        QString error;
        if (!gamesim::LoadScenario(parser.value(Name("scenario")), &scenario, &error, *textEncoding,
                                   &setup->timeline)) {
            return error;
        }
    }
    bool isNumber = false;
    int serverCount = int(scenario.size());
    if (parser.isSet(Name("servers"))) {
        serverCount = parser.value(Name("servers")).toInt(&isNumber);
        if (!isNumber || serverCount < 1 || serverCount > kMaxServers) {
            return QStringLiteral("--servers wants a number from 1 to 1000");
        }
    }
    for (int i = 0; i < serverCount; ++i) {
        gamesim::SimServer server = scenario[i % scenario.size()];
        if (i >= scenario.size()) {
            server.hostName += " #" + QByteArray::number(i + 1);
        }
        setup->servers.append(server);
    }
    return QString();
}

// The ports, delays, silent servers and lifetime; empty or why the options are wrong.
QString ReadServing(const QCommandLineParser& parser, Setup* setup) {
    bool isNumber = false;
    const int serverCount = int(setup->servers.size());
    setup->basePort = parser.value(Name("base-port")).toInt(&isNumber);
    if (!isNumber || setup->basePort < 1024 || setup->basePort + serverCount > 65535) {
        return QStringLiteral(
            "--base-port wants a port from 1024 that leaves room for every server's query port");
    }
    if (parser.isSet(Name("delay"))) {
        const int delayMs = parser.value(Name("delay")).toInt(&isNumber);
        if (!isNumber || delayMs < 0 || delayMs > 60000) {
            return QStringLiteral("--delay wants milliseconds from 0 to 60000");
        }
        for (gamesim::SimServer& server : setup->servers) {
            server.replyDelayMs = delayMs;
        }
    }
    if (parser.isSet(Name("reverse-datagrams"))) {
        for (gamesim::SimServer& server : setup->servers) {
            server.reversesDatagrams = true;
        }
    }
    if (parser.isSet(Name("silent"))) {
        for (const QString& text : parser.value(Name("silent")).split(QLatin1Char(','))) {
            const int index = text.trimmed().toInt(&isNumber);
            if (!isNumber || index < 0 || index >= serverCount) {
                return QStringLiteral("--silent wants server numbers from 0 to ") +
                       QString::number(serverCount - 1);
            }
            setup->servers[index].isSilent = true;
        }
    }
    setup->lifetimeSeconds = parser.value(Name("lifetime")).toInt(&isNumber);
    if (!isNumber || setup->lifetimeSeconds < 1 || setup->lifetimeSeconds > 24 * 3600) {
        return QStringLiteral("--lifetime wants seconds from 1 to 86400");
    }
    return QString();
}

// --master: a master server listing the simulated servers. The exit status on failure, else 0.
int StartMaster(const QCommandLineParser& parser, const gamesim::GameServerSimulator& simulator,
                int lifetimeSeconds, gamesim::MasterSimulator& master) {
    bool isNumber = false;
    const int masterPort = parser.value(Name("master")).toInt(&isNumber);
    const std::optional<gamesim::MasterBehaviour> behaviour =
        gamesim::MasterBehaviourNamed(parser.value(Name("master-behaviour")));
    if (!isNumber || masterPort < 1024 || masterPort > 65535 || !behaviour) {
        return UsageError(
            QStringLiteral("--master wants a port from 1024, --master-behaviour one of its names"));
    }
    QList<QByteArray> listed;
    for (int i = 0; i < simulator.ServerCount(); ++i) {
        listed.append("127.0.0.1:" + QByteArray::number(simulator.QueryPort(i)));
    }
    master.SetListedServers(listed);
    master.SetBehaviour(*behaviour);
    master.SetLifetimeMs(lifetimeSeconds * 1000);
    QString error;
    if (!master.Start(quint16(masterPort), &error)) {
        std::fprintf(stderr, "kv-gamesim: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("master server at 127.0.0.1:%d\n", masterPort);
    return 0;
}

// --beacon: answers to the local-network search. The exit status on failure, else 0.
int StartBeacon(const QCommandLineParser& parser, const gamesim::GameServerSimulator& simulator,
                int lifetimeSeconds, gamesim::BeaconSimulator& beacon) {
    bool isNumber = false;
    const int beaconPort = parser.value(Name("beacon")).toInt(&isNumber);
    if (!isNumber || beaconPort < 1024 || beaconPort > 65535) {
        return UsageError(QStringLiteral("--beacon wants a port from 1024 to 65535"));
    }
    QList<quint16> queryPorts;
    for (int i = 0; i < simulator.ServerCount(); ++i) {
        queryPorts.append(simulator.QueryPort(i));
    }
    beacon.AnnounceQueryPorts(queryPorts);
    beacon.SetBindAddress(simulator.BindAddress());
    beacon.SetLifetimeMs(lifetimeSeconds * 1000);
    QString error;
    if (!beacon.Start(quint16(beaconPort), &error)) {
        std::fprintf(stderr, "kv-gamesim: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("local-network beacon at %s:%d\n", qPrintable(simulator.BindAddress()), beaconPort);
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kv-gamesim"));

    QCommandLineParser parser;
    AddOptions(parser);
    if (!parser.parse(app.arguments())) {
        return UsageError(parser.errorText());
    }
    if (parser.isSet(QStringLiteral("help"))) {
        parser.showHelp(0);
    }
    if (!parser.positionalArguments().isEmpty()) {
        return UsageError(QStringLiteral("unexpected argument ") +
                          parser.positionalArguments().constFirst());
    }
    Setup setup;
    QString problem = ReadServers(parser, &setup);
    if (problem.isEmpty()) {
        problem = ReadServing(parser, &setup);
    }
    if (!problem.isEmpty()) {
        return UsageError(problem);
    }

    gamesim::GameServerSimulator simulator;
    if (!simulator.SetBindAddress(parser.value(Name("bind")))) {
        return UsageError(QStringLiteral("--bind accepts IPv4 loopback addresses only"));
    }
    simulator.SetLifetimeMs(setup.lifetimeSeconds * 1000);
    QString error;
    if (!simulator.Start(setup.servers, quint16(setup.basePort), &error)) {
        std::fprintf(stderr, "kv-gamesim: %s\n", qPrintable(error));
        return 1;
    }
    simulator.PlayTimeline(setup.timeline);
    for (int i = 0; i < simulator.ServerCount(); ++i) {
        const gamesim::SimServer& server = setup.servers[i];
        const QString hostName = gamesim::DecodeText(server.hostName, server.textEncoding);
        std::printf("serving %s at %s:%u (queries at %u)\n", hostName.toLocal8Bit().constData(),
                    qPrintable(simulator.BindAddress()), unsigned(simulator.GamePort(i)),
                    unsigned(simulator.QueryPort(i)));
    }
    gamesim::MasterSimulator master;
    if (parser.isSet(Name("master"))) {
        if (const int status = StartMaster(parser, simulator, setup.lifetimeSeconds, master)) {
            return status;
        }
    }
    gamesim::BeaconSimulator beacon;
    if (parser.isSet(Name("beacon"))) {
        if (const int status = StartBeacon(parser, simulator, setup.lifetimeSeconds, beacon)) {
            return status;
        }
    }
    std::fflush(stdout);

    QObject::connect(&simulator, &gamesim::GameServerSimulator::LifetimeEnded, &app,
                     &QCoreApplication::quit);
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    QTimer signalPoll;
    QObject::connect(&signalPoll, &QTimer::timeout, &app, [] {
        if (g_stopRequested) {
            QCoreApplication::quit();
        }
    });
    signalPoll.start(kSignalPollMs);
    return app.exec();
}
