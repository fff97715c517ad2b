// The master servers' protocol and the search over several masters: the validation answer,
// the greeting and list readers, and whole searches against simulated masters on 127.0.0.1,
// honest and misbehaving.

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <memory>

#include "monitor/find/master_client.h"
#include "monitor/find/master_protocol.h"
#include "tools/simulator/master_simulator.h"

using monitor::ListedServer;
using monitor::MasterListReader;
using namespace Qt::Literals::StringLiterals;

// Registers the behaviour enum with QMetaType so that it can be a QTest data column and be read
// back with QFETCH in misbehavingMasterBesideHonestOne.
Q_DECLARE_METATYPE(gamesim::MasterBehaviour)

namespace {

// Renders each server as "address:gamePort" text so that whole lists can be checked with one
// QCOMPARE against literals; order and any duplicates stay as they are in the input.
QList<QByteArray> Entries(const QList<ListedServer>& servers) {
    QList<QByteArray> entries;
    for (const ListedServer& server : servers) {
        entries.append(server.address + ':' + QByteArray::number(server.gamePort));
    }
    return entries;
}

// A simulated master listing `entries`, started on a free port.
std::unique_ptr<gamesim::MasterSimulator> StartMaster(const QList<QByteArray>& entries,
                                                      gamesim::MasterBehaviour behaviour) {
    auto master = std::make_unique<gamesim::MasterSimulator>();
    master->SetListedServers(entries);
    master->SetBehaviour(behaviour);
    // A lifetime of 60000 ms keeps the simulator running well past the longest search in these
    // tests.
    master->SetLifetimeMs(60000);
    QString error;
    // Port 0 lets the system pick a free port, which Port() reports afterwards; on failure the
    // error is logged and nullptr returned, which each caller catches with QVERIFY.
    if (!master->Start(0, &error)) {
        qWarning() << error;
        return nullptr;
    }
    return master;
}

monitor::MasterAddress Loopback(quint16 port) {
    // Every simulated master listens on the loopback address, so only the port tells two masters
    // apart.
    return {QStringLiteral("127.0.0.1"), port};
}

}  // namespace

// Each private slot is one QTest case; a slot with a matching _data slot runs once per newRow,
// with the columns fetched by name.
class TestMasterClient : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void validationMatchesPublishedPairs_data() {
        QTest::addColumn<QByteArray>("challenge");
        QTest::addColumn<QByteArray>("response");
        // Pairs for the game's key published with other implementations of the scheme.
        QTest::newRow("ABCDEF") << QByteArray("ABCDEF") << QByteArray("5OOIQ5Ha");
        QTest::newRow("DMCGWJ") << QByteArray("DMCGWJ") << QByteArray("J/tBHrv9");
        QTest::newRow("Ui4Lq8") << QByteArray("Ui4Lq8") << QByteArray("H68DUrhv");
    }
    void validationMatchesPublishedPairs() {
        QFETCH(QByteArray, challenge);
        QFETCH(QByteArray, response);
        // The monitor and the simulator are both checked against the same published answer, so a
        // mistake shared by the two would still show.
        QCOMPARE(monitor::MasterValidation(challenge, monitor::kMasterGameKey), response);
        // The simulator gets the key as a literal rather than kMasterGameKey, so a change to that
        // constant fails here instead of passing on both sides.
        QCOMPARE(gamesim::ExpectedValidation(challenge, "Z5Nfb0"), response);
    }

    // The simulator computes the scheme on its own, written the other way round; both must
    // agree on any challenge, of any length (groups of three filled with zeros).
    void validationAgreesWithIndependentComputation() {
        // The fixed seed 1999 gives the same 300 challenges on every run, so a failing challenge
        // can be reproduced.
        QRandomGenerator random(1999);
        for (int round = 0; round < 300; ++round) {
            QByteArray challenge;
            // Lengths cycle from 1 to 12: round 0 gives 1 and round 11 gives 12, so every
            // remainder of the length modulo 3 is covered many times.
            const int length = 1 + round % 12;
            for (int i = 0; i < length; ++i) {
                // 33 plus a value below 94 gives bytes 33 to 126, printable ASCII without the
                // space.
                challenge += char(33 + random.bounded(94));
            }
            const QByteArray ours = monitor::MasterValidation(challenge, monitor::kMasterGameKey);
            QCOMPARE(ours, gamesim::ExpectedValidation(challenge, "Z5Nfb0"));
            // Four characters per started group of three bytes: length 4 gives (4 + 2) / 3 * 4 =
            // 8, length 6 also 8, length 7 gives 12.
            QCOMPARE(ours.size(), (length + 2) / 3 * 4);
            QVERIFY(!ours.contains('='));
        }
        // An empty key yields an empty answer, not one of the length checked above.
        QVERIFY(monitor::MasterValidation("ABCDEF", "").isEmpty());
    }

    void challengeOfGreeting_data() {
        QTest::addColumn<QByteArray>("greeting");
        // An empty challenge column also stands for a broken greeting, where no challenge is
        // returned either.
        QTest::addColumn<QByteArray>("challenge");  // empty: none yet
        QTest::addColumn<bool>("isBroken");
        QTest::newRow("usual") << QByteArray("\\basic\\\\secure\\WOOKIE") << QByteArray("WOOKIE")
                               << false;
        QTest::newRow("closed by a backslash")
            << QByteArray("\\basic\\\\secure\\abc\\") << QByteArray("abc") << false;
        // A cut-off challenge gives no value and is not broken: the reader waits for the rest of
        // the greeting.
        QTest::newRow("still arriving")
            << QByteArray("\\basic\\\\secure\\WOO") << QByteArray() << false;
        QTest::newRow("no key yet") << QByteArray("\\basic\\") << QByteArray() << false;
        // A secure key whose value is empty is broken rather than still arriving.
        QTest::newRow("empty value") << QByteArray("\\basic\\\\secure\\\\") << QByteArray() << true;
        QTest::newRow("control byte")
            << QByteArray("\\basic\\\\secure\\WO\x01KIE") << QByteArray() << true;
        // A challenge of 65 bytes is refused as too long, even before a closing backslash.
        QTest::newRow("too long") << QByteArray("\\secure\\") + QByteArray(65, 'A') << QByteArray()
                                  << true;
        // 1100 bytes with no key at all count as broken, so a greeting that never names the
        // challenge cannot grow without bound.
        QTest::newRow("endless greeting") << QByteArray(1100, 'x') << QByteArray() << true;
    }
    void challengeOfGreeting() {
        QFETCH(QByteArray, greeting);
        QFETCH(QByteArray, challenge);
        QFETCH(bool, isBroken);
        bool broken = false;
        const std::optional<QByteArray> found = monitor::MasterChallenge(greeting, &broken);
        // value_or turns a missing challenge into an empty array, which matches the empty column.
        QCOMPARE(found.value_or(QByteArray()), challenge);
        QCOMPARE(broken, isBroken);
    }

    void listRequestAsMastersExpectIt() {
        // The whole request, with the answer placed after the validate key and the list request
        // following in the same bytes, is compared byte for byte.
        QCOMPARE(monitor::MasterListRequest("5OOIQ5Ha"),
                 QByteArray("\\gamename\\ut\\location\\0\\validate\\5OOIQ5Ha\\final\\"
                            "\\list\\\\gamename\\ut\\final\\"));
    }

    void listedServer_data() {
        QTest::addColumn<QByteArray>("text");
        // When the address column is empty the entry must be refused, and gamePort is not checked.
        QTest::addColumn<QByteArray>("address");  // empty: refused
        QTest::addColumn<int>("gamePort");
        // The listed port is the query port; the stored game port is one lower, so 7778 becomes
        // 7777.
        QTest::newRow("query port to game port")
            << QByteArray("81.4.120.7:7778") << QByteArray("81.4.120.7") << 7777;
        QTest::newRow("highest port")
            << QByteArray("1.2.3.4:65535") << QByteArray("1.2.3.4") << 65534;
        // Port 1 would give game port 0, so the entry is refused.
        QTest::newRow("port 1 names no game port") << QByteArray("1.2.3.4:1") << QByteArray() << 0;
        QTest::newRow("port past range") << QByteArray("1.2.3.4:65536") << QByteArray() << 0;
        QTest::newRow("no port") << QByteArray("1.2.3.4") << QByteArray() << 0;
        QTest::newRow("empty port") << QByteArray("1.2.3.4:") << QByteArray() << 0;
        QTest::newRow("signed port") << QByteArray("1.2.3.4:+7778") << QByteArray() << 0;
        QTest::newRow("octet past 255") << QByteArray("1.2.3.256:7778") << QByteArray() << 0;
        QTest::newRow("leading zero") << QByteArray("1.2.03.4:7778") << QByteArray() << 0;
        QTest::newRow("three parts") << QByteArray("1.2.3:7778") << QByteArray() << 0;
        QTest::newRow("five parts") << QByteArray("1.2.3.4.5:7778") << QByteArray() << 0;
        QTest::newRow("empty part") << QByteArray("1..3.4:7778") << QByteArray() << 0;
        QTest::newRow("host name") << QByteArray("example.com:7778") << QByteArray() << 0;
        // Addresses whose first octet is 0, multicast addresses and the broadcast address are
        // refused even though they are well formed.
        QTest::newRow("this network") << QByteArray("0.1.2.3:7778") << QByteArray() << 0;
        QTest::newRow("multicast") << QByteArray("224.0.0.1:7778") << QByteArray() << 0;
        QTest::newRow("broadcast") << QByteArray("255.255.255.255:7778") << QByteArray() << 0;
        QTest::newRow("two colons") << QByteArray("1.2.3.4:77:78") << QByteArray() << 0;
    }
    void listedServer() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, address);
        QFETCH(int, gamePort);
        const std::optional<ListedServer> server = monitor::ParseListedServer(text);
        // A result must exist exactly when a non-empty address is expected.
        QCOMPARE(server.has_value(), !address.isEmpty());
        if (server) {
            QCOMPARE(server->address, address);
            QCOMPARE(server->gamePort, gamePort);
        }
    }

    // However the stream is cut into reads, the same list comes out.
    void listReadInAnyPieces() {
        // The stream holds a bad ip value, an unknown key with its value, a repeated server, and
        // one more entry after final that must not be read.
        const QByteArray stream =
            "\\ip\\1.2.3.4:7778\\ip\\bogus\\ip\\5.6.7.8:9001\\hostname\\x\\ip\\1.2.3.4:7778"
            "\\ip\\9.9.9.9:7778\\final\\\\ip\\7.7.7.7:7778\\";
        // Cut sizes run from 1 byte up to the whole stream in one Feed, so every way of splitting
        // a key, a value or a backslash across reads is tried.
        for (int cut = 1; cut <= stream.size(); ++cut) {
            MasterListReader reader;
            for (qsizetype at = 0; at < stream.size(); at += cut) {
                // std::min shortens the last piece to the bytes that remain.
                reader.Feed(QByteArrayView(stream).sliced(
                    at, std::min<qsizetype>(cut, stream.size() - at)));
            }
            QCOMPARE(reader.CurrentState(), MasterListReader::State::Final);
            QCOMPARE(Entries(reader.Servers()),
                     QList<QByteArray>({"1.2.3.4:7777", "5.6.7.8:9000", "9.9.9.9:7777"}));
            // The repeated server is not counted as malformed; only the two bad entries are.
            QCOMPARE(reader.MalformedCount(), 2);  // "bogus" and the unknown key
        }
    }

    void listBounds() {
        {
            MasterListReader reader;
            QByteArray stream;
            // The <= makes one entry more than the limit; i >> 8 and i & 255 keep every address
            // distinct, e.g. i = 300 gives 10.1.0.44.
            for (int i = 0; i <= monitor::kMaxListedServers; ++i) {
                stream += "\\ip\\10." + QByteArray::number(i >> 8) + ".0." +
                          QByteArray::number(i & 255) + ":7778";
            }
            stream += "\\final\\";
            // The state is TooMany even though final follows, and exactly kMaxListedServers
            // servers are kept.
            QCOMPARE(reader.Feed(stream), MasterListReader::State::TooMany);
            QCOMPARE(reader.Servers().size(), monitor::kMaxListedServers);
        }
        {
            MasterListReader reader;
            // 256 KiB without a backslash after an opening one forms a value that never ends.
            const QByteArray noBackslash(256 * 1024, 'x');
            MasterListReader::State state = reader.Feed("\\");
            // Feeding stops as soon as the state leaves Reading, after at most five chunks.
            for (int i = 0; i < 5 && state == MasterListReader::State::Reading; ++i) {
                state = reader.Feed(noBackslash);
            }
            QCOMPARE(state, MasterListReader::State::TooLarge);
            // BytesRead stops exactly at kMaxListBytes, so bytes beyond the limit are not counted.
            QCOMPARE(reader.BytesRead(), monitor::kMaxListBytes);
        }
        {
            MasterListReader reader;
            // An error key makes the reader Refused, and the byte 0x07 in its text comes back as
            // '?'.
            QCOMPARE(reader.Feed("\\error\\Validation\x07 failed\\final\\"),
                     MasterListReader::State::Refused);
            QCOMPARE(reader.ErrorText(), QByteArray("Validation? failed"));
        }
    }

    void masterAddresses() {
        QStringList rejected;
        // Commas and spaces both separate entries, and a missing port becomes 28900; the repeated
        // first master is dropped without appearing among the rejected, while port 0, port 70000,
        // an empty port, an underscore in the host and the short form 127.1 are rejected, but port
        // 1 is accepted.
        const QList<monitor::MasterAddress> masters = monitor::ParseMasterList(
            u"master.example.org:28900, other-master.example.net  10.0.0.1:1,"
            u" bad_host:28900 x.org:0 y.org:70000 master.example.org:28900 z.org: 127.1:28900"_s,
            &rejected);
        QCOMPARE(masters.size(), 3);
        QCOMPARE(masters[0].Text(), u"master.example.org:28900"_s);
        QCOMPARE(masters[1].Text(), u"other-master.example.net:28900"_s);
        QCOMPARE(masters[2].Text(), u"10.0.0.1:1"_s);
        QCOMPARE(rejected, QStringList({u"bad_host:28900"_s, u"x.org:0"_s, u"y.org:70000"_s,
                                        u"z.org:"_s, u"127.1:28900"_s}));
    }

    // Two honest masters with overlapping lists: one merged list, each server once, in master
    // order, and a line per master.
    void twoMastersMerged() {
        // The first master also lists a garbage entry, and both masters list 127.0.0.2.
        auto first = StartMaster({"127.0.0.1:7778", "127.0.0.2:7778", "garbage"},
                                 gamesim::MasterBehaviour::Honest);
        auto second =
            StartMaster({"127.0.0.2:7778", "127.0.0.3:8001"}, gamesim::MasterBehaviour::Honest);
        QVERIFY(first && second);
        const monitor::MasterSearchResult result =
            monitor::SearchMasters({Loopback(first->Port()), Loopback(second->Port())});
        // The shared server appears once, at the place the first master gave it.
        QCOMPARE(Entries(result.servers),
                 QList<QByteArray>({"127.0.0.1:7777", "127.0.0.2:7777", "127.0.0.3:8000"}));
        QCOMPARE(result.outcomes.size(), 2);
        // The first master reports its two good servers and its one skipped entry.
        QCOMPARE(result.outcomes[0].Line(),
                 u"127.0.0.1:%1: 2 servers, 1 malformed entries skipped"_s.arg(first->Port()));
        // The second master still reports 2 servers although one was already listed, so each line
        // counts that master's own list before merging.
        QCOMPARE(result.outcomes[1].Line(), u"127.0.0.1:%1: 2 servers"_s.arg(second->Port()));
        // No refused validations shows that the simulator accepted the monitor's answer.
        QCOMPARE(first->RefusedValidations(), 0);
    }

    // The simulator checks the answer: a wrong one gets "\error\" and the connection closes.
    void simulatorRefusesWrongValidation() {
        auto master = StartMaster({"127.0.0.1:7778"}, gamesim::MasterBehaviour::Honest);
        QVERIFY(master);
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, master->Port());
        QVERIFY(socket.waitForConnected(5000));
        // The greeting is awaited before anything is written, as a master sends it first.
        QTRY_VERIFY_WITH_TIMEOUT(socket.bytesAvailable() > 0, 5000);
        QVERIFY(socket.readAll().startsWith("\\basic\\\\secure\\"));
        // Eight characters, the length of a real answer, but not computed from the challenge just
        // received.
        socket.write(monitor::MasterListRequest("AAAAAAAA"));
        QByteArray reply;
        // The comma expression appends whatever has arrived on each poll while waiting for the
        // close, so bytes read before the disconnect are not lost; the read after it takes any
        // remainder.
        QTRY_VERIFY_WITH_TIMEOUT(
            (reply += socket.readAll(), socket.state() == QAbstractSocket::UnconnectedState), 5000);
        reply += socket.readAll();
        QCOMPARE(reply, QByteArray("\\error\\Validation failed\\final\\"));
        // The refusal is counted by the simulator.
        QCOMPARE(master->RefusedValidations(), 1);
    }

    // Each misbehaving master ends within the limits with a line saying why; the honest one
    // beside it still gives its servers.
    void misbehavingMasterBesideHonestOne_data() {
        QTest::addColumn<gamesim::MasterBehaviour>("behaviour");
        // The expected reason text and the number of servers the misbehaving master is still
        // credited with.
        QTest::addColumn<QString>("reason");
        QTest::addColumn<int>("keptServers");
        QTest::newRow("slow drip")
            << gamesim::MasterBehaviour::SlowDrip << u"no complete list within 1.5 s"_s << 0;
        QTest::newRow("no final") << gamesim::MasterBehaviour::NoFinal
                                  << u"no complete list within 1.5 s"_s << 0;
        QTest::newRow("garbage") << gamesim::MasterBehaviour::Garbage
                                 << u"the connection closed before the end of the list"_s << 0;
        // Oversize is credited with the first 10000 servers and not read further.
        QTest::newRow("oversize") << gamesim::MasterBehaviour::Oversize
                                  << u"it listed more than 10000 entries; the rest was not read"_s
                                  << 10000;
        QTest::newRow("refusal") << gamesim::MasterBehaviour::Refuse
                                 << u"it refused the request: Validation failed"_s << 0;
    }
    void misbehavingMasterBesideHonestOne() {
        QFETCH(gamesim::MasterBehaviour, behaviour);
        QFETCH(QString, reason);
        QFETCH(int, keptServers);
        auto honest = StartMaster({"127.0.0.1:7778"}, gamesim::MasterBehaviour::Honest);
        auto odd = StartMaster({"127.0.0.9:7778"}, behaviour);
        QVERIFY(honest && odd);
        // The limits are shortened so that the timeout rows end quickly; the 1500 ms total is the
        // "1.5 s" in their reasons.
        monitor::MasterLimits limits;
        limits.connectTimeoutMs = 1000;
        limits.totalTimeMs = 1500;
        QElapsedTimer clock;
        clock.start();
        const monitor::MasterSearchResult result =
            monitor::SearchMasters({Loopback(odd->Port()), Loopback(honest->Port())}, limits);
        // A wall-clock bound of 5 s against a 1.5 s total checks that the limits really end the
        // search.
        QVERIFY2(clock.elapsed() < 5000, "the search outlived its limits");
        QCOMPARE(result.outcomes.size(), 2);
        const monitor::MasterOutcome& bad = result.outcomes[0];
        QVERIFY(!bad.isComplete);
        QCOMPARE(bad.reason, reason);
        QCOMPARE(bad.serverCount, keptServers);
        QVERIFY(bad.Line().startsWith(u"127.0.0.1:%1: failed: "_s.arg(odd->Port())));
        QVERIFY(result.outcomes[1].isComplete);
        // contains rather than equality, since a misbehaving master may still have added servers
        // of its own.
        QVERIFY(Entries(result.servers).contains("127.0.0.1:7777"));
    }

    void unreachableMaster() {
        // A port nobody listens on: the connection is refused at once.
        QTcpServer probe;
        // Binding port 0 and closing at once leaves a port just known to be free, with no listener
        // behind it.
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const quint16 closedPort = probe.serverPort();
        probe.close();
        auto honest = StartMaster({"127.0.0.1:7778"}, gamesim::MasterBehaviour::Honest);
        QVERIFY(honest);
        const monitor::MasterSearchResult result =
            monitor::SearchMasters({Loopback(closedPort), Loopback(honest->Port())});
        // The system's error text follows the fixed prefix, so only the prefix is compared.
        QVERIFY(result.outcomes[0].reason.startsWith(u"could not connect: "_s));
        // The honest master's server still comes through after the failed connection.
        QCOMPARE(Entries(result.servers), QList<QByteArray>({"127.0.0.1:7777"}));
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, whose event loop the sockets and
// simulators need; the .moc include supplies the meta-object code for the Q_OBJECT class declared
// in this .cpp.
QTEST_GUILESS_MAIN(TestMasterClient)
#include "test_master_client.moc"
