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

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kv-gamesim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Simulated game servers answering status queries on a loopback address."));
    parser.addHelpOption();
    const QCommandLineOption serversOption(
        QStringLiteral("servers"),
        QStringLiteral("Number of servers (scenario repeated as needed)."), QStringLiteral("N"));
    const QCommandLineOption basePortOption(QStringLiteral("base-port"),
                                            QStringLiteral("Game port of the first server."),
                                            QStringLiteral("P"), QStringLiteral("7777"));
    const QCommandLineOption scenarioOption(QStringLiteral("scenario"),
                                            QStringLiteral("JSON scenario file."),
                                            QStringLiteral("FILE.json"));
    const QCommandLineOption delayOption(QStringLiteral("delay"),
                                         QStringLiteral("Reply delay of every server."),
                                         QStringLiteral("MS"));
    const QCommandLineOption silentOption(
        QStringLiteral("silent"), QStringLiteral("Servers that never answer, counted from 0."),
        QStringLiteral("I,J"));
    const QCommandLineOption lifetimeOption(QStringLiteral("lifetime"),
                                            QStringLiteral("Stop after this many seconds."),
                                            QStringLiteral("SECONDS"), QStringLiteral("600"));
    const QCommandLineOption bindOption(QStringLiteral("bind"),
                                        QStringLiteral("Loopback address to serve on."),
                                        QStringLiteral("ADDRESS"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption textEncodingOption(
        QStringLiteral("text-encoding"),
        QStringLiteral("How the scenario's servers send their texts where the scenario does not "
                       "say: cp1252 (one byte per character, as older servers) or utf8 (as "
                       "servers of the patch 469c and later)."),
        QStringLiteral("NAME"), QStringLiteral("cp1252"));
    const QCommandLineOption reverseOption(
        QStringLiteral("reverse-datagrams"),
        QStringLiteral("Every server sends a reply of several datagrams last one first."));
    parser.addOptions({serversOption, basePortOption, scenarioOption, delayOption, silentOption,
                       lifetimeOption, bindOption, textEncodingOption, reverseOption});
    const QCommandLineOption masterOption(
        QStringLiteral("master"),
        QStringLiteral("Also serve a master server listing these servers at TCP port P on "
                       "127.0.0.1."),
        QStringLiteral("P"));
    const QCommandLineOption masterBehaviourOption(
        QStringLiteral("master-behaviour"),
        QStringLiteral("honest, slow-drip, no-final, garbage, oversize or refuse."),
        QStringLiteral("NAME"), QStringLiteral("honest"));
    parser.addOptions({masterOption, masterBehaviourOption});
    const QCommandLineOption beaconOption(
        QStringLiteral("beacon"),
        QStringLiteral("Also answer the local-network search (REPORTQUERY) at UDP port P of the "
                       "bind address, announcing every server."),
        QStringLiteral("P"));
    parser.addOption(beaconOption);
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

    const std::optional<gamesim::TextEncoding> textEncoding =
        gamesim::TextEncodingNamed(parser.value(textEncodingOption));
    if (!textEncoding) {
        return UsageError(QStringLiteral("--text-encoding wants cp1252 or utf8"));
    }
    QList<gamesim::SimServer> scenario = gamesim::DefaultScenario();
    QList<gamesim::TimelineStep> timeline;
    if (parser.isSet(scenarioOption)) {
        QString error;
        if (!gamesim::LoadScenario(parser.value(scenarioOption), &scenario, &error, *textEncoding,
                                   &timeline)) {
            return UsageError(error);
        }
    }

    bool isNumber = false;
    int serverCount = int(scenario.size());
    if (parser.isSet(serversOption)) {
        serverCount = parser.value(serversOption).toInt(&isNumber);
        if (!isNumber || serverCount < 1 || serverCount > kMaxServers) {
            return UsageError(QStringLiteral("--servers wants a number from 1 to 1000"));
        }
    }
    QList<gamesim::SimServer> servers;
    for (int i = 0; i < serverCount; ++i) {
        gamesim::SimServer server = scenario[i % scenario.size()];
        if (i >= scenario.size()) {
            server.hostName += " #" + QByteArray::number(i + 1);
        }
        servers.append(server);
    }

    const int basePort = parser.value(basePortOption).toInt(&isNumber);
    if (!isNumber || basePort < 1024 || basePort + serverCount > 65535) {
        return UsageError(
            QStringLiteral("--base-port wants a port from 1024 that leaves room for "
                           "every server's query port"));
    }
    if (parser.isSet(delayOption)) {
        const int delayMs = parser.value(delayOption).toInt(&isNumber);
        if (!isNumber || delayMs < 0 || delayMs > 60000) {
            return UsageError(QStringLiteral("--delay wants milliseconds from 0 to 60000"));
        }
        for (gamesim::SimServer& server : servers) {
            server.replyDelayMs = delayMs;
        }
    }
    if (parser.isSet(reverseOption)) {
        for (gamesim::SimServer& server : servers) {
            server.reversesDatagrams = true;
        }
    }
    if (parser.isSet(silentOption)) {
        const QStringList indices = parser.value(silentOption).split(QLatin1Char(','));
        for (const QString& text : indices) {
            const int index = text.trimmed().toInt(&isNumber);
            if (!isNumber || index < 0 || index >= serverCount) {
                return UsageError(QStringLiteral("--silent wants server numbers from 0 to ") +
                                  QString::number(serverCount - 1));
            }
            servers[index].isSilent = true;
        }
    }
    const int lifetimeSeconds = parser.value(lifetimeOption).toInt(&isNumber);
    if (!isNumber || lifetimeSeconds < 1 || lifetimeSeconds > 24 * 3600) {
        return UsageError(QStringLiteral("--lifetime wants seconds from 1 to 86400"));
    }

    gamesim::GameServerSimulator simulator;
    if (!simulator.SetBindAddress(parser.value(bindOption))) {
        return UsageError(QStringLiteral("--bind accepts IPv4 loopback addresses only"));
    }
    simulator.SetLifetimeMs(lifetimeSeconds * 1000);
    QString error;
    if (!simulator.Start(servers, quint16(basePort), &error)) {
        std::fprintf(stderr, "kv-gamesim: %s\n", qPrintable(error));
        return 1;
    }
    simulator.PlayTimeline(timeline);
    for (int i = 0; i < simulator.ServerCount(); ++i) {
        const QString hostName = gamesim::DecodeText(servers[i].hostName, servers[i].textEncoding);
        std::printf("serving %s at %s:%u (queries at %u)\n", hostName.toLocal8Bit().constData(),
                    qPrintable(simulator.BindAddress()), unsigned(simulator.GamePort(i)),
                    unsigned(simulator.QueryPort(i)));
    }
    gamesim::MasterSimulator master;
    if (parser.isSet(masterOption)) {
        const int masterPort = parser.value(masterOption).toInt(&isNumber);
        const std::optional<gamesim::MasterBehaviour> behaviour =
            gamesim::MasterBehaviourNamed(parser.value(masterBehaviourOption));
        if (!isNumber || masterPort < 1024 || masterPort > 65535 || !behaviour) {
            return UsageError(QStringLiteral(
                "--master wants a port from 1024, --master-behaviour one of its names"));
        }
        QList<QByteArray> listed;
        for (int i = 0; i < simulator.ServerCount(); ++i) {
            listed.append("127.0.0.1:" + QByteArray::number(simulator.QueryPort(i)));
        }
        master.SetListedServers(listed);
        master.SetBehaviour(*behaviour);
        master.SetLifetimeMs(lifetimeSeconds * 1000);
        if (!master.Start(quint16(masterPort), &error)) {
            std::fprintf(stderr, "kv-gamesim: %s\n", qPrintable(error));
            return 1;
        }
        std::printf("master server at 127.0.0.1:%d\n", masterPort);
    }
    gamesim::BeaconSimulator beacon;
    if (parser.isSet(beaconOption)) {
        const int beaconPort = parser.value(beaconOption).toInt(&isNumber);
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
        if (!beacon.Start(quint16(beaconPort), &error)) {
            std::fprintf(stderr, "kv-gamesim: %s\n", qPrintable(error));
            return 1;
        }
        std::printf("local-network beacon at %s:%d\n", qPrintable(simulator.BindAddress()),
                    beaconPort);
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
