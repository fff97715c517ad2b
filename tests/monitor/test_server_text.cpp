// How a server's bytes become the text the windows show: UTF-8 or Windows-1252 by one rule,
// width cuts that never split a UTF-8 sequence, control characters cut or left out.

#include <QTest>

#include "monitor/query/protocol.h"
#include "monitor/query/server_text.h"

using namespace monitor;
using namespace Qt::Literals::StringLiterals;

namespace {

// Checks how bytes from a server become the text the windows show and how they are cut to a record
// width. The ShownServerText rows show that text is read as UTF-8 only when every byte forms a
// strict UTF-8 sequence, otherwise the whole text is read as Windows-1252, and that control
// characters are then left out; DecodeServerText keeps them. The CutServerText rows count the
// width in bytes and back off to the start of an incomplete UTF-8 sequence. The parser cases feed
// ParseStatus and ParsePlayers replies built here and compare both the stored bytes and the shown
// text.
QByteArray StatusReply(const QByteArray& hostName) {
    return "\\hostname\\" + hostName + "\\numplayers\\1\\maxplayers\\8\\mapname\\DM-A\\";
}

// Builds a player reply whose slot 0 carries the given name; every other field is fixed, so only
// the name's treatment by ParsePlayers varies.
QByteArray PlayersReply(const QByteArray& name) {
    return "\\player_0\\" + name + "\\frags_0\\1\\ping_0\\ 40\\team_0\\0\\mesh_0\\Male\\final\\";
}

}  // namespace

class TestServerText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row gives raw bytes and the string ShownServerText must return for them, so the choice
    // between UTF-8 and Windows-1252 is checked together with the control filtering.
    void shownText_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ASCII") << QByteArray("Kestrava Arena") << u"Kestrava Arena"_s;
        QTest::newRow("Windows-1252 e acute")
            << QByteArray("Caf\xe9 Serveur") << u"Caf\u00e9 Serveur"_s;
        QTest::newRow("Windows-1252 euro at 0x80 and the other 0x80-0x9F letters")
            << QByteArray("\x80 \x8a\x9f \x93q\x94") << u"\u20ac \u0160\u0178 \u201cq\u201d"_s;
        QTest::newRow("UTF-8 e acute")
            << QByteArray("Caf\xc3\xa9 Serveur") << u"Caf\u00e9 Serveur"_s;
        QTest::newRow("UTF-8 four-byte character")
            << QByteArray("GG \xf0\x9f\x98\x80") << u"GG \U0001F600"_s;
        // A lone 0xC3 at the end is an unfinished two-byte sequence, so UTF-8 is rejected and 0xC3
        // shows as its Windows-1252 letter.
        QTest::newRow("UTF-8 cut short falls back to Windows-1252")
            << QByteArray("Caf\xc3") << u"Caf\u00c3"_s;
        // The first two bytes alone would be UTF-8 é, but the final 0xE9 starts a sequence that
        // never finishes, so all four bytes are read as Windows-1252: Ã, ©, t, é.
        QTest::newRow("one byte that is no UTF-8 turns the whole text Windows-1252")
            << QByteArray("\xc3\xa9t\xe9") << u"\u00c3\u00a9t\u00e9"_s;
        QTest::newRow("overlong UTF-8 form is not UTF-8")
            << QByteArray("a\xc0\xaf") << u"a\u00c0\u00af"_s;
        // The bytes would encode a surrogate, which strict UTF-8 forbids; read as Windows-1252,
        // 0x80 becomes the euro sign.
        QTest::newRow("UTF-8 surrogate is not UTF-8")
            << QByteArray("\xed\xa0\x80") << u"\u00ed\u00a0\u20ac"_s;
        // These five positions have no Windows-1252 letter and decode to C1 control characters, as
        // decodingKeepsEveryCharacter shows for 0x81; shown text then drops them, leaving "ab".
        QTest::newRow("Windows-1252 undefined positions are controls, never drawn")
            << QByteArray(
                   "a\x81\x8d\x8f\x90\x9d"
                   "b")
            << u"ab"_s;
        // 0x01, ESC and DEL are removed while the UTF-8 ö between them survives, so control
        // filtering happens after decoding.
        QTest::newRow("control characters of a player name are left out")
            << QByteArray("Bj\x01\xc3\xb6rn\x1b\x7f") << u"Bj\u00f6rn"_s;
        // 0xC2 0x85 is valid UTF-8 for a C1 control, so the text stays UTF-8 and only that
        // character is dropped.
        QTest::newRow("UTF-8 C1 control is left out")
            << QByteArray("x\xc2\x85y\xc3\xa9") << u"xy\u00e9"_s;
    }
    void shownText() {
        QFETCH(QByteArray, bytes);
        QTEST(ShownServerText(bytes), "shown");
    }

    // Decoding alone filters nothing: 0x81 stays U+0081, a tab and an embedded NUL are kept, and
    // empty input gives an empty string.
    void decodingKeepsEveryCharacter() {
        QCOMPARE(DecodeServerText("a\x81\tb"), u"a\u0081\tb"_s);
        QCOMPARE(DecodeServerText(QByteArray("\0x", 2)), QString(QChar(0)) + u'x');
        QCOMPARE(DecodeServerText({}), QString());
    }

    // The width is a byte count; the expected cut is the longest prefix within it that ends on a
    // whole UTF-8 sequence.
    void widthCut_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QByteArray>("cut");
        QTest::newRow("shorter than the width") << QByteArray("abc") << 5 << QByteArray("abc");
        QTest::newRow("ASCII cut at the width") << QByteArray("abcdef") << 4 << QByteArray("abcd");
        // Width 4 ends just after 0xC3, the lead of é, so the cut backs off to the three bytes
        // "Caf".
        QTest::newRow("inside a two-byte sequence drops it")
            << QByteArray("Caf\xc3\xa9") << 4 << QByteArray("Caf");
        QTest::newRow("after a whole sequence keeps it")
            << QByteArray("Caf\xc3\xa9s") << 5 << QByteArray("Caf\xc3\xa9");
        // Width 3 keeps only the lead 0xF0 of the four-byte emoji, so the cut falls back to "ab";
        // width 5 below stops one byte short of the end and gives the same.
        QTest::newRow("one byte into a four-byte sequence")
            << QByteArray("ab\xf0\x9f\x98\x80") << 3 << QByteArray("ab");
        QTest::newRow("three bytes into a four-byte sequence")
            << QByteArray("ab\xf0\x9f\x98\x80") << 5 << QByteArray("ab");
        // Text that is not UTF-8 is cut at exactly the width, two bytes here.
        QTest::newRow("Windows-1252 bytes cut where the width ends")
            << QByteArray("\xe9\xe9\xe9\xe9") << 2 << QByteArray("\xe9\xe9");
        // 0xE9 leads a three-byte sequence, but 'z' breaks it after one continuation byte, so 0xE9
        // counts as a single byte and width 3 keeps it.
        QTest::newRow("a lead byte not followed by its sequence is cut as a byte")
            << QByteArray("ab\xe9\xa9z") << 3 << QByteArray("ab\xe9");
    }
    void widthCut() {
        QFETCH(QByteArray, text);
        QFETCH(int, width);
        QTEST(CutServerText(text, width), "cut");
    }

    // The record widths of the parsers keep their byte counts and stay whole UTF-8.
    void parsersCutAndShow_data() {
        // storedName is the name as ParseStatus keeps it; shownName is what ShownServerText makes
        // of those stored bytes.
        QTest::addColumn<QByteArray>("hostName");
        QTest::addColumn<QByteArray>("storedName");
        QTest::addColumn<QString>("shownName");
        QTest::newRow("accented name kept whole")
            << QByteArray("Caf\xc3\xa9 Serveur") << QByteArray("Caf\xc3\xa9 Serveur")
            << u"Caf\u00e9 Serveur"_s;
        QTest::newRow("Windows-1252 accented name kept whole")
            << QByteArray("Caf\xe9 Serveur") << QByteArray("Caf\xe9 Serveur")
            << u"Caf\u00e9 Serveur"_s;
        // 47 letters then é: the 48-byte width ends between 0xC3 and 0xA9, so é and everything
        // after it are dropped.
        QTest::newRow("48-byte cut inside a UTF-8 sequence drops it")
            << QByteArray(47, 'N') + "\xc3\xa9xyz" << QByteArray(47, 'N') << QString(47, u'N');
        // A tab in the host name ends the stored name, so "Serveur" never reaches the status.
        QTest::newRow("control character cuts the status text")
            << QByteArray("Caf\xc3\xa9\tServeur") << QByteArray("Caf\xc3\xa9") << u"Caf\u00e9"_s;
        // DEL does not end the stored name; it survives parsing and is only removed when shown.
        QTest::newRow("DEL kept in the status text, never shown")
            << QByteArray("Caf\xe9\x7fServeur") << QByteArray("Caf\xe9\x7fServeur")
            << u"Caf\u00e9Serveur"_s;
    }
    void parsersCutAndShow() {
        QFETCH(QByteArray, hostName);
        const ServerStatus status = ParseStatus(StatusReply(hostName));
        QTEST(status.name, "storedName");
        QTEST(ShownServerText(status.name), "shownName");
    }

    void playerNamesKeepTheirBytes() {
        // A player name keeps its control byte in storage, so filtering belongs to display alone.
        PlayerSlots slots;
        ParsePlayers(PlayersReply("Bj\x01\xc3\xb6rn"), slots);
        QCOMPARE(slots[0].name, QByteArray("Bj\x01\xc3\xb6rn"));  // the bytes as received
        QCOMPARE(ShownServerText(slots[0].name), u"Bj\u00f6rn"_s);

        // 39 letters then ö: the 40-byte width ends inside ö, so only the letters remain.
        ParsePlayers(PlayersReply(QByteArray(39, 'P') + "\xc3\xb6"), slots);
        QCOMPARE(slots[0].name, QByteArray(39, 'P'));  // 40-byte width, no half character
    }
};

QTEST_GUILESS_MAIN(TestServerText)
#include "test_server_text.moc"
