// vantor-query --prometheus against simulated servers, read back by a small strict reader of the
// Prometheus text format: one server up, one silent with a stored name holding a quote and a
// backslash, and the label escaping on its own.

#include <QFile>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include "monitor/cli/prometheus_listing.h"
#include "tests/support/program_run.h"
#include "tools/simulator/game_server_simulator.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// ---- a strict reader of the text exposition format (version 0.0.4)

struct Sample {
    QByteArray name;
    QMap<QByteArray, QByteArray> labels;  // unescaped values
    double value = 0;
};

struct Exposition {
    QMap<QByteArray, QByteArray> help;  // unescaped docstrings
    QMap<QByteArray, QByteArray> type;
    QList<Sample> samples;
    QByteArray error;  // empty when the whole text was read

    // Collects the samples whose name is exactly the given one, in the order they were read, so a
    // test can check both how many there are and which came first.
    QList<Sample> Of(QByteArrayView name) const {
        QList<Sample> found;
        for (const Sample& sample : samples) {
            if (sample.name == name) {
                found.append(sample);
            }
        }
        return found;
    }
};

// Metric names take letters, '_' and ':' anywhere and digits after the first character, so
// "a_b:c1" passes while "1x" and an empty name fail.
bool IsMetricName(QByteArrayView name) {
    if (name.isEmpty()) {
        return false;
    }
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool isLetter =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
        if (!isLetter && !(i > 0 && c >= '0' && c <= '9')) {
            return false;
        }
    }
    return true;
}

// Label names follow the metric-name rule but may not hold ':'.
bool IsLabelName(QByteArrayView name) {
    return IsMetricName(name) && !name.contains(':');
}

// A sample value as Go's float parser takes it.
std::optional<double> Value(const QByteArray& text) {
    if (text == "NaN") {
        return qQNaN();
    }
    if (text == "+Inf" || text == "-Inf") {
        return text.startsWith('+') ? qInf() : -qInf();
    }
    bool isNumber = false;
    const double value = text.toDouble(&isNumber);
    return isNumber ? std::optional(value) : std::nullopt;
}

// Unescapes a docstring (only \\ and \n) or, with quotes, a label value (also \"); nullopt on
// any other escape.
std::optional<QByteArray> Unescape(QByteArrayView text, bool isLabelValue) {
    // A backslash and the character after it become one byte; a backslash as the very last byte
    // has nothing to escape and is refused.
    QByteArray plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            plain += text[i];
            continue;
        }
        if (++i == text.size()) {
            return std::nullopt;
        }
        switch (text[i]) {
            case '\\':
                plain += '\\';
                break;
            case 'n':
                plain += '\n';
                break;
            // A docstring has no quotes around it, so an escaped quote is accepted only inside a
            // label value.
            case '"':
                if (!isLabelValue) {
                    return std::nullopt;
                }
                plain += '"';
                break;
            default:
                return std::nullopt;
        }
    }
    return plain;
}

// Reads the whole text or stops at the first problem, keeping whatever was read before it; each
// refusal writes error as "line N: why", where N counts from 1.
Exposition Read(const QByteArray& text) {
    Exposition read;
    auto fail = [&read](qsizetype line, const QByteArray& why) {
        read.error = "line " + QByteArray::number(line + 1) + ": " + why;
        return read;
    };
    // A round trip through QString replaces any invalid UTF-8 sequence, so the bytes come back
    // different exactly when the text was not UTF-8.
    if (QString::fromUtf8(text).toUtf8() != text) {
        return fail(-1, "not UTF-8");
    }
    if (!text.endsWith('\n')) {
        return fail(-1, "the last line has no line feed");
    }
    // A family counts as closed once a sample with another name follows its samples; after that,
    // neither more of its samples nor its HELP or TYPE may appear. current holds the family whose
    // samples are being read now.
    QSet<QByteArray> closedFamilies;  // families whose samples ended
    // Holds one key per series already seen, built from the name and all label pairs, so the same
    // series twice is refused.
    QSet<QByteArray> series;
    QByteArray current;
    // The final line feed is checked above and chopped here, so the split does not end with an
    // empty line.
    const QList<QByteArray> lines = text.chopped(1).split('\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QByteArray& line = lines[n];
        if (line.contains('\r')) {
            return fail(n, "carriage return");
        }
        if (line.trimmed().isEmpty()) {
            continue;
        }
        if (line.startsWith('#')) {
            // Only "# HELP name ..." and "# TYPE name ..." are read; any other line starting with
            // '#' is a comment and is skipped.
            const QList<QByteArray> words = line.mid(1).trimmed().split(' ');
            if (words.size() < 2 || (words[0] != "HELP" && words[0] != "TYPE")) {
                continue;  // a comment
            }
            const QByteArray& name = words[1];
            if (!IsMetricName(name)) {
                return fail(n, "bad metric name " + name);
            }
            // HELP and TYPE must come before the first sample of their family, which is why
            // current is checked as well as the closed set.
            if (closedFamilies.contains(name) || current == name) {
                return fail(n, words[0] + " after the samples of " + name);
            }
            if (words[0] == "TYPE") {
                static const QSet<QByteArray> kTypes = {"counter", "gauge", "histogram", "summary",
                                                        "untyped"};
                if (words.size() != 3 || !kTypes.contains(words[2])) {
                    return fail(n, "bad TYPE line");
                }
                if (read.type.contains(name)) {
                    return fail(n, "second TYPE of " + name);
                }
                read.type.insert(name, words[2]);
            } else {
                // The docstring is everything after the name and one space, so "# HELP a_b A."
                // gives "A.".
                const qsizetype start = line.indexOf(name) + name.size() + 1;
                const std::optional<QByteArray> help = Unescape(line.mid(start), false);
                if (!help || read.help.contains(name)) {
                    return fail(n, "bad or second HELP of " + name);
                }
                read.help.insert(name, *help);
            }
            continue;
        }
        Sample sample;
        qsizetype i = 0;
        // The name ends at the first '{' or space; a line with neither is all name and then fails
        // below for having no value.
        while (i < line.size() && line[i] != '{' && line[i] != ' ') {
            ++i;
        }
        sample.name = line.left(i);
        if (!IsMetricName(sample.name)) {
            return fail(n, "bad metric name " + sample.name);
        }
        // Labels are read as name="value" pairs up to the closing brace, with a comma after each
        // pair, so the trailing comma in {x="1",} is accepted.
        if (i < line.size() && line[i] == '{') {
            ++i;
            while (i < line.size() && line[i] != '}') {
                const qsizetype equals = line.indexOf('=', i);
                if (equals < 0 || line.size() <= equals + 1 || line[equals + 1] != '"') {
                    return fail(n, "label without =\"");
                }
                const QByteArray label = line.mid(i, equals - i);
                qsizetype end = equals + 2;
                // Scans to the closing quote and skips two bytes at each backslash, so for a\"b
                // the escaped quote is not taken as the end.
                while (end < line.size() && line[end] != '"') {
                    end += line[end] == '\\' ? 2 : 1;
                }
                if (end >= line.size()) {
                    return fail(n, "label value without its closing quote");
                }
                const std::optional<QByteArray> value =
                    Unescape(QByteArrayView(line).sliced(equals + 2, end - equals - 2), true);
                if (!IsLabelName(label) || !value || sample.labels.contains(label)) {
                    return fail(n, "bad label " + label);
                }
                sample.labels.insert(label, *value);
                i = end + 1;
                if (i < line.size() && line[i] == ',') {
                    ++i;
                } else if (i >= line.size() || line[i] != '}') {
                    return fail(n, "labels not separated by commas");
                }
            }
            if (i >= line.size()) {
                return fail(n, "labels without their closing brace");
            }
            ++i;
        }
        // simplified() folds runs of blanks, so "} 1.5e3" leaves one word while "1 1700000000000"
        // leaves two and is refused.
        const QList<QByteArray> rest = line.mid(i).simplified().split(' ');
        if (rest.size() != 1) {
            // The textfile collector refuses samples with time stamps.
            return fail(n, "not one value after the labels");
        }
        const std::optional<double> value = Value(rest[0]);
        if (!value) {
            return fail(n, "bad value " + rest[0]);
        }
        sample.value = *value;
        // A new sample name closes the family read so far; coming back to a closed name means its
        // samples were split by another family.
        if (sample.name != current) {
            if (closedFamilies.contains(sample.name)) {
                return fail(n, "the samples of " + sample.name + " are not together");
            }
            if (!current.isEmpty()) {
                closedFamilies.insert(current);
            }
            current = sample.name;
        }
        // Each sample needs both a HELP and a TYPE line for its name, read earlier in the text.
        if (!read.type.contains(sample.name) || !read.help.contains(sample.name)) {
            return fail(n, sample.name + " has no HELP or TYPE line before its samples");
        }
        // QMap iterates in key order, so the key is the same whatever order the labels were
        // written in; with name a_b and label x="1" it is "a_b\0x\0" followed by "1".
        QByteArray key = sample.name;
        for (auto it = sample.labels.cbegin(); it != sample.labels.cend(); ++it) {
            key += '\0' + it.key() + '\0' + it.value();
        }
        if (series.contains(key)) {
            return fail(n, "a second sample of the same series");
        }
        series.insert(key);
        read.samples.append(sample);
    }
    return read;
}

QString Target(const gamesim::GameServerSimulator& simulator, int index) {
    return u"127.0.0.1:%1"_s.arg(simulator.GamePort(index));
}

// Builds one round result with a fixed name and map; players and ping are passed as the raw text a
// server row holds, leading blank included, as in " 3/16" and " 41".
monitor::cli::Outcome Server(QByteArray address, QByteArray port, bool isAnswered,
                             QByteArray players, QByteArray ping) {
    monitor::cli::Outcome outcome;
    outcome.entry.address = std::move(address);
    outcome.entry.port = std::move(port);
    outcome.entry.name = "Arena";
    outcome.entry.map = "DM-Deck16][";
    outcome.entry.players = std::move(players);
    outcome.entry.ping = std::move(ping);
    outcome.isAnswered = isAnswered;
    return outcome;
}

}  // namespace

class TestVantorQueryPrometheus : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The reader itself refuses what the format or the collector refuses.
    void readerRefuses_data() {
        // Every row adds one flaw to an otherwise valid text; only the row tagged "accepted"
        // should read without error.
        QTest::addColumn<QByteArray>("text");
        // Shared HELP and TYPE lines for a_b, so each row refuses for its own reason and not for a
        // missing header.
        const QByteArray header = "# HELP a_b A.\n# TYPE a_b gauge\n";
        // Holds all three label escapes, a trailing comma and an exponent value.
        QTest::newRow("accepted") << header + "a_b{x=\"\\\\ \\\" \\n\",} 1.5e3\n";
        QTest::newRow("no final line feed") << header + "a_b 1";
        QTest::newRow("unknown escape") << header + "a_b{x=\"\\t\"} 1\n";
        QTest::newRow("unclosed value") << header + "a_b{x=\"1} 1\n";
        QTest::newRow("time stamp") << header + "a_b 1 1700000000000\n";
        QTest::newRow("no TYPE") << QByteArray("# HELP a_b A.\na_b 1\n");
        QTest::newRow("same series twice") << header + "a_b{x=\"1\"} 1\na_b{x=\"1\"} 2\n";
        QTest::newRow("family split")
            << header + "a_b 1\n# HELP c C.\n# TYPE c gauge\nc 1\na_b{x=\"2\"} 2\n";
        QTest::newRow("bad value") << header + "a_b one\n";
        QTest::newRow("bad label name") << header + "a_b{1x=\"1\"} 1\n";
    }
    void readerRefuses() {
        QFETCH(QByteArray, text);
        const Exposition read = Read(text);
        // Passes when the reader accepts the "accepted" row and refuses every other row.
        QCOMPARE(read.error.isEmpty(), QByteArrayView(QTest::currentDataTag()) == "accepted");
    }

    void labelValues_data() {
        QTest::addColumn<QByteArray>("serverText");
        QTest::addColumn<QByteArray>("labelValue");
        // Each row pairs raw server text with the exact bytes expected between the quotes of a
        // label.
        QTest::newRow("plain") << QByteArray("ZR Arena") << QByteArray("ZR Arena");
        QTest::newRow("quote, backslash, line feed")
            << QByteArray("a\"b\\c\nd") << QByteArray("a\\\"b\\\\c\\nd");
        // Backslashes that are already in the server text are doubled again and its quote escaped,
        // so \n stays two characters instead of becoming a line feed.
        QTest::newRow("escapes are not read twice")
            << QByteArray("\\n\\\"") << QByteArray("\\\\n\\\\\\\"");
        QTest::newRow("Windows-1252 becomes UTF-8")
            << QByteArray("Bj\xf6rn") << QByteArray("Bj\xc3\xb6rn");
        QTest::newRow("UTF-8 stays") << QByteArray("Bj\xc3\xb6rn") << QByteArray("Bj\xc3\xb6rn");
    }
    void labelValues() {
        QFETCH(QByteArray, serverText);
        QFETCH(QByteArray, labelValue);
        QCOMPARE(monitor::cli::PrometheusLabelValue(serverText), labelValue);
    }

    // A server named twice gives one series; a silent server and an answer without counts or
    // ping give no made-up values.
    void roundWithoutMadeUpValues() {
        // The first and third entries are the same server, so the up family should have three
        // samples, not four; the second did not answer and the fourth answered without a player
        // count.
        QList<monitor::cli::Outcome> round = {
            Server("10.0.0.1", "7777", true, " 3/16", " 41"),
            Server("10.0.0.2", "7777", false, "", "9999"),
            Server("10.0.0.1", "7777", true, " 3/16", " 41"),
            Server("10.0.0.3", "7777", true, "", "9999"),
        };
        // Only the first entry has humans and bots set, so only it should get those samples.
        round[0].entry.match.humans = 2;
        round[0].entry.match.bots = 1;
        // The second argument is the round's duration in milliseconds: 1234 is read back as 1.234
        // seconds.
        const Exposition read = Read(monitor::cli::PrometheusExposition(round, 1234));
        QVERIFY2(read.error.isEmpty(), read.error.constData());
        // Up is written for every distinct server, answered or not.
        QCOMPARE(read.Of("vantor_server_up").size(), 3);
        QCOMPARE(read.Of("vantor_server_players").size(), 1);
        QCOMPARE(read.Of("vantor_server_max_players").size(), 1);
        // Humans and bots only where the server told them.
        QCOMPARE(read.Of("vantor_server_humans").size(), 1);
        QCOMPARE(read.Of("vantor_server_humans")[0].value, 2.0);
        QCOMPARE(read.Of("vantor_server_bots")[0].value, 1.0);
        const QList<Sample> ping = read.Of("vantor_server_ping_seconds");
        QCOMPARE(ping.size(), 1);
        // A ping of " 41" milliseconds comes out as 0.041 seconds; the 9999 pings on the silent
        // entry and on the answer without counts give no sample.
        QCOMPARE(ping[0].value, 0.041);
        QCOMPARE(read.Of("vantor_query_duration_seconds").constFirst().value, 1.234);
    }

    void liveRound() {
        // The answering server's own host name holds quotes, so it checks label escaping on live
        // output.
        gamesim::SimServer up;
        up.hostName = "Say \"hi\" to ZR";
        up.map = "CTF-Face";
        up.maxPlayers = 12;
        up.players = {{"Amy", "5", 40, "0", "Female Commando"},
                      {"Rook", "3", 41, "1", "Male Commando"}};
        gamesim::SimServer silent;
        // A silent server never answers, so its round ends on the query time-out.
        silent.isSilent = true;
        gamesim::GameServerSimulator simulator;
        QVERIFY(simulator.StartOnFreePorts({up, silent}));
        // The silent server keeps the name stored for it, as the monitor's row does.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QFile ini(folder.filePath(u"Vantor.ini"_s));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // The stored entries use CRLF line ends and a backslash and quotes in the second name,
        // which is the name the silent server should keep.
        ini.write(u"[Halcyra.Servers]\r\nServer01=%1 Old\r\nServer02=%2 Back\\slash \"B\"\r\n"_s
                      .arg(Target(simulator, 0), Target(simulator, 1))
                      .toUtf8());
        ini.close();

        // The 700 ms time-out keeps the test short while still letting the answering server reply.
        const testsupport::ProgramRun run = testsupport::RunBuiltProgram(
            u"monitor/vantor-query"_s,
            {u"--prometheus"_s, u"--timeout"_s, u"700"_s, u"--system-folder"_s, folder.path()});
        // The tool exits with 1 when any server stayed silent, and it still writes the exposition.
        QCOMPARE(run.exitCode, 1);  // a server was silent
        const Exposition read = Read(run.out);
        QVERIFY2(read.error.isEmpty(), QByteArray(read.error + "\n" + run.out).constData());
        // Every family the tool writes is declared as a gauge.
        for (const QByteArray& family : read.type.keys()) {
            QCOMPARE(read.type.value(family), QByteArray("gauge"));
        }

        const QList<Sample> upSamples = read.Of("vantor_server_up");
        QCOMPARE(upSamples.size(), 2);
        // The up samples are expected in the order of the stored servers, answered server first.
        QCOMPARE(upSamples[0].labels.value("server"), Target(simulator, 0).toUtf8());
        // The answering server's own name replaces the stored "Old".
        QCOMPARE(upSamples[0].labels.value("name"), QByteArray("Say \"hi\" to ZR"));
        QCOMPARE(upSamples[0].labels.value("map"), QByteArray("CTF-Face"));
        QCOMPARE(upSamples[0].value, 1.0);
        QCOMPARE(upSamples[1].labels.value("server"), Target(simulator, 1).toUtf8());
        // This is the stored name, unescaped by the reader, which shows that its quotes and
        // backslash went through the label escaping.
        QCOMPARE(upSamples[1].labels.value("name"), QByteArray("Back\\slash \"B\""));
        QCOMPARE(upSamples[1].value, 0.0);

        // Counts and ping for the server that answered only, with its labels.
        for (const char* name :
             {"vantor_server_players", "vantor_server_max_players", "vantor_server_ping_seconds"}) {
            const QList<Sample> samples = read.Of(name);
            QCOMPARE(samples.size(), 1);
            // These samples carry exactly the same labels as the answering server's up sample.
            QCOMPARE(samples[0].labels, upSamples[0].labels);
        }
        // Two players come from the two simulated players, and 12 from maxPlayers.
        QCOMPARE(read.Of("vantor_server_players")[0].value, 2.0);
        QCOMPARE(read.Of("vantor_server_max_players")[0].value, 12.0);
        const double ping = read.Of("vantor_server_ping_seconds")[0].value;
        // The ping has to fit inside the 700 ms time-out.
        QVERIFY2(ping >= 0 && ping < 0.7, QByteArray::number(ping).constData());
        const QList<Sample> duration = read.Of("vantor_query_duration_seconds");
        QCOMPARE(duration.size(), 1);
        // The duration is for the whole round, so it has no server labels.
        QVERIFY(duration[0].labels.isEmpty());
        // The round waited for the silent server's time-out (coarse timers may end it 5% early).
        QVERIFY2(duration[0].value >= 0.6 && duration[0].value < 30,
                 QByteArray::number(duration[0].value).constData());
    }
};

QTEST_GUILESS_MAIN(TestVantorQueryPrometheus)
#include "test_vantor_query_prometheus.moc"
