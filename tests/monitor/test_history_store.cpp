// The history database on a manual clock: minute samples folded into hours and pruned, players
// seen and joins, two processes writing at once, a damaged file moved aside, a folder that
// cannot hold the file, a database of a later schema, and forgetting.

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include "fakes/manual_clock.h"
#include "fakes/manual_timer.h"
#include "monitor/find/server_source.h"
#include "monitor/history/history_keeper.h"
#include "monitor/history/history_sample.h"
#include "monitor/history/history_store.h"

using namespace monitor;
using namespace Qt::Literals::StringLiterals;

namespace {

// 2026-03-02 00:00:00 UTC, a Monday.
constexpr qint64 kStartS = 1772409600;

HistoryObservation Observation(int port, bool isAnswered, int humans,
                               QList<QByteArray> names = {}) {
    HistoryObservation observation;
    observation.server = {"127.0.0.1", QByteArray::number(port),
                          "Server " + QByteArray::number(port)};
    observation.sample.isAnswered = isAnswered;
    observation.sample.humans = isAnswered ? humans : 0;
    observation.sample.players = isAnswered ? humans + 1 : 0;
    observation.sample.bots = isAnswered ? 1 : 0;
    observation.sample.maximum = 16;
    observation.sample.map = "DM-Deck";
    observation.sample.pingMs = isAnswered ? 40 : -1;
    observation.playerNames = std::move(names);
    return observation;
}

// Calls MaintainStep until it reports nothing more to do and returns how many steps did work. The
// cap of 10000 ends the loop if a step keeps reporting work, so the test fails at a count check
// instead of hanging.
int Folds(HistoryStore& store) {
    int steps = 0;
    while (store.MaintainStep() && steps < 10000) {
        ++steps;
    }
    return steps;
}

// Counts a table's rows on its own read-only connection, apart from any HistoryStore. It gives -1
// when the query yields no row, so a missing table shows up as a mismatch rather than as zero.
qint64 CountRows(const QString& path, const char* table) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    const QByteArray sql = QByteArray("SELECT count(*) FROM ") + table;
    sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
    const qint64 count = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return count;
}

}  // namespace

// Every test function shares one temporary folder and one manual clock; init puts the database
// path and the clock back to their starting state before each one.
class TestHistoryStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before each test function. The database sits two folders below the
    // temporary folder, so Open has to create the path. Only the file of the previous test is
    // removed, which means a test that leaves other files must remove them itself.
    void init() {
        QVERIFY(m_dir.isValid());
        m_path = m_dir.filePath(u"state/vantor/history.sqlite"_s);
        QFile::remove(m_path);
        m_clock.SetNowMs(kStartS * 1000);
    }

    void minuteSamplesFoldIntoHoursAndAgeOut() {
        HistoryStore store(m_clock);
        QVERIFY(store.Open(m_path));
        // Two hours of minute samples: the first hour 0..59 humans with ten silent minutes,
        // the second hour 5 humans throughout.
        for (int minute = 0; minute < 120; ++minute) {
            // Minutes 20..29 are silent, 10 of the first 60, which gives 50 answered in the first
            // hour.
            const bool isAnswered = !(minute >= 20 && minute < 30);
            // In the first hour humans equals the minute (0..59); in the second it is 5
            // throughout.
            const int humans = minute < 60 ? minute : 5;
            QVERIFY(store.AddRound({Observation(7000, isAnswered, humans)}));
            // Sample n lands at kStartS + 60n, and the clock ends at kStartS + 7200, so both hours
            // are over when the folds run.
            m_clock.AdvanceMs(60'000);
        }
        const HistoryServer server = *store.FindServer("127.0.0.1", "7000");
        QCOMPARE(store.Samples(server, 0).size(), 120);
        // One step for each finished hour, kStartS and kStartS + 3600.
        QCOMPARE(Folds(store), 2);  // the two finished hours, nothing to prune yet
        const QList<HistoryHour> hours = store.Hours(server, 0);
        QCOMPARE(hours.size(), 2);
        QCOMPARE(hours[0].hourS, kStartS);
        QCOMPARE(hours[0].samples, 60);
        QCOMPARE(hours[0].answered, 50);
        QCOMPARE(hours[0].humansMin, 0);
        QCOMPARE(hours[0].humansMax, 59);
        // 0..59 without 20..29: (1770 - 245) / 50.
        QCOMPARE(hours[0].humansMean, 1525.0 / 50);
        // Up share is answered over samples: 50 / 60.
        QCOMPARE(hours[0].UpShare(), 50.0 / 60);
        QCOMPARE(hours[1].humansMin, 5);
        QCOMPARE(hours[1].humansMax, 5);
        // 5 humans plus the one bot that Observation always adds.
        QCOMPARE(hours[1].playersMean, 6.0);

        // A late sample of a folded hour (another writer's) adds to that hour.
        m_clock.SetNowMs((kStartS + 3600 + 30) * 1000);
        QVERIFY(store.AddRound({Observation(7000, true, 50)}));
        // Moving past that hour again lets maintenance fold the late sample in: 60 + 1 samples,
        // and a maximum of 50.
        m_clock.SetNowMs((kStartS + 3 * 3600) * 1000);
        QVERIFY(Folds(store) >= 1);
        QCOMPARE(store.Hours(server, 0)[1].humansMax, 50);
        QCOMPARE(store.Hours(server, 0)[1].samples, 61);

        // Minute samples go after 48 hours, the hours stay.
        m_clock.SetNowMs((kStartS + 2 * 3600 + kSampleKeepS + 1) * 1000);
        Folds(store);
        QCOMPARE(store.Samples(server, 0).size(), 0);
        QCOMPARE(store.Hours(server, 0).size(), 2);
        // The time last answered outlives the minute samples it came from.
        QVERIFY(store.LastAnswered(server).has_value());
        // Hours go after 400 days.
        m_clock.SetNowMs((kStartS + 2 * 3600 + kHourKeepS + 1) * 1000);
        Folds(store);
        QCOMPARE(store.Hours(server, 0).size(), 0);
    }

    void playersSeenJoinsAndLastAnswered() {
        HistoryStore store(m_clock);
        QVERIFY(store.Open(m_path));
        // Round 1 at kStartS: 7000 answers with Zed and Ann while 7001 is silent. Round 2, an hour
        // later, is the other way round.
        QVERIFY(store.AddRound(
            {Observation(7000, true, 2, {"Zed", "Ann"}), Observation(7001, false, 0)}));
        m_clock.AdvanceMs(3600'000);
        QVERIFY(store.AddRound({Observation(7000, false, 0), Observation(7001, true, 1, {"Zed"})}));
        QVERIFY(store.AddJoin({"127.0.0.1", "7001", {}}));
        m_clock.AdvanceMs(60'000);
        QVERIFY(store.AddJoin({"127.0.0.1", "7000", {}}));

        const std::optional<PlayerSighting> zed = store.LastSeen("Zed");
        QVERIFY(zed.has_value());
        // Zed's later sighting wins: round 2 on 7001, at kStartS + 3600.
        QCOMPARE(zed->server.port, "7001");
        QCOMPARE(zed->server.name, "Server 7001");
        QCOMPARE(zed->timeS, kStartS + 3600);
        QCOMPARE(store.LastSeen("Ann")->timeS, kStartS);
        QVERIFY(!store.LastSeen("zed").has_value());  // names are kept as sent

        // A silent server keeps the name it last answered with.
        const HistoryServer first = *store.FindServer("127.0.0.1", "7000");
        QCOMPARE(first.name, "Server 7000");
        // 7000 was silent in round 2, so it last answered in round 1.
        QCOMPARE(*store.LastAnswered(first), kStartS);

        const QList<RecentJoin> joins = store.RecentJoins();
        QCOMPARE(joins.size(), 2);
        // The 7000 join came 60 seconds after the 7001 one (kStartS + 3660), so it is listed
        // first.
        QCOMPARE(joins[0].server.port, "7000");
        QCOMPARE(joins[0].lastJoinS, kStartS + 3660);
        QCOMPARE(joins[1].server.port, "7001");
    }

    // Find Servers' "Recently played": the servers joined, the latest first, each with the
    // date of its last join.
    void recentlyPlayedSource() {
        HistoryStore store(m_clock);
        QVERIFY(store.Open(m_path));
        QVERIFY(store.AddJoin({"10.0.0.1", "7777", "A"}));
        // A full day between the joins puts them on different dates.
        m_clock.AdvanceMs(86400'000);
        QVERIFY(store.AddJoin({"10.0.0.2", "7000", "B"}));
        RecentSource source(store.RecentJoins());
        RunSource(source);
        const QList<FoundCandidate>& found = source.Candidates();
        QCOMPARE(found.size(), 2);
        QCOMPARE(found[0].address, "10.0.0.2");
        QCOMPARE(found[0].gamePort, 7000);
        // fromSecsSinceEpoch gives local time, so the expected date is formatted the same way
        // whatever zone the test runs in.
        const QString day =
            QDateTime::fromSecsSinceEpoch(kStartS + 86400).toString(u"yyyy-MM-dd"_s);
        QVERIFY2(found[0].description.startsWith(u"last joined "_s + day),
                 qPrintable(found[0].description));
        QCOMPARE(found[1].address, "10.0.0.1");
        QCOMPARE(source.Lines(),
                 QStringList{u"2 servers joined through Vantor, the latest first."_s});
        // mid(0, 1) keeps only the latest join, which checks the singular wording.
        RecentSource one(store.RecentJoins().mid(0, 1));
        RunSource(one);
        QCOMPARE(one.Lines(), QStringList{u"1 server joined through Vantor."_s});
        RecentSource none({});
        RunSource(none);
        QVERIFY(none.Candidates().isEmpty());
        // An empty source still has one line to show, with no candidates.
        QCOMPARE(none.Lines().size(), 1);
    }

    void twoProcessesWritingAtOnceKeepEverySample() {
        HistoryStore store(m_clock);
        // The file and its tables are made here and then closed, so only the two writer processes
        // hold it while they run.
        QVERIFY(store.Open(m_path));  // made here; the writers share it
        store.Close();
        // The writer is a separate program found under the build folder named by KV_BUILD_DIR.
        const QString writer = qEnvironmentVariable("KV_BUILD_DIR") + u"/tests/history_writer"_s;
        QVERIFY2(QFile::exists(writer), qPrintable(writer));
        constexpr int kRounds = 300;
        constexpr int kServers = 20;
        QProcess a, b;
        a.start(writer, {m_path, QString::number(kRounds), QString::number(kServers), u"A"_s});
        b.start(writer, {m_path, QString::number(kRounds), QString::number(kServers), u"B"_s});
        QVERIFY(a.waitForFinished(60'000));
        QVERIFY(b.waitForFinished(60'000));
        QVERIFY2(a.exitCode() == 0, a.readAllStandardError().constData());
        QVERIFY2(b.exitCode() == 0, b.readAllStandardError().constData());
        // Each of the two writers writes 300 rounds of 20 servers: 2 × 300 × 20 = 12000 samples,
        // none lost to the other writer's locks.
        QCOMPARE(CountRows(m_path, "sample"), 2 * kRounds * kServers);
        // Both writers name the same 20 servers, and those end up as 20 rows, not 40.
        QCOMPARE(CountRows(m_path, "server"), kServers);
    }

    // A round only appends to the journal; the journal is folded into the file on the
    // checkpointer's own connection, with no upkeep step or further write asked for, and a
    // writer faster than the folds (here: rounds with no pause at all) still keeps it bounded.
    void journalIsFoldedOffTheWritersThread() {
        HistoryStore store(m_clock);
        QVERIFY(store.Open(m_path));
        // SQLite keeps its write-ahead log beside the database under the "-wal" suffix.
        const QString journal = m_path + u"-wal"_s;
        const qint64 sizeAtOpen = QFileInfo(m_path).size();
        // A write-ahead-log frame is a 24-byte frame header plus one page, here taken as 4096
        // bytes.
        constexpr qint64 kFrameBytes = 4096 + 24;
        int rounds = 0;
        qint64 largestJournal = 0;
        const auto writeRound = [&] {
            QList<HistoryObservation> round;
            for (int server = 0; server < 20; ++server) {
                // Player names cycle through 40 values, so rounds keep writing sightings along
                // with samples.
                round.append(Observation(7000 + server, true, server % 5,
                                         {"p" + QByteArray::number(rounds % 40)}));
            }
            m_clock.AdvanceMs(60'000);
            ++rounds;
            const bool isWritten = bool(store.AddRound(round));
            largestJournal = std::max(largestJournal, QFileInfo(journal).size());
            return isWritten;
        };
        // Writes until the log holds kHistoryFoldPages frames. The cap of 2000 rounds stops the
        // loop if it never gets there.
        while (QFileInfo(journal).size() < kHistoryFoldPages * kFrameBytes && rounds < 2000) {
            QVERIFY(writeRound());
        }
        // Neither MaintainStep nor another round is called here; the log is still folded within
        // the wait.
        QTRY_VERIFY_WITH_TIMEOUT(store.JournalFolds() > 0, 10'000);
        QVERIFY(QFileInfo(m_path).size() > sizeAtOpen);  // the pages reached the file itself
        for (int i = 0; i < 1000; ++i) {
            QVERIFY(writeRound());
        }
        // The largest log size seen across all the rounds stays under twice
        // kHistoryFoldInWriterPages frames.
        QVERIFY2(largestJournal < 2 * kHistoryFoldInWriterPages * kFrameBytes,
                 qPrintable(QString::number(largestJournal)));
        store.Close();
        // Closing the last connection removes the write-ahead log.
        QVERIFY(!QFile::exists(journal));
        QCOMPARE(CountRows(m_path, "sample"), qint64(rounds) * 20);
    }

    void damagedFileIsMovedAsideAndANewOneWorks_data() {
        QTest::addColumn<QByteArray>("content");
        // 5000 bytes with no database header.
        QTest::newRow("not a database") << QByteArray(5000, 'x');
        // The 16-byte SQLite header text, its closing NUL included, followed by bytes that are not
        // a valid database.
        QByteArray header("SQLite format 3\0", 16);
        QTest::newRow("a header and garbage") << header + QByteArray(8000, '\x7f');
    }

    void damagedFileIsMovedAsideAndANewOneWorks() {
        QFETCH(QByteArray, content);
        QVERIFY(QDir().mkpath(QFileInfo(m_path).absolutePath()));
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();

        HistoryStore store(m_clock);
        QString notice;
        QVERIFY(store.Open(m_path, &notice));
        // The suffix is the manual clock's time, kStartS, written as date-time.
        const QString aside = m_path + u".damaged-20260302-000000"_s;
        QVERIFY2(notice.contains(aside), qPrintable(notice));
        QVERIFY(QFile::exists(aside));
        QFile moved(aside);
        QVERIFY(moved.open(QIODevice::ReadOnly));
        // The damaged file is moved as it is, byte for byte.
        QCOMPARE(moved.readAll(), content);
        QVERIFY(store.AddRound({Observation(7000, true, 3)}));
        QCOMPARE(store.Samples(*store.FindServer("127.0.0.1", "7000"), 0).size(), 1);
        // The folder is shared by every test, so the moved file is removed here.
        QFile::remove(aside);
    }

    void noPlaceForTheFileDropsSamplesWithAReason() {
        HistoryStore store(m_clock);
        QVERIFY(QDir().mkpath(m_dir.filePath(u"blocked"_s)));
        QFile blocker(m_dir.filePath(u"blocked/state"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));  // a file where the folder should be
        blocker.close();
        // The store has to create state/vantor below "blocked", but "state" is a file.
        const platform::Result opened =
            store.Open(m_dir.filePath(u"blocked/state/vantor/history.sqlite"_s));
        QVERIFY(!opened);
        // The reason names the path that stands in the way.
        QVERIFY2(opened.Message().contains(u"blocked/state"_s), qPrintable(opened.Message()));
        QVERIFY(!store.IsOpen());
        // A store that failed to open refuses writes and maintenance, and its reads come back
        // empty.
        QVERIFY(!store.AddRound({Observation(7000, true, 1)}));
        QVERIFY(!store.AddJoin({"127.0.0.1", "7000", {}}));
        QVERIFY(!store.MaintainStep());
        QVERIFY(store.RecentJoins().isEmpty());
    }

    // The keeper holds the rounds and joins made before the window showed and writes them at
    // opening; a history that cannot be kept is told once in the status line.
    void keeperHoldsRoundsUntilOpenAndTellsAFailureOnce() {
        QStringList lines;
        // A manual timer never fires on its own, so nothing runs between the calls below unless
        // the test fires it.
        HistoryKeeper keeper(m_clock, std::make_unique<testsupport::ManualTimer>());
        keeper.SetStatusHandler([&](const QString& line) { lines << line; });
        keeper.Record({Observation(7000, true, 1)});
        keeper.RecordJoin({"127.0.0.1", "7001", "Joined Early"});
        keeper.Record({Observation(7000, false, 0)});
        // Opening writes the two rounds and the join held from before it, the silent round
        // included.
        keeper.Open(m_path);
        QCOMPARE(keeper.Store().Samples(*keeper.Store().FindServer("127.0.0.1", "7000"), 0).size(),
                 2);
        const QList<RecentJoin> joins = keeper.Store().RecentJoins();
        QCOMPARE(joins.size(), 1);
        QCOMPARE(joins[0].server.port, QByteArray("7001"));
        // A successful open reports nothing to the status line.
        QVERIFY(lines.isEmpty());

        QFile blocker(m_dir.filePath(u"not-a-folder"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        HistoryKeeper blocked(m_clock, std::make_unique<testsupport::ManualTimer>());
        blocked.SetStatusHandler([&](const QString& line) { lines << line; });
        // "not-a-folder" is a file, so the open fails and the rounds after it are dropped.
        blocked.Open(m_dir.filePath(u"not-a-folder/vantor/history.sqlite"_s));
        blocked.Record({Observation(7000, true, 1)});
        blocked.Record({Observation(7000, true, 1)});
        // One line for the failed open; the rounds that follow add no more.
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].startsWith(u"History not kept: "_s), qPrintable(lines[0]));
    }

    void laterSchemaIsReadNotWritten() {
        {
            HistoryStore store(m_clock);
            QVERIFY(store.Open(m_path));
            QVERIFY(store.AddRound({Observation(7000, true, 3)}));
        }
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(m_path).constData(), &db), SQLITE_OK);
        // user_version 99 marks the file as having a schema the store does not know.
        QCOMPARE(sqlite3_exec(db, "PRAGMA user_version=99", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);

        HistoryStore store(m_clock);
        QVERIFY(store.Open(m_path));
        QVERIFY(store.IsOpen());
        QVERIFY(!store.IsWritable());
        QCOMPARE(store.Samples(*store.FindServer("127.0.0.1", "7000"), 0).size(), 1);
        // The data can be read but not changed: the new round and forgetting are both refused.
        QVERIFY(!store.AddRound({Observation(7000, true, 4)}));
        QVERIFY(!store.Forget());
    }

    void forgetLeavesNothing() {
        HistoryStore store(m_clock);
        QVERIFY(store.Open(m_path));
        QVERIFY(store.AddRound({Observation(7000, true, 2, {"Zed"})}));
        QVERIFY(store.AddJoin({"127.0.0.1", "7000", {}}));
        QVERIFY(store.Forget());
        QVERIFY(store.Servers().isEmpty());
        QVERIFY(!store.LastSeen("Zed").has_value());
        QVERIFY(store.RecentJoins().isEmpty());
        store.Close();
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The raw file no longer holds the forgotten name, not even in pages freed by the delete.
        QVERIFY(!file.readAll().contains("Zed"));
        // The same store object opens again after Close.
        QVERIFY(store.Open(m_path));  // and it goes on
        QVERIFY(store.AddRound({Observation(7000, true, 2)}));

        // Another program forgets while this one keeps writing: its next samples still count.
        HistoryStore other(m_clock);
        QVERIFY(other.Open(m_path));
        // The other store forgets while this one still has the file open.
        QVERIFY(other.Forget());
        QVERIFY(store.AddRound({Observation(7000, true, 3)}));
        // Only the round written after the forget is left: one sample.
        QCOMPARE(other.Samples(*other.FindServer("127.0.0.1", "7000"), 0).size(), 1);
    }

    void observationOfAQueriedEntry_data() {
        QTest::addColumn<bool>("isAnswered");
        QTest::addColumn<QByteArray>("players");
        QTest::addColumn<QByteArray>("ping");
        QTest::addColumn<int>("toldHumans");  // -1: the query did not tell
        QTest::addColumn<int>("toldBots");
        // players, humans, bots, maximum, ping, names seen
        QTest::addColumn<QList<int>>("expected");
        // Players come from the number before the slash in " 3/16"; with no counts told, all 3 are
        // taken as humans. Names seen are Zed and Ann, since the bot's slot is left out.
        QTest::newRow("answered, humans not told")
            << true << QByteArray(" 3/16") << QByteArray("48") << -1 << -1
            << QList<int>{3, 3, 0, 16, 48, 2};
        QTest::newRow("answered, humans and bots told")
            << true << QByteArray(" 3/16") << QByteArray("48") << 2 << 1
            << QList<int>{3, 2, 1, 16, 48, 2};
        // With only bots told, humans are what is left: 3 − 1 = 2.
        QTest::newRow("bots told alone") << true << QByteArray(" 3/16") << QByteArray("48") << -1
                                         << 1 << QList<int>{3, 2, 1, 16, 48, 2};
        // A silent server keeps no figures even though its texts hold some; ping is -1 and no
        // names are taken.
        QTest::newRow("silent keeps no figures")
            << false << QByteArray(" 2/16") << QByteArray("9999") << -1 << -1
            << QList<int>{0, 0, 0, 0, -1, 0};
        // Empty players and ping texts give zero figures and a ping of -1, but the names in the
        // slots are still taken.
        QTest::newRow("players text not a number") << true << QByteArray("") << QByteArray("") << -1
                                                   << -1 << QList<int>{0, 0, 0, 0, -1, 2};
    }

    void observationOfAQueriedEntry() {
        QFETCH(bool, isAnswered);
        QFETCH(QByteArray, players);
        QFETCH(QByteArray, ping);
        QFETCH(int, toldHumans);
        QFETCH(int, toldBots);
        QFETCH(QList<int>, expected);
        ServerEntry entry;
        entry.address = "10.0.0.1";
        entry.port = "7777";
        entry.name = "Deck";
        entry.players = players;
        entry.ping = ping;
        entry.map = "DM-Deck";
        entry.slots[0].name = "Zed";
        entry.slots[3].name = "Ann";
        entry.slots[5].name = "Bot";
        entry.slots[5].isBot = true;  // not a player anyone looks for
        if (toldHumans >= 0) {
            entry.match.humans = toldHumans;
        }
        if (toldBots >= 0) {
            entry.match.bots = toldBots;
        }
        const HistoryObservation observation = ObservationOf(entry, isAnswered, true);
        const HistorySample& sample = observation.sample;
        QCOMPARE(observation.server.address, "10.0.0.1");
        QCOMPARE(sample.isAnswered, isAnswered);
        QCOMPARE((QList<int>{sample.players, sample.humans, sample.bots, sample.maximum,
                             sample.pingMs, int(observation.playerNames.size())}),
                 expected);
        // A silent server's name is not taken: the history keeps the last one it answered with.
        QCOMPARE(observation.server.name, isAnswered ? QByteArray("Deck") : QByteArray());
    }

private:
    // One temporary folder lives for the whole test object and is removed when the object is
    // destroyed.
    QTemporaryDir m_dir;
    QString m_path;
    testsupport::ManualClock m_clock;
};

// Runs the tests under a QCoreApplication with no widgets; its event loop serves the waits in
// QTRY_VERIFY_WITH_TIMEOUT.
QTEST_GUILESS_MAIN(TestHistoryStore)
#include "test_history_store.moc"
