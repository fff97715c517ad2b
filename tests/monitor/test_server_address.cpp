// Servers as people write and paste them: addresses, host names and game links, and the
// reasons given for what is none of them; typed, pasted and stored forms of one server agree.

#include <QTest>

#include "monitor/settings/server_address.h"

using namespace monitor;

class TestServerAddress : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row of this table becomes one run of parses(), and QFETCH reads the row's values by
    // column name; a row whose expected host is empty is a refusal, and the port and isDotted
    // columns are then ignored.
    void parses_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("host");  // empty: rejected
        QTest::addColumn<int>("port");
        // True only for numeric dotted addresses; a host name such as play.example.org gives false
        // even when it has dots.
        QTest::addColumn<bool>("isDotted");
        QTest::addColumn<QString>("reasonPart");

        QTest::newRow("link") << "unreal://1.2.3.4:7777"
                              << "1.2.3.4" << 7777 << true << "";
        QTest::newRow("link with path and options")
            << "unreal://1.2.3.4:7777/DM-Deck16?Name=Rook?Team=1"
            << "1.2.3.4" << 7777 << true << "";
        QTest::newRow("link with options only") << "unreal://1.2.3.4:7777?password=x"
                                                << "1.2.3.4" << 7777 << true << "";
        // The scheme is matched in any case, the host comes back lowercased, and a slash after the
        // port with nothing behind it is accepted.
        QTest::newRow("link scheme in capitals") << "UNREAL://Play.Example.org:7777/"
                                                 << "play.example.org" << 7777 << false << "";
        // Blanks around the text are trimmed before parsing, so pasted text with spaces still
        // gives a bare host.
        QTest::newRow("address and port") << "  10.0.0.1:7777 "
                                          << "10.0.0.1" << 7777 << true << "";
        QTest::newRow("host and port") << "play.example.org:7778"
                                       << "play.example.org" << 7778 << false << "";
        QTest::newRow("single-label host") << "localhost:7777"
                                           << "localhost" << 7777 << false << "";
        // A refused row names only a fragment of the reason, matched with contains, so the wording
        // around it can change without breaking the test.
        QTest::newRow("missing port") << "1.2.3.4"
                                      << "" << 0 << false << "no port";
        QTest::newRow("missing port in link") << "unreal://1.2.3.4/DM-Deck16"
                                              << "" << 0 << false << "no port";
        QTest::newRow("empty port") << "1.2.3.4:"
                                    << "" << 0 << false << "no port";
        // Port 0 and port 65536 are read as numbers but fall outside 1 to 65535, so their reason
        // differs from the one for text that is not a number.
        QTest::newRow("port zero") << "1.2.3.4:0"
                                   << "" << 0 << false << "outside 1 to 65535";
        QTest::newRow("port above 65535") << "unreal://1.2.3.4:65536"
                                          << "" << 0 << false << "outside 1 to 65535";
        QTest::newRow("port not a number") << "1.2.3.4:77x7"
                                           << "" << 0 << false << "not a port number";
        // A minus sign makes "-7" count as not a port number rather than as out of range.
        QTest::newRow("negative port") << "1.2.3.4:-7"
                                       << "" << 0 << false << "not a port number";
        QTest::newRow("no host") << ":7777"
                                 << "" << 0 << false << "no address";
        QTest::newRow("other scheme") << "http://1.2.3.4:7777"
                                      << "" << 0 << false << "not an unreal:// link";
        // A dotted form with a part above 255 is not taken as a host name either; it gets the same
        // reason as the garbage and IPv6 rows.
        QTest::newRow("dotted number out of range") << "1.2.3.256:7777"
                                                    << "" << 0 << false << "neither";
        QTest::newRow("garbage") << "!!##:7777"
                                 << "" << 0 << false << "neither";
        // IPv6 text is not split at its last colon into a host and a port; it is refused outright.
        QTest::newRow("ipv6") << "::1:7777"
                              << "" << 0 << false << "neither";
        QTest::newRow("nothing") << "   "
                                 << "" << 0 << false << "no server";
        // 2000 letters before the port hit the length limit, and the reason names that limit.
        QTest::newRow("overlong") << QString(2000, u'a') + u":7777" << "" << 0 << false
                                  << "longer than";
    }
    void parses() {
        QFETCH(QString, text);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(bool, isDotted);
        QFETCH(QString, reasonPart);
        // The result holds either an address or a reason; for accepted rows the reason only
        // matters as the failure message.
        const ParsedServerAddress parsed = ParseServerAddress(text);
        if (host.isEmpty()) {
            QVERIFY(!parsed.address);
            QVERIFY2(parsed.reason.contains(reasonPart), qPrintable(parsed.reason));
            return;
        }
        // If a row meant to pass is refused, QVERIFY2 prints the parser's reason.
        QVERIFY2(parsed.address, qPrintable(parsed.reason));
        QCOMPARE(parsed.address->host, host);
        QCOMPARE(parsed.address->port, port);
        QCOMPARE(parsed.address->isDotted, isDotted);
    }

    // One server typed into the add dialog's two fields, pasted as "ADDRESS:PORT" (split into
    // the fields as the dialog does) and read back from its stored line by both readers.
    void entryPointsAgree_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("accepted");

        // Each row is one server in three forms: typed into two fields, pasted as one text, and
        // stored as a line; all must agree on acceptance.
        QTest::newRow("address and port") << "10.0.0.1"
                                          << "7777" << true;
        // Ports 1000 and 9999 bound what the dialog's check accepts, a narrower range than the
        // parser's 1 to 65535.
        QTest::newRow("longest address, lowest port") << "192.168.100.200"
                                                      << "1000" << true;
        QTest::newRow("highest port") << "1.2.3.4"
                                      << "9999" << true;
        QTest::newRow("two dots") << "10.0.0"
                                  << "7777" << false;
        QTest::newRow("four dots") << "10.0.0.1.2"
                                   << "7777" << false;
        QTest::newRow("port below the range") << "10.0.0.1"
                                              << "999" << false;
        // "0080" is the number 80, below 1000, so it is refused even though it reads as a number.
        QTest::newRow("leading zeros below the range") << "10.0.0.1"
                                                       << "0080" << false;
        QTest::newRow("port not a number") << "10.0.0.1"
                                           << "77a7" << false;
    }
    void entryPointsAgree() {
        QFETCH(QString, address);
        QFETCH(QString, port);
        QFETCH(bool, accepted);

        const CheckedEntry typed = CheckServerEntry(address, port);
        QCOMPARE(typed.check == EntryCheck::Ok, accepted);

        // The pasted form must be refused whether or not the parser accepts it: a parser refusal
        // yields a default CheckedEntry, which the test counts as not Ok, and a parsed address
        // still goes through the dialog's check.
        const ParsedServerAddress parsed = ParseServerAddress(QString(address + u':' + port));
        const CheckedEntry pasted =
            parsed.address
                ? CheckServerEntry(parsed.address->host, QString::number(parsed.address->port))
                : CheckedEntry{};
        QCOMPARE(pasted.check == EntryCheck::Ok, accepted);

        // The stored line is built as the add dialog writes it, "ADDRESS:PORT Unknown", in Latin-1
        // bytes.
        const QByteArray line = address.toLatin1() + ':' + port.toLatin1() + " Unknown";
        // Both reading modes must give the same fields, and ServerIsValid must accept or refuse
        // them just as the typed check does.
        for (const ServerLineReading& reading : {kListReading, kDialogReading}) {
            const StoredServer stored = ReadServerLine(line, reading);
            ServerEntry entry;
            entry.address = stored.address;
            entry.port = stored.port;
            QCOMPARE(ServerIsValid(entry) == Validity::Valid, accepted);
            if (accepted) {
                // An accepted server reads back byte for byte as the typed check would store it.
                QCOMPARE(stored.address, typed.address);
                QCOMPARE(stored.port, typed.port);
                QCOMPARE(stored.name, QByteArray("Unknown"));
            }
        }
        if (accepted) {
            QCOMPARE(pasted.address, typed.address);
            QCOMPARE(pasted.port, typed.port);
        }
    }

    // Dotted addresses come back without a lookup; names are looked up (localhost resolves
    // from /etc/hosts, no network needed), and a name that does not resolve says why.
    void lookUp() {
        // Each text must parse, since the address is dereferenced; the .invalid name is well
        // formed but never resolves, so it fails only at lookup.
        const QList<ServerAddress> addresses{
            *ParseServerAddress(u"1.2.3.4:7777").address,
            *ParseServerAddress(u"localhost:7777").address,
            *ParseServerAddress(u"no-such-host.invalid:1").address};
        // Answers come back one per address, in the same order, which the indexed checks below
        // rely on.
        const QList<platform::HostAnswer> answers = ResolveServerAddresses(addresses, 10000);
        QCOMPARE(answers.size(), 3);
        QCOMPARE(answers[0].address, QStringLiteral("1.2.3.4"));
        QCOMPARE(answers[1].address, QStringLiteral("127.0.0.1"));
        // A failed lookup stays in the list as an answer carrying its failure text, so the count
        // is still 3.
        QVERIFY(!answers[2].IsFound());
        QVERIFY(!answers[2].failure.isEmpty());
    }
};

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, and the .moc include is needed
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestServerAddress)
#include "test_server_address.moc"
