// vantor-query and the history: the rounds of --watch against the simulator's timeline kept and
// printed by --history, --recent, --forget-history, and their usage errors. The history lives in
// a temporary XDG_STATE_HOME.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include "tests/support/program_run.h"
#include "tools/simulator/game_server_simulator.h"
#include "tools/simulator/scenario.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kRunWaitMs = 30000;

testsupport::ProgramRun RunQuery(const QStringList& arguments) {
    return testsupport::RunBuiltProgram(u"monitor/vantor-query"_s, arguments, kRunWaitMs);
}

// A server a player joins half-way through the first second, and one that goes silent after
// two and a half.
const QByteArray kScenario =
    "{ \"servers\": [\n"
    "    { \"hostname\": \"ZR Team Arena\", \"map\": \"DM-Deck16][\", \"maxPlayers\": 16,\n"
    "      \"players\": [ { \"name\": \"Amy\" }, { \"name\": \"Rook\" } ] },\n"
    "    { \"hostname\": \"ZR Duel\", \"map\": \"DM-Pyramid\", \"maxPlayers\": 2,\n"
    "      \"players\": [ { \"name\": \"Kai\" } ] } ],\n"
    "  \"timeline\": [\n"
    "    { \"atMs\": 500, \"server\": 0, \"join\": { \"name\": \"Zed\" } },\n"
    "    { \"atMs\": 2500, \"server\": 1, \"silent\": true } ] }\n";

QJsonArray JsonOf(const testsupport::ProgramRun& run) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(run.out, &error);
    return document.array();
}

}  // namespace

class TestVantorQueryHistory : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_state.isValid());
        qputenv("XDG_STATE_HOME", QFile::encodeName(m_state.path()));
    }

    void watchRoundsThenHistory() {
        QList<gamesim::SimServer> servers;
        QList<gamesim::TimelineStep> timeline;
        QString error;
        QVERIFY2(gamesim::ParseScenario(kScenario, &servers, &error, gamesim::TextEncoding::Cp1252,
                                        &timeline),
                 qPrintable(error));
        gamesim::GameServerSimulator simulator;
        simulator.SetLifetimeMs(20000);
        QVERIFY(simulator.StartOnFreePorts(servers));
        simulator.PlayTimeline(timeline);
        const QString first = u"127.0.0.1:%1"_s.arg(simulator.GamePort(0));
        const QString second = u"127.0.0.1:%1"_s.arg(simulator.GamePort(1));
        const testsupport::ProgramRun watch = RunQuery(
            {u"--watch"_s, u"1"_s, u"--rounds"_s, u"4"_s, u"--timeout"_s, u"400"_s, first, second});
        QCOMPARE(watch.exitCode, 0);
        QVERIFY2(watch.err.isEmpty(), watch.err.constData());
        QVERIFY(QFile::exists(m_state.filePath(u"vantor/history.sqlite"_s)));

        const testsupport::ProgramRun history =
            RunQuery({u"--history"_s, first, second, u"--since"_s, u"24h"_s});
        QCOMPARE(history.exitCode, 0);
        const QJsonArray shown = JsonOf(history);
        QCOMPARE(shown.size(), 2);
        const QJsonObject arena = shown[0].toObject();
        QCOMPARE(arena[u"name"_s].toString(), u"ZR Team Arena"_s);
        QVERIFY(!arena[u"lastAnswered"_s].isNull());
        QList<int> players;
        for (const QJsonValue& sample : arena[u"samples"_s].toArray()) {
            players.append(sample[u"players"_s].toInt(-1));
            QCOMPARE(sample[u"maximum"_s].toInt(), 16);
            QCOMPARE(sample[u"map"_s].toString(), u"DM-Deck16]["_s);
        }
        QCOMPARE(players, (QList<int>{2, 3, 3, 3}));
        QVERIFY(!arena[u"hours"_s].toArray().isEmpty());
        QList<bool> answered;
        for (const QJsonValue& sample : shown[1].toObject()[u"samples"_s].toArray()) {
            answered.append(sample[u"answered"_s].toBool());
        }
        QCOMPARE(answered, (QList<bool>{true, true, true, false}));

        // Every server the history knows when none is named; no join was made.
        QCOMPARE(JsonOf(RunQuery({u"--history"_s})).size(), 2);
        const testsupport::ProgramRun recent = RunQuery({u"--recent"_s});
        QCOMPARE(recent.exitCode, 0);
        QCOMPARE(JsonOf(recent).size(), 0);

        QCOMPARE(RunQuery({u"--forget-history"_s}).exitCode, 0);
        QCOMPARE(JsonOf(RunQuery({u"--history"_s})).size(), 0);
        // A named server the history never saw is listed with nothing.
        const QJsonArray unknown = JsonOf(RunQuery({u"--history"_s, first}));
        QCOMPARE(unknown.size(), 1);
        QVERIFY(unknown[0].toObject()[u"samples"_s].toArray().isEmpty());
        QVERIFY(unknown[0].toObject()[u"lastAnswered"_s].isNull());
    }

    void usageErrors_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("since without history") << QStringList{u"--since"_s, u"7d"_s};
        QTest::newRow("since not a span") << QStringList{u"--history"_s, u"--since"_s, u"3w"_s};
        QTest::newRow("since beyond what is kept")
            << QStringList{u"--history"_s, u"--since"_s, u"401"_s};
        QTest::newRow("recent with a server") << QStringList{u"--recent"_s, u"10.0.0.1:7777"_s};
        QTest::newRow("two modes") << QStringList{u"--recent"_s, u"--forget-history"_s};
        QTest::newRow("history with a listing option") << QStringList{u"--history"_s, u"--json"_s};
        QTest::newRow("no-history without watch") << QStringList{u"--no-history"_s};
    }

    void usageErrors() {
        QFETCH(QStringList, arguments);
        const testsupport::ProgramRun run = RunQuery(arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY(!run.err.isEmpty());
        QVERIFY(run.out.isEmpty());
    }

private:
    QTemporaryDir m_state;
};

QTEST_MAIN(TestVantorQueryHistory)
#include "test_vantor_query_history.moc"
