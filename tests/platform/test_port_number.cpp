// The one reading of ports and small numbers: digits alone, the digit limit, the port range.

#include <QTest>

#include "platform/port_number.h"

using namespace Qt::Literals::StringLiterals;

// Each row is checked twice, once as bytes and once as text, and both readings must agree with the
// expected port.
class TestPortNumber : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A port here is one to five ASCII digits whose value lies from 1 to 65535. "07777" passes at
    // five digits, while "007777" has the same value but fails on length alone.
    void ports_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("port");  // -1: no port
        QTest::newRow("lowest") << QByteArray("1") << 1;
        QTest::newRow("highest") << QByteArray("65535") << 65535;
        QTest::newRow("leading zeros read as written") << QByteArray("07777") << 7777;
        QTest::newRow("zero") << QByteArray("0") << -1;
        QTest::newRow("above the range") << QByteArray("65536") << -1;
        QTest::newRow("six digits") << QByteArray("007777") << -1;
        QTest::newRow("empty") << QByteArray() << -1;
        QTest::newRow("sign") << QByteArray("+7777") << -1;
        QTest::newRow("blank") << QByteArray(" 7777") << -1;
        QTest::newRow("trailing letter") << QByteArray("7777x") << -1;
        // The byte 0xB2 follows the digits, and fromLatin1 turns it into one character outside
        // ASCII. Both readings must refuse it.
        QTest::newRow("Latin-1 superscript two") << QByteArray("77\xb2") << -1;
    }
    // Bytes and text read alike.
    void ports() {
        QFETCH(QByteArray, text);
        QFETCH(int, port);
        // fromLatin1 maps each byte to exactly one character, so both overloads see the same
        // sequence.
        const std::optional<quint16> fromBytes = platform::ParsePort(QByteArrayView(text));
        const std::optional<quint16> fromText = platform::ParsePort(QString::fromLatin1(text));
        QCOMPARE(fromBytes.has_value(), port >= 0);
        QCOMPARE(fromText.has_value(), port >= 0);
        // The values are read only when the row expects a port, since dereferencing an empty
        // optional is undefined.
        if (port >= 0) {
            QCOMPARE(int(*fromBytes), port);
            QCOMPARE(int(*fromText), port);
        }
    }

    // The second argument limits how many digits are taken. Nine digits with a limit of nine give
    // the value, and ten digits with a limit of ten give none.
    void digitsOtherThanAsciiAreNoDigits() {
        QVERIFY(!platform::DecimalDigits(u"\u0661\u0662"_s, 5));  // Arabic-Indic digits
        QCOMPARE(platform::DecimalDigits(u"123456789"_s, 9), 123456789);
        QVERIFY(!platform::DecimalDigits(u"1234567890"_s, 10));  // past what an int holds
    }
};

QTEST_GUILESS_MAIN(TestPortNumber)
#include "test_port_number.moc"
