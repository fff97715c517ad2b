// vantor-query run as a program against simulated servers in this process: its text and JSON
// listings, the server list of Vantor.ini, and its exit codes.

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

#include "tests/support/program_run.h"
#include "tools/simulator/game_server_simulator.h"
#include "tools/simulator/scenario.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Longest wait, in milliseconds, for each run of the program through RunQuery.
constexpr int kRunWaitMs = 30000;

using Run = testsupport::ProgramRun;

// The same program RunQuery starts; used where a test must check that it exists or drive a
// QProcess itself.
QString ProgramPath() {
    return qEnvironmentVariable("KV_BUILD_DIR") + QStringLiteral("/monitor/vantor-query");
}

// Runs the program while this process's event loop keeps serving the simulated servers.
Run RunQuery(const QStringList& arguments) {
    // The returned run carries exitCode, out and err, which the tests below read.
    return testsupport::RunBuiltProgram(QStringLiteral("monitor/vantor-query"), arguments,
                                        kRunWaitMs);
}

// Players are name, second field, ping, team and mesh; the listings show them as Evil (7), Low
// (1), Watcher (0), team 0 as Red, 1 as Blue, 255 as None, and the mesh None as Spectator. The ESC
// clear-screen sequence and the 0xE9 byte in one name test terminal escaping and text decoding.
gamesim::SimServer Server(const QByteArray& name) {
    gamesim::SimServer server;
    server.hostName = name;
    server.gameType = "ZRCTFGame";
    server.hasPassword = true;
    server.players = {{"Low", "1", 40, "0", "Male Commando"},
                      {"Evil\x1b[2J\xe9", "7", 41, "1", "Female Commando"},
                      {"Watcher", "0", 42, "255", "None"}};
    return server;
}

// Two servers whose timeline changes them half-way between the rounds of a one-second watch.
const QByteArray kWatchScenario =
    "{\n"
    "  \"servers\": [\n"
    "    { \"hostname\": \"ZR Team Arena\", \"map\": \"DM-Deck16][\", \"maxPlayers\": 16,\n"
    "      \"players\": [ { \"name\": \"Amy\", \"frags\": 5 }, { \"name\": \"Rook\", \"frags\": 3 "
    "} ] },\n"
    "    { \"hostname\": \"ZR Duel\", \"map\": \"DM-Pyramid\", \"maxPlayers\": 2, \"players\": [ { "
    "\"name\": \"Kai\" } ] }\n"
    "  ],\n"
    "  \"timeline\": [\n"
    "    { \"atMs\": 500, \"server\": 0, \"join\": { \"name\": \"Zed\" } },\n"
    "    { \"atMs\": 1500, \"server\": 0, \"map\": \"CTF-Face\" },\n"
    "    { \"atMs\": 2500, \"server\": 1, \"silent\": true }\n"
    "  ]\n"
    "}\n";

// The address the program is given for a server index: each simulated server listens on its own
// game port on the loopback address.
QString Target(const gamesim::GameServerSimulator& simulator, int index) {
    return QStringLiteral("127.0.0.1:%1").arg(simulator.GamePort(index));
}

}  // namespace

// Each test starts simulated servers on free ports in this process and runs the built vantor-query
// against them, checking exit code, standard output and standard error.
class TestVantorQuery : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Fails the whole case at once, naming the expected path, when the program has not been built.
    void initTestCase() { QVERIFY2(QFile::exists(ProgramPath()), qPrintable(ProgramPath())); }

    void textListing() {
        gamesim::GameServerSimulator simulator;
        QVERIFY(simulator.StartOnFreePorts({Server("Alpha")}));
        const Run run =
            RunQuery({QStringLiteral("--timeout"), QStringLiteral("3000"), Target(simulator, 0)});
        QCOMPARE(run.exitCode, 0);
        const QString out = QString::fromUtf8(run.out);
        QVERIFY2(out.contains(QStringLiteral("  Name:      Alpha\n")), qPrintable(out));
        // The 16 is not set by Server, so it comes from SimServer's defaults.
        QVERIFY(out.contains(QStringLiteral("  Players:    3/16\n")));
        QVERIFY(out.contains(QStringLiteral("  Game type: ZRCTFGame\n")));
        QVERIFY(out.contains(QStringLiteral("  Password:  True\n")));
        QVERIFY(out.contains(QStringLiteral("  Answered:  yes\n")));
        // ordered players; control characters never reach the terminal
        const qsizetype evil =
            out.indexOf(QStringLiteral("    Evil\\x1b[2J\u00e9\t7\t 41\tBlue\t"));
        const qsizetype low = out.indexOf(QStringLiteral("    Low\t1\t 40\tRed\tMale Commando\n"));
        const qsizetype watcher =
            out.indexOf(QStringLiteral("    Watcher\t0\t 42\tNone\tSpectator\n"));
        // Each index must be found and in this order; the header lines before the players keep
        // even the first one above 0.
        QVERIFY2(evil > 0 && low > evil && watcher > low, qPrintable(out));
        // Checked on the raw bytes: the escape survives only as the four visible characters \x1b.
        QVERIFY(!run.out.contains('\x1b'));
    }

    void jsonListingWithInformation() {
        gamesim::SimServer silent = Server("Silent");
        silent.isSilent = true;
        gamesim::GameServerSimulator simulator;
        QVERIFY(simulator.StartOnFreePorts({Server("Alpha"), silent}));
        const Run run = RunQuery({QStringLiteral("--json"), QStringLiteral("--info"),
                                  QStringLiteral("--timeout"), QStringLiteral("500"),
                                  Target(simulator, 0), Target(simulator, 1)});
        // Exit code 1 because the silent server never answered; the server that did answer is
        // still listed in full.
        QCOMPARE(run.exitCode, 1);
        QJsonParseError error;
        const QJsonArray list = QJsonDocument::fromJson(run.out, &error).array();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(list.size(), 2);

        const QJsonObject alpha = list[0].toObject();
        QCOMPARE(alpha.value("answered").toBool(), true);
        QCOMPARE(alpha.value("name").toString(), QString("Alpha"));
        QCOMPARE(alpha.value("address").toString(), QString("127.0.0.1"));
        QCOMPARE(alpha.value("port").toString(), QString::number(simulator.GamePort(0)));
        // JSON keeps the listing's padded fields: players and pings are strings with a leading
        // space, as " 3/16" and " 41".
        QCOMPARE(alpha.value("players").toString(), QString(" 3/16"));
        QCOMPARE(alpha.value("gametype").toString(), QString("ZRCTFGame"));
        QCOMPARE(alpha.value("password").toString(), QString("True"));
        // 9999 is the ping of a server that gave no answer, as the silent entry below shows.
        QVERIFY(alpha.value("ping").toString() != "9999");
        const QJsonArray players = alpha.value("playerList").toArray();
        QCOMPARE(players.size(), 3);
        const QJsonObject first = players[0].toObject();
        QCOMPARE(first.value("name").toString(), QString("Evil\x1b[2J\u00e9"));
        QCOMPARE(first.value("team").toString(), QString("Blue"));
        QCOMPARE(first.value("ping").toString(), QString(" 41"));
        QCOMPARE(players[2].toObject().value("mesh").toString(), QString("Spectator"));
        const QJsonObject info = alpha.value("info").toObject();
        // The info keys are right-aligned labels, so each lookup must carry the exact leading
        // spaces; the object holds 24 of them.
        QCOMPARE(info.size(), 24);
        QCOMPARE(info.value("             Humans").toString(), QString("3"));
        QCOMPARE(info.value("      Server Name").toString(), QString("Alpha"));
        QCOMPARE(info.value("         Server Port").toString(),
                 QString::number(simulator.GamePort(0)));
        QCOMPARE(info.value("        Admin email").toString(), QString("admin@example.invalid"));
        QCOMPARE(info.value("                    Ping").toString(), alpha.value("ping").toString());

        const QJsonObject quiet = list[1].toObject();
        QCOMPARE(quiet.value("answered").toBool(), false);
        QCOMPARE(quiet.value("ping").toString(), QString("9999"));
        QVERIFY(quiet.value("playerList").toArray().isEmpty());
        // An unanswered server still gets an info object, its Server Name a single space.
        QCOMPARE(quiet.value("info").toObject().value("      Server Name").toString(),
                 QString(" "));
    }

    // A server filling its places with bots, its reply in several datagrams: sent last-first it
    // lists as sent in order, with humans, bots, spectators and the clock; --has-humans and
    // --sort humans use the counts.
    void humansBotsAndWholeReplies() {
        // Eight players on each server, the first humans of them human and the rest bots; 300-byte
        // datagrams split the reply, and isReversed sends those datagrams last first.
        const auto botPit = [](const QByteArray& name, int humans, bool isReversed) {
            gamesim::SimServer server;
            server.hostName = name;
            server.map = "ZRDM-Fenwatch";
            server.datagramBytes = 300;
            server.reversesDatagrams = isReversed;
            server.spectators = 1;
            server.maxSpectators = 4;
            server.remainingTimeSeconds = 754;
            for (int i = 0; i < 8; ++i) {
                gamesim::SimPlayer player{"P" + QByteArray::number(i), "1", 40, "255", "Trooper"};
                player.isBot = i >= humans;
                server.players << player;
            }
            return server;
        };
        gamesim::GameServerSimulator simulator;
        QVERIFY(simulator.StartOnFreePorts({botPit("Reversed Pit", 2, true),
                                            botPit("Ordered Pit", 2, false),
                                            botPit("Bots Only", 0, true)}));
        const Run run =
            RunQuery({"--json", Target(simulator, 0), Target(simulator, 1), Target(simulator, 2)});
        QCOMPARE(run.exitCode, 0);
        const QJsonArray list = QJsonDocument::fromJson(run.out).array();
        QCOMPARE(list.size(), 3);
        // Both pits with two humans must list alike, whatever order their datagrams arrived in.
        for (int i = 0; i < 2; ++i) {
            const QJsonObject server = list[i].toObject();
            QCOMPARE(server.value("name").toString(), i == 0 ? "Reversed Pit" : "Ordered Pit");
            QCOMPARE(server.value("map").toString(), QString("ZRDM-Fenwatch"));
            // The player count includes bots: 2 humans and 6 bots give 8/16.
            QCOMPARE(server.value("players").toString(), QString(" 8/16"));
            // toInt(-1) makes a missing key fail the comparison instead of reading as 0.
            QCOMPARE(server.value("humans").toInt(-1), 2);
            QCOMPARE(server.value("bots").toInt(-1), 6);
            QCOMPARE(server.value("spectators").toInt(-1), 1);
            QCOMPARE(server.value("maxSpectators").toInt(-1), 4);
            QCOMPARE(server.value("timeLeftSeconds").toInt(-1), 754);
            const QJsonArray players = server.value("playerList").toArray();
            QCOMPARE(players.size(), 8);
            int bots = 0;
            for (const QJsonValue& player : players) {
                bots += player.toObject().value("bot").toBool() ? 1 : 0;
            }
            QCOMPARE(bots, 6);
        }
        QCOMPARE(list[2].toObject().value("humans").toInt(-1), 0);

        // --has-humans drops Bots Only, which leaves a single line, and --raw joins each server's
        // fields with the given separator.
        const Run humansOnly = RunQuery({"--raw", ";", "--has-humans", "--sort", "-humans",
                                         Target(simulator, 2), Target(simulator, 0)});
        QCOMPARE(humansOnly.exitCode, 0);
        const QList<QByteArray> lines = humansOnly.out.trimmed().split('\n');
        QCOMPARE(lines.size(), 1);
        // The line ends in answered, humans, bots, spectators, maximum spectators and seconds
        // left: yes, 2, 6, 1, 4, 754.
        QVERIFY2(lines[0].contains(";Reversed Pit;") && lines[0].endsWith(";yes;2;6;1;4;754"),
                 lines[0].constData());

        // an old server answering no property: counts from its list, the rest unknown
        gamesim::SimServer old = botPit("Old Pit", 3, false);
        old.answersProperties = false;
        gamesim::GameServerSimulator oldSimulator;
        QVERIFY(oldSimulator.StartOnFreePorts({old}));
        const Run oldRun = RunQuery({"--json", Target(oldSimulator, 0)});
        const QJsonObject oldServer = QJsonDocument::fromJson(oldRun.out).array()[0].toObject();
        // With no properties answered, humans and bots come from the players' bot flags (3 and 5
        // of 8), while spectators and time left stay null.
        QCOMPARE(oldServer.value("humans").toInt(-1), 3);
        QCOMPARE(oldServer.value("bots").toInt(-1), 5);
        QVERIFY(oldServer.value("spectators").isNull());
        QVERIFY(oldServer.value("timeLeftSeconds").isNull());
    }

    // Servers of either encoding give the same texts, in JSON and in the text listing.
    void accentedTextsOfEitherEncoding() {
        QList<gamesim::SimServer> servers;
        for (const gamesim::TextEncoding encoding :
             {gamesim::TextEncoding::Utf8, gamesim::TextEncoding::Cp1252}) {
            gamesim::SimServer server;
            // The same name and player are sent as UTF-8 by one server and as CP1252 by the other;
            // both must come out as the same text.
            server.hostName = gamesim::EncodeText(u"Caf\u00e9 Serveur"_s, encoding);
            server.players = {{gamesim::EncodeText(u"Bj\u00f6rn"_s, encoding), "3", 48, "1", "M"}};
            servers.append(server);
        }
        gamesim::GameServerSimulator simulator;
        QVERIFY(simulator.StartOnFreePorts(servers));
        const QStringList targets{Target(simulator, 0), Target(simulator, 1)};

        const Run json = RunQuery(QStringList{u"--json"_s, u"--info"_s} + targets);
        QCOMPARE(json.exitCode, 0);
        const QJsonArray list = QJsonDocument::fromJson(json.out).array();
        QCOMPARE(list.size(), 2);
        for (const QJsonValue& value : list) {
            const QJsonObject server = value.toObject();
            QCOMPARE(server.value("name").toString(), u"Caf\u00e9 Serveur"_s);
            QCOMPARE(server.value("playerList").toArray().at(0).toObject().value("name").toString(),
                     u"Bj\u00f6rn"_s);
            QCOMPARE(server.value("info").toObject().value("      Server Name").toString(),
                     u"Caf\u00e9 Serveur"_s);
        }

        const Run text = RunQuery(targets);
        QCOMPARE(text.exitCode, 0);
        const QString out = QString::fromUtf8(text.out);
        QCOMPARE(out.count(u"  Name:      Caf\u00e9 Serveur\n"_s), 2);
        // Both servers give this same text line: team 1 shows as Blue, and ping 48 is padded to
        // three places.
        QCOMPARE(out.count(u"    Bj\u00f6rn\t3\t 48\tBlue\tM\n"_s), 2);
    }

    void serverListFromSettingsFile() {
        gamesim::GameServerSimulator simulator;
        QVERIFY(simulator.StartOnFreePorts({Server("One"), Server("Two"), Server("Three")}));
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QFile ini(folder.filePath("Vantor.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // Server03 is empty and ends the list, so Server04 is never queried; the listed names come
        // from the servers' answers, as One, not from labels in the file such as Old name.
        ini.write(QStringLiteral("[Halcyra.Servers]\r\nServer01=%1 Old name\r\nServer02=%2 "
                                 "Unknown\r\nServer03=\r\nServer04=%3 After the gap\r\n")
                      .arg(Target(simulator, 0), Target(simulator, 1), Target(simulator, 2))
                      .toLatin1());
        ini.close();

        const Run run =
            RunQuery({QStringLiteral("--json"), QStringLiteral("--timeout"), QStringLiteral("3000"),
                      QStringLiteral("--system-folder"), folder.path()});
        QCOMPARE(run.exitCode, 0);
        const QJsonArray list = QJsonDocument::fromJson(run.out).array();
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[0].toObject().value("name").toString(), QString("One"));
        QCOMPARE(list[1].toObject().value("name").toString(), QString("Two"));
        // The server behind Server04 received no request at all.
        QVERIFY(simulator.Requests(2).isEmpty());
    }

    // A damaged port in the stored list is reported with the file and key that hold it.
    void damagedStoredPortNamesItsKey() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QFile ini(folder.filePath("Vantor.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Halcyra.Servers]\r\nServer01=127.0.0.1:77x7 Damaged\r\n");
        ini.close();
        const Run run = RunQuery({QStringLiteral("--timeout"), QStringLiteral("200"),
                                  QStringLiteral("--system-folder"), folder.path()});
        // A damaged stored value ends with exit code 1, unlike the usage errors below, which give
        // 2.
        QCOMPARE(run.exitCode, 1);
        // The message quotes the value, then names the key and the full path of the file that
        // holds it.
        const QByteArray expected =
            QByteArray("'77x7' is not a valid integer value\n(the value of Server01 in ") +
            QDir(folder.path()).filePath("Vantor.ini").toUtf8() + QByteArray(")");
        QVERIFY2(run.err.contains(expected), run.err.constData());
    }

    // A server whose status arrived has answered, even when its players reply never completes;
    // one that never sends its status has not.
    void answeredMeansStatusArrived_data() {
        QTest::addColumn<bool>("isSequential");
        QTest::newRow("parallel") << false;
        QTest::newRow("sequential") << true;
    }
    void answeredMeansStatusArrived() {
        QFETCH(bool, isSequential);
        gamesim::SimServer lossy = Server("Lossy");
        // Dropping the last of several datagrams leaves the players reply unfinished while the
        // status reply still gets through.
        lossy.dropsFinalDatagram = true;
        lossy.datagramBytes = 100;  // replies in several datagrams, so the first ones arrive
        gamesim::GameServerSimulator simulator;
        QVERIFY(simulator.StartOnFreePorts({lossy}));
        QStringList mode;
        if (isSequential) {
            mode << QStringLiteral("--sequential");
        }
        const Run json =
            RunQuery(mode + QStringList{"--json", "--timeout", "300", Target(simulator, 0)});
        QCOMPARE(json.exitCode, 0);
        const QJsonObject entry = QJsonDocument::fromJson(json.out).array()[0].toObject();
        QCOMPARE(entry.value("answered").toBool(), true);
        // A default of true makes a missing key fail; an unfinished player list is reported empty
        // rather than in part.
        QCOMPARE(entry.value("playersComplete").toBool(true), false);
        QCOMPARE(entry.value("name").toString(), QString("Lossy"));
        QVERIFY(entry.value("playerList").toArray().isEmpty());

        const Run text = RunQuery(mode + QStringList{"--timeout", "300", Target(simulator, 0)});
        QCOMPARE(text.exitCode, 0);
        // The text listing says the same thing: answered, followed by a note that the player list
        // is incomplete.
        QVERIFY2(text.out.contains("  Answered:  yes\n  Player list incomplete: "),
                 text.out.constData());

        gamesim::SimServer statusless = Server("Statusless");
        statusless.ignoresStatusRequests = true;
        // The same simulator is stopped and started again with the statusless server in place of
        // the lossy one.
        simulator.Stop();
        QVERIFY(simulator.StartOnFreePorts({statusless}));
        const Run silent =
            RunQuery(mode + QStringList{"--json", "--timeout", "300", Target(simulator, 0)});
        // Without a status the server counts as unanswered, and the run exits with 1.
        QCOMPARE(silent.exitCode, 1);
        const QJsonObject quiet = QJsonDocument::fromJson(silent.out).array()[0].toObject();
        QCOMPARE(quiet.value("answered").toBool(true), false);
        QCOMPARE(quiet.value("playersComplete").toBool(true), false);
        QVERIFY(quiet.value("ping").toString() != "9999");  // the echo was answered
    }

    // Querying at once gives every server the result a query of its own gives, in input order.
    void parallelMatchesSequential() {
        // One server for each kind of behaviour, each a variant of Server; their order fixes the
        // indexes checked below.
        QList<gamesim::SimServer> mix;
        mix << Server("Plain");
        gamesim::SimServer delayed = Server("Delayed");
        delayed.replyDelayMs = 60;
        mix << delayed;
        gamesim::SimServer silent = Server("Silent");
        silent.isSilent = true;
        mix << silent;
        gamesim::SimServer reversed = Server("Reversed");
        reversed.datagramBytes = 100;
        reversed.reversesDatagrams = true;
        mix << reversed;
        gamesim::SimServer forged = Server("Shadowed");
        forged.sendsForgeryFirst = true;
        forged.replyDelayMs = 20;
        mix << forged;
        gamesim::SimServer otherPort = Server("OtherPort");
        otherPort.answersFromOtherPort = true;
        mix << otherPort;
        gamesim::SimServer otherAddress = Server("OtherAddress");
        otherAddress.answerFromAddress = QStringLiteral("127.0.0.2");
        mix << otherAddress;
        gamesim::SimServer lossy = Server("Lossy");
        lossy.dropsFinalDatagram = true;
        lossy.datagramBytes = 100;
        mix << lossy;
        mix << Server("Last");
        gamesim::GameServerSimulator simulator;
        QVERIFY(simulator.StartOnFreePorts(mix));
        QStringList arguments{"--json", "--info", "--timeout", "300"};
        for (int i = 0; i < simulator.ServerCount(); ++i) {
            arguments << Target(simulator, i);
        }
        arguments << QStringLiteral("127.0.0.1:80");  // listed as given, never queried

        const Run parallel = RunQuery(arguments);
        const Run sequential = RunQuery(QStringList{"--sequential"} + arguments);
        QCOMPARE(parallel.exitCode, 1);
        QCOMPARE(sequential.exitCode, 1);
        const QJsonArray inParallel = QJsonDocument::fromJson(parallel.out).array();
        const QJsonArray oneByOne = QJsonDocument::fromJson(sequential.out).array();
        QCOMPARE(inParallel.size(), mix.size() + 1);
        QCOMPARE(oneByOne.size(), inParallel.size());
        // Ping depends on timing, so it is removed both at top level and in info before the two
        // runs are compared.
        const auto withoutPing = [](QJsonObject server) {
            server.remove("ping");
            QJsonObject info = server.value("info").toObject();
            info.remove("                    Ping");
            server.insert("info", info);
            return server;
        };
        for (qsizetype i = 0; i < inParallel.size(); ++i) {
            QCOMPARE(withoutPing(inParallel[i].toObject()), withoutPing(oneByOne[i].toObject()));
        }
        const QStringList expectedNames{"Plain", "Delayed", "",      "",     "Shadowed",
                                        "",      "",        "Lossy", "Last", ""};
        // Answers from another port (5) or another address (6) are not taken as the server's own,
        // and neither the silent server (2) nor the port-80 target (9) answers; the reversed (3)
        // and lossy (7) servers do count as answered.
        const QList<bool> expectedAnswers{true,  true,  false, true, true,
                                          false, false, true,  true, false};
        for (qsizetype i = 0; i < inParallel.size(); ++i) {
            const QJsonObject server = inParallel[i].toObject();
            QCOMPARE(server.value("answered").toBool(), expectedAnswers[i]);
            if (!expectedNames[i].isEmpty()) {
                QCOMPARE(server.value("name").toString(), expectedNames[i]);
            }
        }
        // the forger's datagrams were dropped: ping and players are the server's own
        const QJsonObject shadowed = inParallel[4].toObject();
        // The real reply is delayed 20 ms, so a ping of at least 20 shows the earlier forged
        // datagrams were not used.
        QVERIFY(shadowed.value("ping").toString().toInt() >= 20);
        QCOMPARE(shadowed.value("playerList").toArray().size(), 3);
        // Even the echo from another port is ignored, so this server's ping is the no-answer 9999.
        QCOMPARE(inParallel[5].toObject().value("ping").toString(), QString("9999"));
        // the reversed reply is read whole although its final part came first
        const QJsonObject reversedReply = inParallel[3].toObject();
        QVERIFY(reversedReply.value("playersComplete").toBool());
        QCOMPARE(reversedReply.value("playerList").toArray().size(),
                 shadowed.value("playerList").toArray().size());
        // The target that is never queried keeps the port it was given.
        QCOMPARE(inParallel[9].toObject().value("port").toString(), QString("80"));
    }

    // The number of queries in flight stays within --parallel, as the servers see it: a server
    // counts from its echo request until its players request.
    void parallelBoundHolds() {
        // 300 servers under --parallel 16 need many waves of queries, and each reply comes 2 ms
        // late, so the queries overlap.
        constexpr int kServers = 300;
        QList<gamesim::SimServer> servers;
        for (int i = 0; i < kServers; ++i) {
            gamesim::SimServer server = Server("Bounded");
            server.replyDelayMs = 2;
            servers << server;
        }
        gamesim::GameServerSimulator simulator;
        QVERIFY(simulator.StartOnFreePorts(servers));
        // open holds the indexes of servers between their echo and players requests; a QSet keeps
        // a repeated request from counting twice.
        QSet<int> open;
        int mostOpen = 0;
        int started = 0;
        connect(&simulator, &gamesim::GameServerSimulator::RequestReceived, this,
                [&](int index, const QByteArray& request) {
                    if (request.startsWith("\\echo\\")) {
                        open.insert(index);
                        ++started;
                        mostOpen = std::max(mostOpen, int(open.size()));
                    } else if (request.startsWith("\\players\\")) {
                        open.remove(index);
                    }
                });
        QStringList arguments{"--json", "--parallel", "16", "--timeout", "3000"};
        for (int i = 0; i < kServers; ++i) {
            arguments << Target(simulator, i);
        }
        const Run run = RunQuery(arguments);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(QJsonDocument::fromJson(run.out).array().size(), kServers);
        // 300 echo requests in all for 300 servers.
        QCOMPARE(started, kServers);
        QVERIFY2(mostOpen <= 16, qPrintable(QString::number(mostOpen)));
        QVERIFY(mostOpen > 1);  // they did run side by side
    }

    void usageErrors_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("port not a number") << QStringList{"127.0.0.1:77x"};
        QTest::newRow("no port") << QStringList{"127.0.0.1"};
        QTest::newRow("timeout zero") << QStringList{"--timeout", "0", "127.0.0.1:7777"};
        QTest::newRow("timeout not a number") << QStringList{"--timeout", "soon", "127.0.0.1:7777"};
        QTest::newRow("unknown option") << QStringList{"--bogus"};
        // A system folder that does not exist is treated as a usage error here, not as a failed
        // run.
        QTest::newRow("no settings file") << QStringList{"--system-folder", "/nonexistent-kv"};
        QTest::newRow("parallel zero") << QStringList{"--parallel", "0", "127.0.0.1:7777"};
        QTest::newRow("parallel not a number") << QStringList{"--parallel", "x", "127.0.0.1:7777"};
        QTest::newRow("parallel and sequential")
            << QStringList{"--parallel", "4", "--sequential", "127.0.0.1:7777"};
    }
    void usageErrors() {
        QFETCH(QStringList, arguments);
        const Run run = RunQuery(arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.out.isEmpty());
        // Every usage error gives exit code 2, nothing on standard output, and exactly one line on
        // standard error that begins with the program's name.
        QVERIFY2(run.err.startsWith("vantor-query: ") && run.err.count('\n') == 1,
                 run.err.constData());
    }

    // Each change of the servers once, in order; the first round gives each server's state.
    void watchPrintsEachChangeOnce() {
        QList<gamesim::SimServer> servers;
        QList<gamesim::TimelineStep> timeline;
        QString error;
        // The scenario's texts are read as CP1252, and its timeline is returned for PlayTimeline.
        QVERIFY2(gamesim::ParseScenario(kWatchScenario, &servers, &error,
                                        gamesim::TextEncoding::Cp1252, &timeline),
                 qPrintable(error));
        gamesim::GameServerSimulator simulator;
        simulator.SetLifetimeMs(20000);
        QVERIFY(simulator.StartOnFreePorts(servers));
        // The timeline starts here, just before the watch, so its 500, 1500 and 2500 ms steps fall
        // between the watch's rounds at about 0, 1, 2 and 3 s.
        simulator.PlayTimeline(timeline);
        const Run run = RunQuery({u"--watch"_s, u"1"_s, u"--rounds"_s, u"4"_s, u"--timeout"_s,
                                  u"400"_s, Target(simulator, 0), Target(simulator, 1)});
        QCOMPARE(run.exitCode, 0);
        QStringList lines = QString::fromUtf8(run.out).split(u'\n', Qt::SkipEmptyParts);
        // Every line must carry a time field; it is cut out so the rest can be compared exactly.
        static const QRegularExpression time(u"\"time\":\"[0-9T:Z-]+\","_s);
        for (QString& line : lines) {
            QVERIFY2(line.contains(time), qPrintable(line));
            line.remove(time);
        }
        const auto line = [&](int server, const QString& rest) -> QString {
            return u"{\"server\":\""_s + Target(simulator, server) + u"\",\"event\":"_s + rest +
                   u'}';
        };
        const QStringList expected = {
            line(
                0,
                u"\"state\",\"up\":true,\"name\":\"ZR Team Arena\",\"map\":\"DM-Deck16][\",\"players\":\"2/16\",\"humans\":2,\"playerList\":[\"Amy\",\"Rook\"]"_s),
            line(
                1,
                u"\"state\",\"up\":true,\"name\":\"ZR Duel\",\"map\":\"DM-Pyramid\",\"players\":\"1/2\",\"humans\":1,\"playerList\":[\"Kai\"]"_s),
            line(0, u"\"joined\",\"player\":\"Zed\""_s),
            line(0, u"\"players\",\"from\":\"2/16\",\"to\":\"3/16\",\"humans\":3"_s),
            line(0, u"\"map\",\"from\":\"DM-Deck16][\",\"to\":\"CTF-Face\""_s),
            line(1, u"\"down\""_s),
        };
        // Round one gives a state line for each server; round two gives Zed's join and the new
        // count 3/16; round three gives the map CTF-Face; round four gives ZR Duel down after it
        // fell silent at 2500 ms.
        QCOMPARE(lines, expected);
    }

    // The alerts after the changes of their round: Zed (a pattern, case ignored) once when he
    // comes, the arena once when it reaches three humans; Kai, who matches no pattern, never.
    void watchAlertsHumansAndFriends() {
        QList<gamesim::SimServer> servers;
        QList<gamesim::TimelineStep> timeline;
        QString error;
        QVERIFY2(gamesim::ParseScenario(kWatchScenario, &servers, &error,
                                        gamesim::TextEncoding::Cp1252, &timeline),
                 qPrintable(error));
        gamesim::GameServerSimulator simulator;
        simulator.SetLifetimeMs(20000);
        QVERIFY(simulator.StartOnFreePorts(servers));
        simulator.PlayTimeline(timeline);
        const Run run =
            RunQuery({u"--watch"_s, u"1"_s, u"--rounds"_s, u"4"_s, u"--timeout"_s, u"400"_s,
                      u"--alert-humans"_s, u"3"_s, u"--friend"_s, u"z?D"_s, u"--friend"_s, u"R*k"_s,
                      Target(simulator, 0), Target(simulator, 1)});
        QCOMPARE(run.exitCode, 0);
        QStringList alerts;
        static const QRegularExpression time(u"\"time\":\"[0-9T:Z-]+\","_s);
        // line is a copy, so remove() changes only the collected line.
        for (QString line : QString::fromUtf8(run.out).split(u'\n', Qt::SkipEmptyParts)) {
            if (line.contains(u"\"event\":\"humans\""_s) ||
                line.contains(u"\"event\":\"friend\""_s)) {
                alerts << line.remove(time);
            }
        }
        const QString arena = u"{\"server\":\""_s + Target(simulator, 0) + u"\",\"event\":"_s;
        // Rook is present from round one, so his alert comes first; in round two Zed's friend
        // alert comes before the humans alert that his join causes.
        QCOMPARE(
            alerts,
            QStringList({arena + u"\"friend\",\"player\":\"Rook\",\"name\":\"ZR Team Arena\"}"_s,
                         arena + u"\"friend\",\"player\":\"Zed\",\"name\":\"ZR Team Arena\"}"_s,
                         arena + u"\"humans\",\"humans\":3,\"name\":\"ZR Team Arena\"}"_s}));
    }

    // SIGTERM ends a watch without a round limit, with exit status 0.
    void watchEndsOnTerminationSignal() {
        gamesim::GameServerSimulator simulator;
        QVERIFY(simulator.StartOnFreePorts({Server("Alpha")}));
        QProcess watch;
        // Started directly with QProcess, because the test must send a signal while the watch
        // runs.
        watch.start(ProgramPath(), {u"--watch"_s, u"1"_s, Target(simulator, 0)});
        QVERIFY(watch.waitForStarted(5000));
        QTRY_VERIFY_WITH_TIMEOUT(watch.bytesAvailable() > 0, 10000);  // the first state line
        // terminate() sends SIGTERM on Unix; the watch has no round limit, so only the signal can
        // end it.
        watch.terminate();
        QTRY_VERIFY_WITH_TIMEOUT(watch.state() == QProcess::NotRunning, 10000);
        QCOMPARE(watch.exitStatus(), QProcess::NormalExit);
        QCOMPARE(watch.exitCode(), 0);
    }

    // Nobody left to read the lines: the watch ends at once, with exit status 0, also when
    // SIGPIPE is ignored (no signal ends it then) and no change is left to print, instead of
    // querying on for nobody.
    void watchEndsWhenItsReaderGoes() {
        gamesim::GameServerSimulator simulator;
        QVERIFY(simulator.StartOnFreePorts({Server("Alpha")}));
        // The shell ignores SIGPIPE and the program inherits that; $0 and $@ take the program path
        // and its arguments, and head exits after one line, closing the pipe.
        QProcess shell;
        // head ends after the first line; the watch's exit status goes to standard error.
        shell.start(
            u"sh"_s,
            {u"-c"_s, u"trap '' PIPE; { \"$0\" \"$@\"; echo \"exit $?\" >&2; } | head -n 1"_s,
             ProgramPath(), u"--watch"_s, u"30"_s, u"--rounds"_s, u"2"_s, Target(simulator, 0)});
        QVERIFY(shell.waitForStarted(5000));
        // Rounds are 30 s apart: only an end noticed at once comes within the wait.
        QTRY_VERIFY_WITH_TIMEOUT(shell.state() == QProcess::NotRunning, 15000);
        // One line reached head's output, and the echo shows that the watch exited with 0.
        QCOMPARE(shell.readAllStandardOutput().count('\n'), 1);
        QCOMPARE(shell.readAllStandardError(), QByteArray("exit 0\n"));
    }

    void watchUsageErrors_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("rounds without watch") << QStringList{u"--rounds"_s, u"2"_s};
        QTest::newRow("interval zero") << QStringList{u"--watch"_s, u"0"_s};
        // A listing option such as --sort is refused together with --watch.
        QTest::newRow("with a listing option")
            << QStringList{u"--watch"_s, u"5"_s, u"--sort"_s, u"ping"_s};
    }
    void watchUsageErrors() {
        QFETCH(QStringList, arguments);
        // A target is appended to each row, so that the options alone decide the outcome.
        const Run run = RunQuery(arguments << u"127.0.0.1:7777"_s);
        QCOMPARE(run.exitCode, 2);
    }
};

// A GUI-less main: the test process needs only an event loop for the simulators and QProcess.
QTEST_GUILESS_MAIN(TestVantorQuery)
#include "test_vantor_query.moc"
