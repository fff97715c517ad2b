// vantor-query's options for scripts against simulated servers: server files and standard input,
// raw lines, sort keys, filters, retries on a lossy link, the favourites and the local network.

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

#include "tests/support/program_run.h"
#include "tools/simulator/beacon_simulator.h"
#include "tools/simulator/game_server_simulator.h"

namespace {

using Run = testsupport::ProgramRun;

Run RunQuery(const QStringList& arguments) {
    return testsupport::RunBuiltProgram(QStringLiteral("monitor/vantor-query"), arguments, 30000);
}

Run RunQueryWithInput(const QStringList& arguments, const QList<QByteArray>& parts,
                      int pauseMs = 0) {
    return testsupport::RunBuiltProgramWithInput(QStringLiteral("monitor/vantor-query"), arguments,
                                                 parts, pauseMs, 30000);
}

// A control character on standard error would reach the terminal as a command.
bool HoldsControl(const QByteArray& text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto code = static_cast<unsigned char>(c);
        return (code < 0x20 && code != '\n') || code == 0x7F;
    });
}

gamesim::SimServer Server(const QByteArray& name, const QByteArray& map, const QByteArray& type,
                          int players, int maxPlayers, int delayMs) {
    gamesim::SimServer server;
    server.hostName = name;
    server.map = map;
    server.gameType = type;
    server.maxPlayers = maxPlayers;
    server.replyDelayMs = delayMs;
    for (int i = 0; i < players; ++i) {
        server.players.append({"P" + QByteArray::number(i), "0", 40, "0", "Male Commando"});
    }
    return server;
}

QString Target(const gamesim::GameServerSimulator& simulator, int index) {
    return QStringLiteral("127.0.0.1:%1").arg(simulator.GamePort(index));
}

// The first raw field after address and port of each server line.
QStringList Names(const QByteArray& out) {
    QStringList names;
    for (const QByteArray& line : out.split('\n')) {
        if (!line.isEmpty()) {
            names << QString::fromUtf8(line.split(';').value(2));
        }
    }
    return names;
}

}  // namespace

class TestVantorQueryOptions : public QObject {
    Q_OBJECT

    gamesim::GameServerSimulator m_simulator;
    QStringList m_targets;

private Q_SLOTS:
    // Four servers differing in every sort key, ping by reply delay; one silent.
    void initTestCase() {
        QVERIFY(m_simulator.StartOnFreePorts({
            Server("bravo", "DM-Zeto", "ZRDMGame", 2, 8, 60),
            Server("Alpha", "CTF-Face", "ZRCTFGame", 8, 8, 0),
            Server("charlie", "DM-Agony", "DeathMatchPlus", 0, 16, 150),
            Server("Delta", "DM-Barricade", "ZRDMGame", 5, 10, 250),
        }));
        for (int i = 0; i < m_simulator.ServerCount(); ++i) {
            m_targets << Target(m_simulator, i);
        }
    }

    void sortKeys_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("names");
        const QStringList byPing{"Alpha", "bravo", "charlie", "Delta"};
        QTest::newRow("ping") << "ping" << byPing;
        QTest::newRow("-ping") << "-ping" << QStringList{"Delta", "charlie", "bravo", "Alpha"};
        QTest::newRow("name") << "name" << QStringList{"Alpha", "bravo", "charlie", "Delta"};
        QTest::newRow("-name") << "-name" << QStringList{"Delta", "charlie", "bravo", "Alpha"};
        QTest::newRow("players") << "players" << QStringList{"charlie", "bravo", "Delta", "Alpha"};
        QTest::newRow("-players") << "-players"
                                  << QStringList{"Alpha", "Delta", "bravo", "charlie"};
        QTest::newRow("map") << "map" << QStringList{"Alpha", "charlie", "Delta", "bravo"};
        QTest::newRow("-map") << "-map" << QStringList{"bravo", "Delta", "charlie", "Alpha"};
        QTest::newRow("gametype then -name")
            << "gametype,-name" << QStringList{"charlie", "Alpha", "Delta", "bravo"};
        QTest::newRow("-gametype then ping")
            << "-gametype,ping" << QStringList{"bravo", "Delta", "Alpha", "charlie"};
        QTest::newRow("no keys: input order")
            << "" << QStringList{"bravo", "Alpha", "charlie", "Delta"};
    }
    void sortKeys() {
        QFETCH(QString, keys);
        QFETCH(QStringList, names);
        QStringList arguments{"--raw", ";", "--timeout", "3000"};
        if (!keys.isEmpty()) {
            arguments << "--sort" << keys;
        }
        const Run run = RunQuery(arguments + m_targets);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(Names(run.out), names);
    }

    void filters_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("not empty")
            << QStringList{"--not-empty"} << QStringList{"bravo", "Alpha", "Delta"};
        QTest::newRow("not full") << QStringList{"--not-full"}
                                  << QStringList{"bravo", "charlie", "Delta"};
        QTest::newRow("mod servers with players")
            << QStringList{"--not-empty", "--not-full", "--gametype", "ZR"}
            << QStringList{"bravo", "Delta"};
        QTest::newRow("up") << QStringList{"--up", "127.0.0.1:80"}
                            << QStringList{"bravo", "Alpha", "charlie", "Delta"};
    }
    void filters() {
        QFETCH(QStringList, options);
        QFETCH(QStringList, names);
        const Run run =
            RunQuery(QStringList{"--raw", ";", "--timeout", "3000"} + options + m_targets);
        QCOMPARE(Names(run.out), names);
    }

    // The delimiter or a line break inside a text never splits a field or a line.
    void rawLinesKeepTheirShape() {
        gamesim::SimServer odd = Server("A;B\nD", "DM-Deck16][", "ZRDMGame", 1, 8, 0);
        odd.players[0].name = "x;y";
        gamesim::GameServerSimulator simulator;
        QVERIFY(simulator.StartOnFreePorts({odd}));
        const Run run =
            RunQuery({"--raw", ";", "--players", "--timeout", "3000", Target(simulator, 0)});
        QCOMPARE(run.exitCode, 0);
        const QList<QByteArray> lines = run.out.split('\n');
        QCOMPARE(lines.size(), 4);  // server, player, the empty line ending it, and the end
        const QList<QByteArray> fields = lines[0].split(';');
        QCOMPARE(fields.size(), 14);  // answered, then humans, bots, spectators, places, time
        QCOMPARE(fields[0], QByteArray("127.0.0.1"));
        QCOMPARE(fields[1], QByteArray::number(simulator.GamePort(0)));
        QCOMPARE(fields[3], QByteArray("DM-Deck16]["));
        QCOMPARE(fields[4], QByteArray("ZRDMGame"));
        QCOMPARE(fields[5], QByteArray("1"));
        QCOMPARE(fields[6], QByteArray("8"));
        QVERIFY(fields[7].toInt() >= 0 && fields[7] != "9999");
        QCOMPARE(fields[8], QByteArray("yes"));
        QCOMPARE(lines[1].split(';').value(0), QByteArray("x\\x3by"));
        QCOMPARE(lines[1].split(';').size(), 6);
        QVERIFY(lines[2].isEmpty());
        // the server name is cut at its first control character, as the monitor shows it
        QCOMPARE(fields[2], QByteArray("A\\x3bB"));
    }

    void serverFile() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath("servers.txt");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("# my servers\n\n  %1  \nunreal://127.0.0.1:%2/DM-Zeto?Name=x\n"
                                  "not a server\nlocalhost:%3\n127.0.0.1:99999\n")
                       .arg(m_targets[0])
                       .arg(m_simulator.GamePort(1))
                       .arg(m_simulator.GamePort(3))
                       .toUtf8());
        file.close();
        const Run run = RunQuery({"--raw", ";", "--timeout", "3000", "--file", path});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(Names(run.out), (QStringList{"bravo", "Alpha", "Delta"}));
        QVERIFY2(run.err.contains("servers.txt:5: skipped: "), run.err.constData());
        QVERIFY(run.err.contains("servers.txt:7: skipped: port 99999"));
        QCOMPARE(run.err.count('\n'), 2);

        const Run missing = RunQuery({"--file", folder.filePath("none.txt")});
        QCOMPARE(missing.exitCode, 2);
    }

    // Standard input is read to its end as a file is, however the pipe delivers it: in parts
    // with a pause, or more than a pipe holds at once with a line across the 64 KiB mark. More
    // than 1 MiB is a usage error.
    void serverFileFromStandardInput_data() {
        QTest::addColumn<QList<QByteArray>>("parts");
        QTest::addColumn<int>("pauseMs");
        const QByteArray first = m_targets[0].toUtf8() + '\n';
        const QByteArray second = m_targets[1].toUtf8() + '\n';
        const QByteArray third = m_targets[3].toUtf8() + '\n';
        QTest::newRow("two parts with a pause") << QList<QByteArray>{first, second + third} << 500;
        QByteArray large = first;
        const QByteArray comment = "# " + QByteArray(77, '-') + '\n';
        while (large.size() + comment.size() < 64 * 1024 - 5) {
            large += comment;
        }
        large += second;  // across the 64 KiB mark
        while (large.size() < 70 * 1024) {
            large += comment;
        }
        large += third;
        QTest::newRow("70 KiB at once") << QList<QByteArray>{large} << 0;
    }
    void serverFileFromStandardInput() {
        QFETCH(QList<QByteArray>, parts);
        QFETCH(int, pauseMs);
        const Run run =
            RunQueryWithInput({"--raw", ";", "--timeout", "3000", "--file", "-"}, parts, pauseMs);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(Names(run.out), (QStringList{"bravo", "Alpha", "Delta"}));
        QVERIFY2(run.err.isEmpty(), run.err.constData());
    }

    void serverFileFromStandardInputTooLarge() {
        const QByteArray line = m_targets[0].toUtf8() + '\n';
        QByteArray twoMiB;
        while (twoMiB.size() < 2 * 1024 * 1024) {
            twoMiB += line;
        }
        const Run run = RunQueryWithInput({"--raw", ";", "--file", "-"}, {twoMiB});
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.out.isEmpty());
        QCOMPARE(run.err,
                 QByteArray("vantor-query: standard input holds more than 1 MiB of servers\n"));
    }

    // A bad line's text is echoed with its control characters written \xNN, from a file and from
    // an argument alike.
    void hostileTextQuotedInMessages() {
        QTemporaryDir folder;
        const QString path = folder.filePath("servers.txt");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(
            "127.0.0.1:77\x1b[2J\x07\x7f\n\x1b]0;owned\x07\x08host:7777\n\xc2\x9b"
            "31m:7777\n");
        file.close();
        const Run run = RunQuery({"--file", path});
        QCOMPARE(run.exitCode, 0);  // nothing left to query
        QCOMPARE(run.err.count('\n'), 3);
        QVERIFY2(!HoldsControl(run.err) && !run.err.contains("\xc2\x9b"),
                 run.err.toHex().constData());
        QVERIFY2(
            run.err.contains("\\x1b[2J\\x07\\x7f") && run.err.contains("\\x1b]0;owned\\x07\\x08"),
            run.err.constData());

        const Run argument = RunQuery({"ut\x1b[31m.example:7777"});
        QCOMPARE(argument.exitCode, 2);
        QVERIFY2(!HoldsControl(argument.err) && argument.err.contains("ut\\x1b[31m"),
                 argument.err.constData());
    }

    // At most 1000 servers at a time, and the message names the limit.
    void thousandServersAtMost() {
        QTemporaryDir folder;
        const QString path = folder.filePath("servers.txt");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        for (int i = 0; i < 1000; ++i) {
            file.write("127.0.0." + QByteArray::number(i % 250 + 1) + ':' +
                       QByteArray::number(2000 + i) + '\n');
        }
        file.close();
        const Run run = RunQuery({"--file", path, "127.0.0.1:7777"});
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.out.isEmpty());
        QCOMPARE(
            run.err,
            QByteArray("vantor-query: 1001 servers given; at most 1000 are queried at a time\n"));
    }

    // A server that drops its first requests answers once a request is sent again; one that
    // drops everything is given up after the step's time-out.
    void retry() {
        gamesim::SimServer lossy = Server("Lossy", "DM-Zeto", "ZRDMGame", 1, 8, 0);
        lossy.dropsFirstRequests = 2;
        gamesim::SimServer lost = lossy;
        lost.dropsFirstRequests = 1000;
        gamesim::GameServerSimulator simulator;
        QVERIFY(simulator.StartOnFreePorts({lossy, lost}));
        const Run once = RunQuery({"--raw", ";", "--timeout", "600", Target(simulator, 0)});
        QCOMPARE(once.exitCode, 1);
        QVERIFY(once.out.endsWith(";no;;;;;\n"));
        simulator.Stop();
        QVERIFY(simulator.StartOnFreePorts({lossy, lost}));
        const Run retried = RunQuery({"--raw", ";", "--timeout", "1500", "--retry", "3",
                                      Target(simulator, 0), Target(simulator, 1)});
        QCOMPARE(retried.exitCode, 1);
        const QList<QByteArray> lines = retried.out.split('\n');
        QVERIFY2(lines[0].startsWith("127.0.0.1;") && lines[0].contains(";yes;"),
                 retried.out.constData());
        QCOMPARE(lines[0].split(';').value(2), QByteArray("Lossy"));
        QVERIFY(lines[1].endsWith(";no;;;;;"));
        QCOMPARE(simulator.Requests(1).size(), 4);  // the echo request and its three retries
    }

    // The game's favourites of a game folder (the Windows build's ini in System): the mod
    // servers among them listed, a name that does not resolve told; the file stays as it was.
    void favourites() {
        QTemporaryDir folder;
        const QByteArray ini =
            "[UBrowser.UBrowserFavoritesFact]\r\nFavoriteCount=4\r\n"
            "Favorites[0]=First\\127.0.0.1\\" +
            QByteArray::number(m_simulator.QueryPort(0)) +
            "\\True\r\n"
            "Favorites[1]=Second\\localhost\\" +
            QByteArray::number(m_simulator.QueryPort(2)) +
            "\\False\r\n"
            "Favorites[2]=Gone\\nowhere.invalid\\7778\\False\r\n"
            "Favorites[3]=broken\r\n";
        QFile file(folder.filePath(QStringLiteral("UnrealTournament.ini")));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(ini) == ini.size());
        file.close();
        const Run run = RunQuery({"--favourites", "--system-folder", folder.path(), "--raw", ";"});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(Names(run.out), QStringList({"bravo", "charlie"}));
        QVERIFY2(run.err.contains("3 favourites from ") &&
                     run.err.contains("1 malformed favourite skipped") &&
                     run.err.contains("nowhere.invalid not found"),
                 run.err.constData());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), ini);
    }

    // No favourites file that could be read is no empty list: the reason is told and the exit
    // status says the favourites are not known.
    void favouritesUnreadable_data() {
        QTest::addColumn<QByteArray>("gameIni");  // empty: none
        QTest::addColumn<QByteArray>("told");
        QTest::newRow("no game ini") << QByteArray() << QByteArray("No game ini with favourites");
        QByteArray bigEndian("\xFE\xFF", 2);
        for (const char c : QByteArray("[UBrowser.UBrowserFavoritesFact]\r\nFavoriteCount=0\r\n")) {
            bigEndian += '\0';
            bigEndian += c;
        }
        QTest::newRow("UTF-16BE") << bigEndian << QByteArray("UTF-16BE");
    }
    void favouritesUnreadable() {
        QFETCH(QByteArray, gameIni);
        QFETCH(QByteArray, told);
        QTemporaryDir folder;
        if (!gameIni.isEmpty()) {
            QFile file(folder.filePath(QStringLiteral("UnrealTournament.ini")));
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(gameIni) == gameIni.size());
        }
        const Run run = RunQuery({"--favourites", "--system-folder", folder.path()});
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.out.isEmpty());
        QVERIFY2(run.err.contains(told), run.err.constData());
    }

    // The local network through a beacon on loopback at a port of its own, given with
    // --lan-port: the servers it announces are queried. Whatever answers at the game's beacon
    // port 8777 (here another beacon, when the port is free; on a player's machine a real
    // server) is not asked and changes nothing.
    void localNetwork() {
        gamesim::BeaconSimulator beacon;
        beacon.AnnounceQueryPorts({m_simulator.QueryPort(1), m_simulator.QueryPort(3)});
        QVERIFY(beacon.Start(0));
        gamesim::BeaconSimulator foreign;
        foreign.AnnounceQueryPorts({m_simulator.QueryPort(0)});
        static_cast<void>(foreign.Start(8777));  // busy: someone else's beacon is there
        const Run run = RunQuery({"--lan", "--lan-target", "127.0.0.1", "--lan-port",
                                  QString::number(beacon.Port()), "--raw", ";"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(Names(run.out), QStringList({"Alpha", "Delta"}));
        QCOMPARE(beacon.QueryCount(), 1);
        QCOMPARE(foreign.QueryCount(), 0);
        QVERIFY2(run.err.contains("2 servers answered on the local network (asked 127.0.0.1)"),
                 run.err.constData());
    }

    void usageErrors_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("bad sort key") << QStringList{"--sort", "ping,size", "127.0.0.1:7777"};
        QTest::newRow("delimiter with a letter") << QStringList{"--raw", "x", "127.0.0.1:7777"};
        QTest::newRow("delimiter with a backslash") << QStringList{"--raw", "\\", "127.0.0.1:7777"};
        QTest::newRow("players without raw") << QStringList{"--players", "127.0.0.1:7777"};
        QTest::newRow("json and raw") << QStringList{"--json", "--raw", ",", "127.0.0.1:7777"};
        QTest::newRow("retry out of range") << QStringList{"--retry", "11", "127.0.0.1:7777"};
        QTest::newRow("link without port") << QStringList{"unreal://127.0.0.1/DM-Zeto"};
        QTest::newRow("port out of range") << QStringList{"127.0.0.1:70000"};
        QTest::newRow("favourites with a server") << QStringList{"--favourites", "127.0.0.1:7777"};
        QTest::newRow("lan with master") << QStringList{"--lan", "--master"};
        QTest::newRow("favourites and lan") << QStringList{"--favourites", "--lan"};
        QTest::newRow("lan target without lan") << QStringList{"--lan-target", "127.0.0.1"};
        QTest::newRow("lan target not dotted") << QStringList{"--lan", "--lan-target", "localhost"};
        QTest::newRow("lan port not a port") << QStringList{"--lan", "--lan-port", "87770"};
    }
    void usageErrors() {
        QFETCH(QStringList, arguments);
        const Run run = RunQuery(arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.out.isEmpty());
        QVERIFY2(run.err.startsWith("vantor-query: ") && run.err.count('\n') == 1,
                 run.err.constData());
    }

    void version() {
        const Run run = RunQuery({"--version"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.startsWith("vantor-query "));
    }
};

QTEST_GUILESS_MAIN(TestVantorQueryOptions)
#include "test_vantor_query_options.moc"
