// The reply codec: key lookup, status and players parsing, completion and player ordering.

#include <QRandomGenerator>
#include <QTest>

#include "monitor/query/protocol.h"
#include "monitor/query/server_info.h"
#include "monitor/settings/server_list.h"

using namespace monitor;

// Registers Validity with QMetaType so that it can be a QTest column in serverIsValid_data.
Q_DECLARE_METATYPE(monitor::Validity)

namespace {

// name|frags|mesh per slot, in slot order; other fields stay empty.
PlayerSlots SlotsFrom(const QStringList& players) {
    // Fields missing after the split become empty through QStringList::value, and slots past the
    // given list stay default.
    PlayerSlots slots;
    for (int i = 0; i < players.size(); ++i) {
        const QStringList parts = players[i].split(QLatin1Char('|'));
        // toLatin1 keeps one byte per character, so names compare bytewise with the parser's
        // output.
        slots[size_t(i)].name = parts.value(0).toLatin1();
        slots[size_t(i)].frags = parts.value(1).toLatin1();
        slots[size_t(i)].mesh = parts.value(2).toLatin1();
    }
    return slots;
}

QByteArray PlayerKeys(int n, const QByteArray& name, const QByteArray& frags,
                      const QByteArray& ping = " 50", const QByteArray& team = "0",
                      const QByteArray& mesh = "Male Commando") {
    const QByteArray num = QByteArray::number(n);
    return "\\player_" + num + "\\" + name + "\\frags_" + num + "\\" + frags + "\\ping_" + num +
           "\\" + ping + "\\team_" + num + "\\" + team + "\\mesh_" + num + "\\" + mesh;
}

// The players parse written directly on LookUpKey, to hold the real one against.
void ReferenceParsePlayers(QByteArrayView reply, PlayerSlots& slots) {
    // Each key is looked up whole, as "\player_N\" with both backslashes, so the key of player 1
    // cannot match inside player 10.
    for (int n = 0; n < kPlayerSlots; ++n) {
        const QByteArray num = QByteArray::number(n);
        const auto value = [&](const char* prefix) {
            return LookUpKey(reply, QByteArray(prefix + num + "\\"));
        };
        const QByteArray name = value("\\player_");
        // LookUpKey gives " " for a missing key, so empty and missing names alike leave the slot
        // with what it held before.
        if (name.isEmpty() || name == " ") {
            continue;
        }
        const QByteArray mesh = value("\\mesh_");
        // The widths are 40, 5, 5 and 40 bytes; a "None" mesh becomes "Spectator" before the cut,
        // and the team goes through TeamText.
        slots[size_t(n)] = {name.left(40), value("\\frags_").left(5), value("\\ping_").left(5),
                            TeamText(value("\\team_")),
                            (mesh == "None" ? QByteArray("Spectator") : mesh).left(40)};
    }
}

// Random text made of key fragments, so that keys, near-keys and odd values meet often.
QByteArray KeyFragments(QRandomGenerator& random) {
    // The three backslash tokens make separators common; tokens in other letter cases, slot
    // numbers such as 01 and 32, a zero byte and 0xff produce near-keys and odd values.
    static const QList<QByteArray> kTokens{"\\",
                                           "\\",
                                           "\\",
                                           "player_",
                                           "PLAYER_",
                                           "frags_",
                                           "Ping_",
                                           "team_",
                                           "mesh_",
                                           "0",
                                           "1",
                                           "3",
                                           "10",
                                           "31",
                                           "32",
                                           "01",
                                           "None",
                                           "x",
                                           QByteArray(1, '\0'),
                                           "\xff",
                                           " ",
                                           "final"};
    QByteArray text;
    // Up to 399 tokens, then cut to 2000 bytes so that no datagram is longer.
    const int count = int(random.bounded(400));
    for (int i = 0; i < count; ++i) {
        text += kTokens[int(random.bounded(kTokens.size()))];
    }
    return text.left(2000);
}

// QVERIFY only returns from this helper when it fails, so the caller must check
// QTest::currentTestFailed itself.
void CheckWidths(const PlayerSlots& slots) {
    for (const PlayerRecord& slot : slots) {
        QVERIFY(slot.name.size() <= kPlayerNameWidth);
        QVERIFY(slot.frags.size() <= kPlayerFragsWidth);
        QVERIFY(slot.ping.size() <= kPlayerPingWidth);
        QVERIFY(slot.team.size() <= kPlayerTeamWidth);
        QVERIFY(slot.mesh.size() <= kPlayerMeshWidth);
    }
}

}  // namespace

class TestProtocol : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void requestsAreExactBytes() {
        // The requests must be exactly these bytes, with no terminating zero.
        QCOMPARE(kEchoRequest.toByteArray(), QByteArray("\\echo\\Vermix"));
        QCOMPARE(kStatusRequest.toByteArray(), QByteArray("\\status\\"));
        QCOMPARE(kPlayersRequest.toByteArray(), QByteArray("\\players\\"));
    }

    void lookUpKey_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QByteArray>("key");
        // " " stands for a missing key and "" for a key that is present with an empty value.
        QTest::addColumn<QByteArray>("expected");
        // Keys match without regard to the case of ASCII letters, on either side.
        QTest::newRow("key in capitals matches")
            << QByteArray("\\HOSTNAME\\Alpha\\x\\") << QByteArray("\\hostname\\")
            << QByteArray("Alpha");
        QTest::newRow("lookup key in mixed case matches")
            << QByteArray("\\adminname\\Jo\\") << QByteArray("\\AdminName\\") << QByteArray("Jo");
        // The Latin-1 letters é and É are not folded: only ASCII letters compare
        // case-insensitively.
        QTest::newRow("no folding beyond ASCII")
            << QByteArray("\\map\xe9\\A\\") << QByteArray("\\map\xc9\\") << QByteArray(" ");
        // The closing backslash of the key is part of the match, so a longer key name is not
        // found.
        QTest::newRow("longer key name does not match")
            << QByteArray("\\hostnamex\\Alpha\\") << QByteArray("\\hostname\\") << QByteArray(" ");
        QTest::newRow("first match wins even inside a value")
            << QByteArray("\\motd\\see \\hostname\\Fake\\hostname\\Real\\")
            << QByteArray("\\hostname\\") << QByteArray("Fake");
        QTest::newRow("value ends at next backslash")
            << QByteArray("\\mapname\\DM-Deck16\\gametype\\X") << QByteArray("\\mapname\\")
            << QByteArray("DM-Deck16");
        // A value with no closing backslash reads as missing rather than as the rest of the reply.
        QTest::newRow("unterminated value reads as missing")
            << QByteArray("\\mapname\\DM-Deck16") << QByteArray("\\mapname\\") << QByteArray(" ");
        QTest::newRow("empty value")
            << QByteArray("\\password\\\\x\\") << QByteArray("\\password\\") << QByteArray("");
        QTest::newRow("missing key")
            << QByteArray("\\a\\b\\") << QByteArray("\\hostname\\") << QByteArray(" ");
        QTest::newRow("value kept as sent") << QByteArray("\\hostname\\ A \tb \\")
                                            << QByteArray("\\hostname\\") << QByteArray(" A \tb ");
        // The length 17 keeps the zero byte inside the array; the value stops at it.
        QTest::newRow("zero byte ends the value") << QByteArray("\\hostname\\Al\0pha\\", 17)
                                                  << QByteArray("\\hostname\\") << QByteArray("Al");
        QTest::newRow("key found after a zero byte")
            << QByteArray("\0\0\\hostname\\Alpha\\", 18) << QByteArray("\\hostname\\")
            << QByteArray("Alpha");
        // The final key is answered with "final" itself, whatever follows it.
        QTest::newRow("final key gives final")
            << QByteArray("\\x\\1\\final\\") << QByteArray("\\final\\") << QByteArray("final");
        QTest::newRow("final key in capitals")
            << QByteArray("\\x\\1\\FINAL\\") << QByteArray("\\final\\") << QByteArray("final");
        // The final key is found even at the very end of the reply, with nothing after it.
        QTest::newRow("final key at the very end without value")
            << QByteArray("\\x\\1\\final\\") << QByteArray("\\FINAL\\") << QByteArray("final");
        QTest::newRow("reply shorter than key")
            << QByteArray("\\ho") << QByteArray("\\hostname\\") << QByteArray(" ");
        // An empty reply gives the missing value " ", the same as an absent key.
        QTest::newRow("empty reply")
            << QByteArray() << QByteArray("\\hostname\\") << QByteArray(" ");
    }
    void lookUpKey() {
        QFETCH(QByteArray, reply);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, expected);
        QCOMPARE(LookUpKey(reply, key), expected);
    }

    void replyIsFinal_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("isFinal");
        QTest::newRow("final at the end") << QByteArray("\\player_0\\A\\final\\") << true;
        QTest::newRow("final in capitals") << QByteArray("\\player_0\\A\\Final\\") << true;
        QTest::newRow("final anywhere") << QByteArray("\\final\\\\player_0\\A\\") << true;
        QTest::newRow("no final") << QByteArray("\\player_0\\A\\queryid\\3.1") << false;
        // Final counts only with both backslashes, in any letter case and at any position.
        QTest::newRow("final without closing backslash")
            << QByteArray("\\queryid\\3.2\\final") << false;
    }
    void replyIsFinal() {
        QFETCH(QByteArray, reply);
        QFETCH(bool, isFinal);
        QCOMPARE(ReplyIsFinal(reply), isFinal);
    }

    void parseStatus_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("players");
        QTest::addColumn<QByteArray>("map");
        QTest::addColumn<QByteArray>("gameType");
        QTest::addColumn<QByteArray>("password");
        QTest::newRow("full reply")
            << QByteArray(
                   "\\gamename\\ut\\hostname\\Alpha\\mapname\\DM-Deck16][\\gametype\\"
                   "ZRDMGame\\numplayers\\3\\maxplayers\\16\\password\\True\\queryid\\1.1")
            << QByteArray("Alpha") << QByteArray(" 3/16") << QByteArray("DM-Deck16][")
            << QByteArray("ZRDMGame") << QByteArray("True");
        QTest::newRow("player counts only")
            << QByteArray("\\numplayers\\3\\maxplayers\\16\\final\\") << QByteArray(" ")
            << QByteArray(" 3/16") << QByteArray(" ") << QByteArray(" ") << QByteArray(" ");
        // With no keys each missing field is " ", so the players text becomes " " + " " + "/" + "
        // " = "  / ".
        QTest::newRow("no keys at all")
            << QByteArray("garbage") << QByteArray(" ") << QByteArray("  / ") << QByteArray(" ")
            << QByteArray(" ") << QByteArray(" ");
        QTest::newRow("fields cut to their widths")
            << QByteArray("\\hostname\\" + QByteArray(60, 'N') +
                          "\\numplayers\\1234\\maxplayers\\"
                          "5678\\mapname\\" +
                          QByteArray(50, 'M') + "\\gametype\\" + QByteArray(50, 'G') +
                          "\\password\\" + QByteArray(30, 'P') + "\\")
            << QByteArray(48, 'N') << QByteArray(" 1234/567") << QByteArray(38, 'M')
            << QByteArray(38, 'G') << QByteArray(18, 'P');
        QTest::newRow("cut before a byte below 32, DEL and accented characters kept")
            << QByteArray(
                   "\\hostname\\Al\tpha\\mapname\\Caf\xe9 DM\\gametype\\X\x7fY\\"
                   "password\\\x01True\\numplayers\\2\x80\\maxplayers\\8\\")
            << QByteArray("Al") << QByteArray(" 2\x80/8") << QByteArray("Caf\xe9 DM")
            << QByteArray("X\x7fY") << QByteArray("");
    }
    void parseStatus() {
        QFETCH(QByteArray, reply);
        // QTEST compares each field with the data column of the same name.
        const ServerStatus status = ParseStatus(reply);
        QTEST(status.name, "name");
        QTEST(status.players, "players");
        QTEST(status.map, "map");
        QTEST(status.gameType, "gameType");
        QTEST(status.password, "password");
    }

    void teamText_data() {
        QTest::addColumn<QByteArray>("received");
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("0 red") << QByteArray("0") << QByteArray("Red");
        QTest::newRow("1 blue") << QByteArray("1") << QByteArray("Blue");
        QTest::newRow("2 green") << QByteArray("2") << QByteArray("Green");
        QTest::newRow("3 gold") << QByteArray("3") << QByteArray("Gold");
        // Only the exact texts 0 to 3 and 255 name a team; anything else, even "01", stores " ".
        QTest::newRow("255 none") << QByteArray("255") << QByteArray("None");
        QTest::newRow("other code") << QByteArray("4") << QByteArray(" ");
        QTest::newRow("comparison is exact") << QByteArray("01") << QByteArray(" ");
        QTest::newRow("missing key") << QByteArray(" ") << QByteArray(" ");
        QTest::newRow("empty value") << QByteArray("") << QByteArray(" ");
    }
    void teamText() {
        QFETCH(QByteArray, received);
        QTEST(TeamText(received), "stored");
    }

    void parsePlayersFillsSlots() {
        PlayerSlots slots;
        // Slot 1's "None" mesh becomes "Spectator"; slot 2's name and mesh are cut to 40, "
        // 1234567" to " 1234" and "123456" to "12345", and team 9 stores " ".
        ParsePlayers(
            QByteArray(PlayerKeys(0, "Rook", "12", " 48", "1", "Male Commando") +
                       PlayerKeys(1, "Watcher", "0", " 30", "255", "None") + "\\player_2\\" +
                       QByteArray(45, 'L') + "\\frags_2\\123456\\ping_2\\" + " 1234567\\mesh_2\\" +
                       QByteArray(45, 'M') + "\\team_2\\9\\" +
                       "\\player_3\\Tab\tName\xe9\\final\\"),
            slots);
        QCOMPARE(slots[0], (PlayerRecord{"Rook", "12", " 48", "Blue", "Male Commando"}));
        QCOMPARE(slots[1], (PlayerRecord{"Watcher", "0", " 30", "None", "Spectator"}));
        QCOMPARE(slots[2],
                 (PlayerRecord{QByteArray(40, 'L'), "12345", " 1234", " ", QByteArray(40, 'M')}));
        // player texts are not filtered; keys the datagram lacks store " "
        QCOMPARE(slots[3], (PlayerRecord{"Tab\tName\xe9", " ", " ", " ", " "}));
        // Slot 4 and above were never sent and stay empty.
        QVERIFY(slots[4].IsEmpty());
    }

    void parsePlayersKeepsWhatADatagramLacks() {
        PlayerSlots slots;
        QByteArray first;
        // A players reply split over two datagrams: slots 0 to 5 in the first, slots 6 to 9 and a
        // new slot 2 in the second.
        for (int n = 0; n <= 5; ++n) {
            first += PlayerKeys(n, "P" + QByteArray::number(n), QByteArray::number(n));
        }
        QByteArray second;
        for (int n = 6; n <= 9; ++n) {
            second += PlayerKeys(n, "P" + QByteArray::number(n), QByteArray::number(n));
        }
        second += PlayerKeys(2, "Renamed", "40") + "\\final\\";

        // The same slots table receives both datagrams, so what the first one filled must survive
        // the second.
        ParsePlayers(first, slots);
        QVERIFY(!ReplyIsFinal(first));
        ParsePlayers(second, slots);
        QVERIFY(ReplyIsFinal(second));
        for (int n = 0; n <= 9; ++n) {
            const QByteArray expected =
                n == 2 ? QByteArray("Renamed") : "P" + QByteArray::number(n);
            QCOMPARE(slots[size_t(n)].name, expected);
        }
        QCOMPARE(slots[2].frags, QByteArray("40"));
        // Slot 10 is never named and stays empty.
        QVERIFY(slots[10].IsEmpty());
    }

    void parsePlayersMatchesWholeKeys() {
        PlayerSlots slots;
        // Only player 10 and 31 are sent: the key of player 1 must not match inside player 10.
        ParsePlayers(QByteArray(PlayerKeys(10, "Ten", "1") + PlayerKeys(31, "Last", "2") +
                                PlayerKeys(32, "Beyond", "3") + "\\player_4\\\\player_5\\ \\"),
                     slots);
        QVERIFY(slots[1].IsEmpty());
        QCOMPARE(slots[10].name, QByteArray("Ten"));
        QCOMPARE(slots[31].name, QByteArray("Last"));
        // empty or blank names leave the slot alone
        QVERIFY(slots[4].IsEmpty());
        QVERIFY(slots[5].IsEmpty());
    }

    // Humans and bots told apart by "\ngsecret_N\": per reply, and through the stored slots.
    void countHumansAndBots_data() {
        // The reply is parsed both directly and through stored slots, and both must give the same
        // counts.
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("humans");
        QTest::addColumn<int>("bots");
        const auto player = [](int n, const QByteArray& name,
                               const QByteArray& secret) -> QByteArray {
            const QByteArray num = QByteArray::number(n);
            return PlayerKeys(n, name, "0") + "\\ngsecret_" + num + "\\" + secret;
        };
        // A reply without players gives zero of each.
        QTest::newRow("no players") << QByteArray("\\queryid\\7.1\\final\\") << 0 << 0;
        QTest::newRow("true, false and bot")
            << QByteArray(player(0, "Rook", "true") + player(1, "Bot1", "bot") +
                          player(2, "Zed", "false") + player(3, "Bot2", "bot") + "\\final\\")
            << 2 << 2;
        // The secret "bot" matches in any letter case.
        QTest::newRow("any letter case")
            << QByteArray(player(0, "B", "BOT") + player(1, "C", "Bot") + "\\final\\") << 0 << 2;
        QTest::newRow("no ngsecret key counts as human")
            << QByteArray(PlayerKeys(0, "Old", "3") + player(1, "Bot", "bot") + "\\final\\") << 1
            << 1;
        QTest::newRow("a name called bot is no bot")
            << QByteArray(player(0, "bot", "true") + "\\final\\") << 1 << 0;
        // Only the whole secret "bot" marks a bot; "bots" and "robot" count as humans.
        QTest::newRow("bot only as a prefix")
            << QByteArray(player(0, "A", "bots") + player(1, "B", "robot") + "\\final\\") << 2 << 0;
        // A secret for slot 4, which has no player, adds nothing.
        QTest::newRow("secret without a player")
            << QByteArray("\\ngsecret_4\\bot" + player(0, "A", "bot") + "\\final\\") << 0 << 1;
        QTest::newRow("the last player slot")
            << QByteArray(player(31, "Last", "bot") + player(32, "Beyond", "bot") + "\\final\\")
            << 0 << 1;
    }

    void countHumansAndBots() {
        QFETCH(QByteArray, reply);
        QFETCH(int, humans);
        QFETCH(int, bots);
        // Counting straight from the reply and counting the slots filled from it must agree.
        QCOMPARE(CountPlayersInReply(reply), (PlayerCounts{humans, bots}));
        PlayerSlots slots;
        ParsePlayers(reply, slots);
        QCOMPARE(CountPlayers(slots), (PlayerCounts{humans, bots}));
    }

    void orderPlayers_data() {
        QTest::addColumn<QStringList>("slots");
        // Each slot is written as name|frags|mesh, as SlotsFrom reads it.
        QTest::addColumn<QStringList>("ordered");
        QTest::newRow("frags descending")
            << QStringList{"a|5", "b|12", "c|0", "d|-3"} << QStringList{"b", "a", "c", "d"};
        // A Spectator with 0 frags goes below even negative scores.
        QTest::newRow("spectator last")
            << QStringList{"watcher|0|Spectator", "neg|-3|Male", "zero|0|Male"}
            << QStringList{"zero", "neg", "watcher"};
        // A Spectator mesh with frags above 0 is ordered as a player.
        QTest::newRow("spectator with frags is a player")
            << QStringList{"watcher|2|Spectator", "one|1"} << QStringList{"watcher", "one"};
        QTest::newRow("600 frags first")
            << QStringList{"a|12", "b|600", "c|99"} << QStringList{"b", "c", "a"};
        // Among equal keys the higher slot number comes first: c, b, a.
        QTest::newRow("equal keys higher slot first")
            << QStringList{"a|5", "b|5", "c|5"} << QStringList{"c", "b", "a"};
        // A blank frags value ends the run: it and every slot after it are left out.
        QTest::newRow("blank frags ends the run")
            << QStringList{"a|5", "b| ", "c|9"} << QStringList{"a"};
        // An unreadable frags value in the first slot leaves nothing.
        QTest::newRow("unreadable first slot drops all")
            << QStringList{"a|x1", "b|3"} << QStringList{};
        QTest::newRow("only three characters are read")
            << QStringList{"a|1234", "b|200", "c|-123", "d|-13"}
            << QStringList{"b", "a", "c", "d"};  // 123 < 200; -12 above -13
        // Reading stops at a non-digit, so "2x9" counts as 2.
        QTest::newRow("reading stops at a non-digit")
            << QStringList{"a|2x9", "b|10"} << QStringList{"b", "a"};
        QTest::newRow("empty table") << QStringList{} << QStringList{};
    }
    void orderPlayers() {
        QFETCH(QStringList, slots);
        QFETCH(QStringList, ordered);
        PlayerSlots table = SlotsFrom(slots);
        OrderPlayers(table);
        // Every slot past the expected order must be empty, so dropped slots are cleared, not left
        // in place.
        for (int i = 0; i < kPlayerSlots; ++i) {
            if (i < ordered.size()) {
                QCOMPARE(QString::fromLatin1(table[size_t(i)].name), ordered[i]);
            } else {
                QVERIFY2(table[size_t(i)].IsEmpty(), qPrintable(QString::number(i)));
            }
        }
    }

    void orderPlayersFullTable() {
        PlayerSlots slots;
        for (int i = 0; i < kPlayerSlots; ++i) {
            // Frags are i % 4, so eight players share each value from 0 to 3.
            slots[size_t(i)] = {"P" + QByteArray::number(i), QByteArray::number(i % 4), " 1", "Red",
                                "Male"};
        }
        OrderPlayers(slots);
        // frags 3 first, the highest slot of each frags value first
        QCOMPARE(slots[0].name, QByteArray("P31"));
        QCOMPARE(slots[7].name, QByteArray("P3"));
        QCOMPARE(slots[31].name, QByteArray("P0"));
        // The whole record moves with the name, not only the name.
        QCOMPARE(slots[0], (PlayerRecord{"P31", "3", " 1", "Red", "Male"}));
    }

    // The players parse finds exactly what a key-by-key lookup finds, whatever the datagram.
    void parsePlayersAgreesWithLookUp() {
        // Seed 7 makes the 3000 datagrams repeatable; both tables are reused across rounds, so
        // slots left from earlier rounds are compared too.
        QRandomGenerator random(7);
        PlayerSlots slots;
        PlayerSlots reference;
        for (int round = 0; round < 3000; ++round) {
            const QByteArray datagram = KeyFragments(random);
            ParsePlayers(datagram, slots);
            ReferenceParsePlayers(datagram, reference);
            for (int n = 0; n < kPlayerSlots; ++n) {
                // On a mismatch the datagram is printed percent-encoded, so that zero bytes and
                // 0xff show.
                QVERIFY2(slots[size_t(n)] == reference[size_t(n)], datagram.toPercentEncoding());
            }
        }
    }

    // Datagrams of any bytes and length: every parser stays within its fields.
    void arbitraryBytesNeverOverrun() {
        // The fixed seed makes any overrun reproducible.
        QRandomGenerator random(20261216);
        static const char kAlphabet[] =
            "\\\\\\\\player_frags_ping_team_mesh_final0123456789-\0 \xff";
        // sizeof minus one drops only the closing zero; the zero byte inside the literal stays in
        // the alphabet.
        const QByteArray alphabet(kAlphabet, sizeof(kAlphabet) - 1);
        PlayerSlots slots;
        for (int round = 0; round < 3000; ++round) {
            const int length = int(random.bounded(2001));
            QByteArray datagram(length, '\0');
            // Half the rounds draw from the key-like alphabet, the others from all 256 byte
            // values.
            const bool isFromAlphabet = random.bounded(2) == 0;
            for (int i = 0; i < length; ++i) {
                datagram[i] = isFromAlphabet ? alphabet[int(random.bounded(alphabet.size()))]
                                             : char(random.bounded(256));
            }
            const ServerStatus status = ParseStatus(datagram);
            // The same widths as in parseStatus: 48, 9, 38, 38 and 18.
            QVERIFY(status.name.size() <= 48 && status.players.size() <= 9 &&
                    status.map.size() <= 38 && status.gameType.size() <= 38 &&
                    status.password.size() <= 18);
            ParsePlayers(datagram, slots);
            // Ordering runs only after final datagrams, so tables that were ordered are then fed
            // further datagrams.
            if (ReplyIsFinal(datagram)) {
                OrderPlayers(slots);
            }
            CheckWidths(slots);
            // Stops at the first failed round instead of reporting up to 3000.
            if (QTest::currentTestFailed()) {
                return;
            }
        }
    }

    void serverIsValid_data() {
        QTest::addColumn<QByteArray>("address");
        QTest::addColumn<QByteArray>("port");
        // Validity::Invalid concerns the address, PortNotNumber the port.
        QTest::addColumn<Validity>("validity");
        QTest::newRow("dotted address and port")
            << QByteArray("192.168.0.10") << QByteArray("7777") << Validity::Valid;
        // Ports from 1000 to 9999 are valid; 999 and 10000 are not.
        QTest::newRow("lowest port")
            << QByteArray("1.2.3.4") << QByteArray("1000") << Validity::Valid;
        QTest::newRow("highest port")
            << QByteArray("1.2.3.4") << QByteArray("9999") << Validity::Valid;
        QTest::newRow("port below range")
            << QByteArray("1.2.3.4") << QByteArray("999") << Validity::Invalid;
        QTest::newRow("port above range")
            << QByteArray("1.2.3.4") << QByteArray("10000") << Validity::Invalid;
        // The address needs exactly three dots.
        QTest::newRow("two dots") << QByteArray("192.168.10") << QByteArray("7777")
                                  << Validity::Invalid;
        QTest::newRow("four dots")
            << QByteArray("1.2.3.4.5") << QByteArray("7777") << Validity::Invalid;
        QTest::newRow("counting stops at a space")
            << QByteArray("1.2 .3.4") << QByteArray("7777") << Validity::Invalid;
        // 18 characters, but the first 16 hold only two dots.
        QTest::newRow("only the first 16 characters count")
            << QByteArray("123456789012.1.2.3") << QByteArray("7777") << Validity::Invalid;
        QTest::newRow("port not a number")
            << QByteArray("1.2.3.4") << QByteArray("77a7") << Validity::PortNotNumber;
        // An empty port is not a number.
        QTest::newRow("empty port")
            << QByteArray("1.2.3.4") << QByteArray("") << Validity::PortNotNumber;
        // With both parts bad the address result wins, so the address is tested first.
        QTest::newRow("address tested before the port")
            << QByteArray("1.2.3") << QByteArray("x") << Validity::Invalid;
    }
    void serverIsValid() {
        QFETCH(QByteArray, address);
        QFETCH(QByteArray, port);
        ServerEntry entry;
        entry.address = address;
        entry.port = port;
        QTEST(ServerIsValid(entry), "validity");
    }

    void serverInfoRows() {
        // The captured text has no key for GoalTeamScore and an empty mutators value.
        QByteArray captured(
            "\\hostname\\Alpha\\hostport\\7777\\numplayers\\3\\maxplayers\\16\\"
            "minplayers\\0\\maptitle\\Deck\\mapname\\DM-Deck16][\\gametype\\"
            "ZRDMGame\\gamemode\\openplaying\\password\\False\\timelimit\\20\\"
            "fraglimit\\30\\tournament\\False\\mutators\\\\gamever\\436\\"
            "adminname\\Jo\\adminemail\\jo@x\\");
        // Padding with zero bytes to 2000 makes the capture the size the rows are built from in
        // the other calls here.
        captured.append(QByteArray(2000 - captured.size(), '\0'));
        const QList<InfoRow> rows = ServerInfoRows(captured, "127.0.0.1", "9999");
        // 24 rows: the handed-in address and ping sit at rows 1 and 3, a missing key gives " ",
        // and the last four rows are "unknown" without a match state.
        QCOMPARE(rows.size(), 24);
        const QList<QByteArray> values{
            "Alpha",   "127.0.0.1",   "7777",     "9999",        "3",     "16",   "0",
            "Deck",    "DM-Deck16][", "ZRDMGame", "openplaying", "False", "20",   "30",
            " ",       "False",       "",         "436",         "Jo",    "jo@x", "unknown",
            "unknown", "unknown",     "unknown"};
        for (int i = 0; i < rows.size(); ++i) {
            QCOMPARE(rows[i].value, values[i]);
        }
        QCOMPARE(rows[0].label, QString("      Server Name"));
        QCOMPARE(rows[3].label, QString("                    Ping"));
        // Labels carry their leading spaces exactly as shown.
        QCOMPARE(rows[14].label, QString(" GoalTeamScore"));
        QCOMPARE(rows[19].label, QString("        Admin email"));

        // nothing captured: every reply row is " ", the handed-in rows stay
        const QList<InfoRow> empty = ServerInfoRows(QByteArray(2000, '\0'), "1.2.3.4", "");
        QCOMPARE(empty[1].value, QByteArray("1.2.3.4"));
        QCOMPARE(empty[3].value, QByteArray(""));
        QCOMPARE(empty[0].value, QByteArray(" "));
        QCOMPARE(empty[19].value, QByteArray(" "));

        // who is on the server and the clock, from the last refresh
        const auto told = [&](const MatchState& match) {
            QList<QByteArray> tail;
            // mid(20) keeps only the four last rows, the ones the match state fills.
            for (const InfoRow& row : ServerInfoRows(captured, "127.0.0.1", "9", match).mid(20)) {
                tail << row.value;
            }
            return tail;
        };
        // 754 seconds are 12 minutes 34 seconds, shown as "12:34"; the third and fourth values
        // show as "1/4".
        QCOMPARE(told({2, 6, 1, 4, 754, false}), (QList<QByteArray>{"2", "6", "1/4", "12:34"}));
        // A missing third value shows as "?", and the true flag shows "overtime" in place of a
        // time.
        QCOMPARE(told({0, 8, std::nullopt, 2, 0, true}),
                 (QList<QByteArray>{"0", "8", "?/2", "overtime"}));
        QCOMPARE(ServerInfoRows(captured, "", "")[20].label, QString("             Humans"));
        // Row 23's label is checked apart from its value.
        QCOMPARE(ServerInfoRows(captured, "", "")[23].label, QString("          Time Left"));
    }
};

// The tests run under a QCoreApplication, and the .moc include supplies the meta-object code for
// the Q_OBJECT class declared in this .cpp.
QTEST_GUILESS_MAIN(TestProtocol)
#include "test_protocol.moc"
