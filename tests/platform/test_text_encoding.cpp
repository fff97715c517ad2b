// The encodings of the game's text files: decoded to the byte form the ini logic parses, and
// encoded back to the very same bytes.

#include <QStringEncoder>
#include <QtTest>

#include "platform/text_encoding.h"

using platform::DecodedText;
using platform::TextEncoding;

// Registers TextEncoding with Qt's meta-type system so it can serve as an addColumn/QFETCH column
// type.
Q_DECLARE_METATYPE(platform::TextEncoding)

class TestTextEncoding : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void decodesAndEncodesBackByteForByte_data() {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<TextEncoding>("encoding");
        QTest::addColumn<QByteArray>("text");  // the byte form

        // Text without a byte-order mark is kept as bytes unchanged, whether it is Latin-1 or
        // UTF-8.
        QTest::newRow("one byte per character, kept as it is")
            << QByteArray("[A]\r\nName=Caf\xE9\r\n") << TextEncoding::Bytes
            << QByteArray("[A]\r\nName=Caf\xE9\r\n");
        QTest::newRow("UTF-8 without a mark, kept as it is")
            << QByteArray("Name=Caf\xC3\xA9") << TextEncoding::Bytes
            << QByteArray("Name=Caf\xC3\xA9");
        // The three-byte UTF-8 mark is removed from text, and its encoding is what puts it back on
        // EncodeText.
        QTest::newRow("UTF-8 with a mark")
            << QByteArray("\xEF\xBB\xBFName=Caf\xC3\xA9") << TextEncoding::Utf8Marked
            << QByteArray("Name=Caf\xC3\xA9");
        // The length 14 is explicit because the bytes contain NULs. After the FF FE mark, each
        // little-endian 16-bit unit becomes UTF-8; for example, the bytes E9 00 give U+00E9, which
        // is C3 A9. The surrogate pair becomes one four-byte sequence.
        QTest::newRow("UTF-16LE: ASCII, two- and three-byte characters, a pair")
            << QByteArray("\xFF\xFEN\0=\0\xE9\0\xAC\x20\x3D\xD8\x00\xDE", 14)
            << TextEncoding::Utf16LeMarked << QByteArray("N=\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
        // A lone surrogate becomes a three-byte sequence; D800 becomes ED A0 80. The final odd
        // byte 0x41 is nowhere in text, yet EncodeText returns it, so DecodedText must carry it
        // beside text.
        QTest::newRow("UTF-16LE damaged: lone surrogates and an odd last byte survive")
            << QByteArray("\xFF\xFE\x00\xD8x\0\x00\xDC\x41", 9) << TextEncoding::Utf16LeMarked
            << QByteArray("\xED\xA0\x80x\xED\xB0\x80");
        // The mark alone gives empty text but still Utf16LeMarked, so encoding back writes the
        // mark again.
        QTest::newRow("UTF-16LE mark alone")
            << QByteArray("\xFF\xFE") << TextEncoding::Utf16LeMarked << QByteArray();
        // Empty input counts as Bytes and encodes back to empty.
        QTest::newRow("empty") << QByteArray() << TextEncoding::Bytes << QByteArray();
    }

    void decodesAndEncodesBackByteForByte() {
        QFETCH(QByteArray, raw);
        QFETCH(TextEncoding, encoding);
        QFETCH(QByteArray, text);
        // Each row is a full round trip: decode, check the encoding and byte form, then re-encode
        // to exactly the raw input.
        const DecodedText decoded = platform::DecodeText(raw);
        QCOMPARE(decoded.encoding, encoding);
        QCOMPARE(decoded.text, text);
        QCOMPARE(platform::EncodeText(decoded), raw);
    }

    // Text added to a UTF-16LE file is taken as UTF-8; a byte that is no UTF-8 as Latin-1.
    void addedTextIsEncodedForTheFile() {
        DecodedText decoded;
        decoded.encoding = TextEncoding::Utf16LeMarked;
        // C3 B6 is valid UTF-8 for U+00F6 and becomes F6 00. The lone F6 is no UTF-8, so it is
        // taken as Latin-1 U+00F6, also F6 00. The trailing C3 has no continuation byte, so it
        // becomes C3 00. The mark FF FE comes first.
        decoded.text = "\xC3\xB6\xF6\xC3";
        QCOMPARE(platform::EncodeText(decoded), QByteArray("\xFF\xFE\xF6\0\xF6\0\xC3\0", 8));
    }

    // Encodings neither the game nor the programs read are named, so a reader can refuse them
    // instead of taking their NUL halves for text; the readable ones, damaged or not, are not.
    void foreignEncodingsNamed_data() {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("name");
        // The text contains a non-ASCII character, so the encodings differ beyond plain ASCII.
        const QString ini = QStringLiteral("[URL]\r\nMap=Index.unr\r\nCafé=1\r\n");
        // Builds raw bytes from the same text in a given encoding. WriteBom prepends that
        // encoding's byte-order mark.
        const auto encoded = [&](QStringConverter::Encoding encoding, bool withMark) {
            QStringEncoder encoder(encoding, withMark ? QStringConverter::Flag::WriteBom
                                                      : QStringConverter::Flag::Default);
            return QByteArray(encoder.encode(ini));
        };
        QTest::newRow("UTF-16LE without mark")
            << encoded(QStringConverter::Utf16LE, false)
            << QStringLiteral("UTF-16LE without a byte-order mark");
        QTest::newRow("UTF-16BE") << encoded(QStringConverter::Utf16BE, false)
                                  << QStringLiteral("UTF-16BE");
        QTest::newRow("UTF-16BE with mark")
            << encoded(QStringConverter::Utf16BE, true) << QStringLiteral("UTF-16BE");
        QTest::newRow("UTF-32LE") << encoded(QStringConverter::Utf32LE, false)
                                  << QStringLiteral("UTF-32");
        QTest::newRow("UTF-32LE with mark")
            << encoded(QStringConverter::Utf32LE, true) << QStringLiteral("UTF-32");
        QTest::newRow("UTF-32BE") << encoded(QStringConverter::Utf32BE, false)
                                  << QStringLiteral("UTF-32");
        // Marked UTF-16LE, UTF-8 and one-byte text are the readable forms, so their name is empty.
        QTest::newRow("UTF-16LE with mark")
            << encoded(QStringConverter::Utf16LE, true) << QString();
        QTest::newRow("UTF-8") << ini.toUtf8() << QString();
        QTest::newRow("one byte per character") << ini.toLatin1() << QString();
        // NULs scattered through one-byte text, and the 4096 NULs in the next row, must not be
        // taken for the empty halves of UTF-16 or UTF-32 characters.
        QTest::newRow("stray NULs") << QByteArray(
                                           "[A]\0\r\nx=\0\0"
                                           "1\r\n\0",
                                           14)
                                    << QString();
        QTest::newRow("a run of NULs after a crash")
            << ini.toLatin1() + QByteArray(4096, '\0') << QString();
        // Two bytes are fewer than one four-byte UTF-32 unit, so they are not named even though
        // their pattern alternates with NUL.
        QTest::newRow("shorter than a character of UTF-32") << QByteArray("A\0", 2) << QString();
    }

    void foreignEncodingsNamed() {
        QFETCH(QByteArray, raw);
        QFETCH(QString, name);
        // ForeignEncoding returns a name only for an encoding to refuse. An empty string means the
        // file is readable.
        QCOMPARE(platform::ForeignEncoding(raw), name);
    }
};

QTEST_GUILESS_MAIN(TestTextEncoding)
#include "test_text_encoding.moc"
