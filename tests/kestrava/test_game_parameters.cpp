// The game parameter text both programs compose their game starts with.

#include <QtTest>

#include "kestrava/game_parameters.h"

using kestrava::GameParameters;

// Each row builds a GameParameters with its chained calls right in the data function and stores
// the resulting Text() beside the text it should produce.
class TestGameParameters : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void gameParametersText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("join: target, options without quoting, then words")
            << GameParameters(u"10.0.0.1:7777")
                   .Option(u"name", u"Zed")
                   .Option(u"team", u"1")
                   .Option(u"OverrideClass", u"")
                   .Word(u"ini=Halcyra.ini")
                   .Text()
            << "10.0.0.1:7777?name=Zed?team=1?OverrideClass= ini=Halcyra.ini";
        // A Flag adds "?Listen" with no "=" and no value.
        QTest::newRow("listen flag") << GameParameters(u"ZRDM-CrellSpire").Flag(u"Listen").Text()
                                     << "ZRDM-CrellSpire?Listen";
        // With no target the text still starts with the blank that goes before every word.
        QTest::newRow("no target: every word after one blank")
            << GameParameters().Word(u"server").Word(u"ZRDM-CrellSpire").Text()
            << " server ZRDM-CrellSpire";
        // Append adds its text as given, its own leading '?' or blank included.
        QTest::newRow("stored pieces appended unchanged")
            << GameParameters(u"Map")
                   .Append(u"?Class=Halcyra.Zed?Skin=Kv.Red")
                   .Append(u" UserIni=KVUser.ini")
                   .Text()
            << "Map?Class=Halcyra.Zed?Skin=Kv.Red UserIni=KVUser.ini";
        QTest::newRow("values with blanks and '?' go in as they are")
            << GameParameters(u"h:1").Option(u"name", u"A B?c").Text() << "h:1?name=A B?c";
    }

    // The rows were composed in the data function, so this slot only compares the two columns.
    void gameParametersText() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
    }
};

QTEST_GUILESS_MAIN(TestGameParameters)
#include "test_game_parameters.moc"
