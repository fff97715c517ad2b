// Query engine figures: ping accuracy against a delayed server, the pace of full refreshes one
// at a time and in parallel, and the cost of parsing and decoding a full players datagram.
// Prints each figure beside its target.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "benchmarks/bench_simulator_process.h"
#include "monitor/query/parallel_query.h"
#include "monitor/query/protocol.h"
#include "monitor/query/query_cycle.h"
#include "monitor/query/server_text.h"
#include "platform/clock.h"
#include "platform/udp_endpoint.h"
#include "tools/simulator/game_server_simulator.h"

namespace {

// The simulated server holds each reply 40 ms, so a ping read back from the table is compared with
// 40: a reading of 41 counts as an error of 1 ms.
constexpr int kPingDelayMs = 40;
constexpr int kPingRounds = 20;
// Twenty servers, each holding its replies 10 ms, are refreshed one after another; RefreshPace
// derives its ideal from these two values.
constexpr int kRefreshServers = 20;
constexpr int kRefreshDelayMs = 10;
// Each parse figure is the total time over this many rounds divided by the count, so 20000 rounds
// taking 0.4 s report 20 us.
constexpr int kParseRounds = 20000;
// Bounds one RunOne wait. A query that neither finishes nor fails is cut off here and counts as
// not completed.
constexpr int kWaitLimitMs = 10000;
constexpr int kBatchWaitLimitMs = 60000;
constexpr int kSimulatorLifetimeMs = 120000;

// Waits for one query at a time; every wait ends by itself.
class Driver final : public monitor::QueryOwner {
public:
    // Members are built in declaration order: table, endpoint, timer, clock, then the cycle. So
    // every reference handed to the cycle points at an object already constructed, and moving
    // m_cycle above them would break that.
    Driver()
        : m_endpoint(platform::MakeUdpEndpoint()),
          m_timer(platform::MakeQtTimer()),
          m_cycle(table, *m_endpoint, *m_timer, m_clock, *this) {
        // The cycle learns of each timer firing only through this handler.
        m_timer->SetHandler([this] { m_cycle.TimerFired(); });
    }

    // False when the query failed or did not end in time.
    template <typename Start>
    bool RunOne(Start start) {
        // Both flags are cleared for each run, so an outcome from an earlier run never counts for
        // this one.
        m_isDone = false;
        m_isOk = false;
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &m_loop, &QEventLoop::quit);
        // The limit is armed before the query starts, so a query that never calls back still ends
        // the loop after kWaitLimitMs.
        limit.start(kWaitLimitMs);
        start(m_cycle);
        // A query can end inside start itself. A quit issued before exec does not carry into it,
        // so without this check such a run would sit until the limit fires.
        if (!m_isDone) {
            m_loop.exec();
        }
        // Runs on every path, finished or cut off, so the cycle is told to drop a query left
        // pending by the limit and its timer is switched off before the next run.
        m_cycle.Abandon();
        m_timer->SetEnabled(false);
        // A run ended by the limit leaves m_isDone false and returns false, the same as a failure.
        return m_isDone && m_isOk;
    }

    // A row update ends only ping runs. In any other run the wait goes on until players are shown,
    // ScanNext is called, or a failure arrives.
    void ShowEntryRow(int) override {
        if (m_isPingRun) {
            Done(true);
        }
    }
    void ShowPlayers(int) override { Done(true); }
    void ScanNext() override { Done(true); }
    void SetStatusText(const QString& text) override {
        // Only status texts beginning with "Could not" end the run as a failure; every other
        // status text is ignored.
        if (text.startsWith(QStringLiteral("Could not"))) {
            Done(false);
        }
    }
    void ShowConversionError(const QString&) override { Done(false); }

    void SetPingRun(bool isPingRun) { m_isPingRun = isPingRun; }

    monitor::ServerTable table;

private:
    // Reached through the owner callbacks; quitting the loop returns RunOne from exec. A second
    // call in the same run overwrites m_isOk with the later outcome.
    void Done(bool isOk) {
        m_isDone = true;
        m_isOk = isOk;
        m_loop.quit();
    }

    std::unique_ptr<platform::UdpEndpoint> m_endpoint;
    std::unique_ptr<platform::Timer> m_timer;
    platform::SystemClock m_clock;
    monitor::QueryCycle m_cycle;
    QEventLoop m_loop;
    bool m_isDone = false;
    bool m_isOk = false;
    bool m_isPingRun = false;
};

// Each simulated server carries two players, so every full refresh has a players list to fetch.
gamesim::SimServer BenchServer(int delayMs) {
    gamesim::SimServer server;
    server.replyDelayMs = delayMs;
    server.players = {{"A", "3", 40, "0", "Male Commando"}, {"B", "1", 50, "1", "Male Soldier"}};
    return server;
}

void PingAccuracy() {
    gamesim::GameServerSimulator simulator;
    simulator.SetLifetimeMs(60000);
    if (!simulator.StartOnFreePorts({BenchServer(kPingDelayMs)})) {
        std::printf("ping error: simulator could not start\n");
        return;
    }
    Driver driver;
    driver.SetPingRun(true);
    // Only entry 0 is filled in; every ping targets it, and its ping field is read back after each
    // run.
    driver.table.entries[0].address = "127.0.0.1";
    driver.table.entries[0].port = QByteArray::number(simulator.GamePort(0));
    QList<int> errorsMs;
    for (int round = 0; round < kPingRounds; ++round) {
        // Rounds that fail or time out add no error, so the printed count can fall below
        // kPingRounds.
        if (driver.RunOne([](monitor::QueryCycle& cycle) { cycle.StartPing(0); })) {
            errorsMs << std::abs(driver.table.entries[0].ping.toInt() - kPingDelayMs);
        }
    }
    if (errorsMs.isEmpty()) {
        std::printf("ping error: no ping answered\n");
        return;
    }
    // After sorting, index size/2 is the median (the upper one for an even count, element 10 of
    // 20) and last() is the worst error.
    std::sort(errorsMs.begin(), errorsMs.end());
    std::printf(
        "ping error vs %d ms server (%lld pings): median %d ms, max %d ms "
        "(target <= 2 ms)\n",
        kPingDelayMs, qlonglong(errorsMs.size()), errorsMs[errorsMs.size() / 2], errorsMs.last());
}

// Returns the total milliseconds of the refreshes, or -1 when the simulator could not start.
qint64 TimeRefreshes(int delayMs, int* completed) {
    gamesim::GameServerSimulator simulator;
    simulator.SetLifetimeMs(60000);
    QList<gamesim::SimServer> servers;
    for (int i = 0; i < kRefreshServers; ++i) {
        servers << BenchServer(delayMs);
    }
    // The refreshes need all twenty servers up; -1 reports that they did not start.
    if (!simulator.StartOnFreePorts(servers)) {
        return -1;
    }
    Driver driver;
    for (int i = 0; i < kRefreshServers; ++i) {
        driver.table.entries[size_t(i)].address = "127.0.0.1";
        driver.table.entries[size_t(i)].port = QByteArray::number(simulator.GamePort(i));
    }
    *completed = 0;
    // The timer covers only the refresh loop, not simulator start-up or table set-up.
    QElapsedTimer elapsed;
    elapsed.start();
    for (int i = 0; i < kRefreshServers; ++i) {
        if (driver.RunOne([i](monitor::QueryCycle& cycle) { cycle.StartFullRefresh(i); })) {
            ++*completed;
        }
    }
    // Failed and timed-out refreshes still count in the total, so each refresh cut off by the
    // limit adds about kWaitLimitMs.
    return elapsed.elapsed();
}

void RefreshPace() {
    int completed = 0;
    const qint64 totalMs = TimeRefreshes(kRefreshDelayMs, &completed);
    int overheadCompleted = 0;
    // The second pass, with no reply delay, measures what sockets and the event loop cost alone;
    // it is printed beside the first to read it.
    const qint64 overheadMs = TimeRefreshes(0, &overheadCompleted);
    if (totalMs < 0 || overheadMs < 0) {
        std::printf("full refreshes: simulator could not start\n");
        return;
    }
    // The ideal counts three delayed replies per server, one after another: 20 × 3 × 10 = 600 ms.
    // A measured 630 ms prints +5.0 %.
    const int idealMs = kRefreshServers * 3 * kRefreshDelayMs;
    std::printf(
        "full refreshes of %d servers at %d ms (%d completed): %lld ms vs %d ms ideal, "
        "%+.1f %% (target within 10 %%)\n",
        kRefreshServers, kRefreshDelayMs, completed, qlonglong(totalMs), idealMs,
        100.0 * double(totalMs - idealMs) / idealMs);
    std::printf(
        "  the same with replies at once (%d completed): %lld ms of sockets and event "
        "loop, for reading the figure above\n",
        overheadCompleted, qlonglong(overheadMs));
}

QByteArray FullPlayersDatagram() {
    QByteArray datagram;
    // Each slot adds one piece of five fields keyed by its index. Frags come from n*7%50-5, which
    // is -5 for slot 0 and 2 for slot 1, so both negative and positive numbers occur.
    for (int n = 0; n < monitor::kPlayerSlots; ++n) {
        const QByteArray num = QByteArray::number(n);
        // Names with accented letters in UTF-8, as servers of the patch 469c and later send them.
        const QByteArray piece = "\\player_" + num + "\\Bj\xc3\xb6rn " + num + "\\frags_" + num +
                                 "\\" + QByteArray::number(n * 7 % 50 - 5) + "\\ping_" + num +
                                 "\\ " + QByteArray::number(30 + n) + "\\team_" + num + "\\" +
                                 QByteArray::number(n % 2) + "\\mesh_" + num + "\\Male Commando";
        // Only whole pieces are added, and the total stays at most 1970 bytes. That leaves room
        // for the 20-byte tail below within 2000.
        if (datagram.size() + piece.size() > 1970) {
            break;
        }
        datagram += piece;
    }
    datagram += "\\queryid\\12.1\\final\\";
    // leftJustified pads with NULs up to exactly 2000 bytes, the size the printed figure names; it
    // does not cut longer input.
    return datagram.leftJustified(2000, '\0');
}

// The mean microseconds of one parse of the datagram, with the decoding of every text it
// stored as the players list shows them when decodes is set.
double MeanParseUs(const QByteArray& datagram, bool decodes, qsizetype* shownChars) {
    // One slots object is reused across all rounds, so each parse writes over the results of the
    // one before.
    monitor::PlayerSlots slots;
    *shownChars = 0;
    QElapsedTimer elapsed;
    elapsed.start();
    for (int round = 0; round < kParseRounds; ++round) {
        monitor::ParsePlayers(datagram, slots);
        if (!decodes) {
            continue;
        }
        // Decoding every stored text each round puts ShownServerText's cost into the figure.
        // Summing the sizes keeps the decoded results in use.
        for (const monitor::PlayerRecord& slot : slots) {
            for (const QByteArray* text :
                 {&slot.name, &slot.frags, &slot.ping, &slot.team, &slot.mesh}) {
                *shownChars += monitor::ShownServerText(*text).size();
            }
        }
    }
    // Nanoseconds over rounds give a per-parse mean in microseconds: 400,000,000 ns over 20000
    // rounds is 20.0 us.
    return double(elapsed.nsecsElapsed()) / 1000.0 / kParseRounds;
}

void ParseCost() {
    const QByteArray datagram = FullPlayersDatagram();
    monitor::PlayerSlots slots;
    // A single untimed parse counts the filled slots for the printed line.
    monitor::ParsePlayers(datagram, slots);
    int filled = 0;
    for (const monitor::PlayerRecord& slot : slots) {
        filled += slot.IsEmpty() ? 0 : 1;
    }
    qsizetype shownChars = 0;
    // The first call does no decoding and leaves shownChars at 0. The second call resets and
    // recounts it, so the printed count comes from the decoding pass, divided back to one round.
    const double parseUs = MeanParseUs(datagram, false, &shownChars);
    const double meanUs = MeanParseUs(datagram, true, &shownChars);
    std::printf(
        "parse and decoding of a 2000-byte players datagram (%d players, %lld characters "
        "shown): mean %.1f us (target <= 50 us)\n",
        filled, qlonglong(shownChars / kParseRounds), meanUs);
    std::printf("  the parse alone: %.1f us, for reading the figure above\n", parseUs);
}

// isStarted stays false when the simulator process is not ready. results holds one entry per
// reported server, in the order the handler received them.
struct BatchRun {
    bool isStarted = false;
    qint64 elapsedMs = 0;
    QList<monitor::ServerResult> results;
};

// Queries every simulated server once with the parallel engine, as vantor-query does.
BatchRun RunBatch(int servers, int delayMs, int silentIndex = -1, int timeoutMs = 0) {
    BatchRun run;
    // A silentIndex of -1 leaves every server answering; otherwise that one server is started
    // silent.
    bench::SimulatorProcess simulator(servers, delayMs, silentIndex);
    if (!simulator.IsReady()) {
        return run;
    }
    run.isStarted = true;
    monitor::ParallelQuery query(monitor::RealQueryServices(), monitor::kDefaultParallelQueries);
    // A zero timeoutMs keeps the engine's own time-out.
    if (timeoutMs > 0) {
        query.SetTimeoutMs(timeoutMs);
    }
    QEventLoop loop;
    // Both handlers are set before any Add, so no result or finish can arrive unheard.
    query.SetResultHandler(
        [&run](const monitor::ServerResult& result) { run.results.append(result); });
    query.SetFinishedHandler([&loop] { loop.quit(); });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    // The limit ends the loop if the finished handler never comes; the run then returns whatever
    // results had arrived.
    limit.start(kBatchWaitLimitMs);
    QElapsedTimer elapsed;
    // Timing starts before the servers are added, so queueing them falls inside the figure.
    elapsed.start();
    for (int i = 0; i < servers; ++i) {
        monitor::ServerEntry entry;
        entry.address = "127.0.0.1";
        entry.port = QByteArray::number(simulator.GamePort(i));
        query.Add(entry);
    }
    loop.exec();
    run.elapsedMs = elapsed.elapsed();
    return run;
}

// A server counts only when it answered and its players list came in complete.
int Answered(const BatchRun& run) {
    return int(std::count_if(run.results.begin(), run.results.end(),
                             [](const monitor::ServerResult& result) {
                                 return result.isAnswered && result.arePlayersComplete;
                             }));
}

void ParallelPace() {
    constexpr int kServers = 20;
    constexpr int kDelayMs = 40;
    const BatchRun all = RunBatch(kServers, kDelayMs);
    if (!all.isStarted) {
        std::printf("parallel refresh: kv-gamesim could not start\n");
        return;
    }
    // The target is three delayed replies plus 30 ms: 3 × 40 + 30 = 150 ms.
    std::printf(
        "parallel refresh of %d servers at %d ms (%d answered): %lld ms (target <= %d ms)\n",
        kServers, kDelayMs, Answered(all), qlonglong(all.elapsedMs), 3 * kDelayMs + 30);

    // The last server stays silent, so the batch can finish only after its time-out; the target
    // allows 50 ms beyond that.
    const BatchRun oneSilent = RunBatch(kServers, kDelayMs, kServers - 1);
    std::printf(
        "parallel refresh of %d servers at %d ms and 1 silent (%d answered): %lld ms "
        "(target <= %d ms, the time-out + 50)\n",
        kServers - 1, kDelayMs, Answered(oneSilent), qlonglong(oneSilent.elapsedMs),
        monitor::kQueryTimeoutMs + 50);

    constexpr int kManyServers = 500;
    constexpr int kManyDelayMs = 10;
    // 500 servers handled kDefaultParallelQueries at a time show how the engine moves through a
    // long queue.
    const BatchRun many = RunBatch(kManyServers, kManyDelayMs);
    std::printf(
        "parallel refresh of %d servers at %d ms, %d at a time (%d answered): %lld ms "
        "(target <= 1000 ms)\n",
        kManyServers, kManyDelayMs, monitor::kDefaultParallelQueries, Answered(many),
        qlonglong(many.elapsedMs));
}

// The counts of humans and bots: the property requests beside the players, the reply read whole,
// and the bots counted in the parse.
void HumansAndBots() {
    constexpr int kServers = 20;
    constexpr int kDelayMs = 40;
    const BatchRun all = RunBatch(kServers, kDelayMs);
    if (!all.isStarted) {
        std::printf("humans and bots: kv-gamesim could not start\n");
        return;
    }
    // Counts the results that reported spectators and whose humans field tests true.
    const int told = int(std::count_if(
        all.results.begin(), all.results.end(), [](const monitor::ServerResult& result) {
            return result.entry.match.spectators.has_value() && result.entry.match.humans;
        }));
    std::printf(
        "query of %d servers at %d ms with the property requests (%d answered, %d told their "
        "spectators): %lld ms (target <= 150 ms)\n",
        kServers, kDelayMs, Answered(all), told, qlonglong(all.elapsedMs));

    constexpr int kTimeoutMs = 1000;
    // A 1000 ms time-out is passed in, so the silent server holds the batch for about one second;
    // the target allows 50 ms over that.
    const BatchRun oneSilent = RunBatch(kServers, kDelayMs, kServers - 1, kTimeoutMs);
    std::printf(
        "query of %d servers answering and 1 silent, time-out %d ms (%d answered): %lld ms "
        "(target <= 1050 ms)\n",
        kServers - 1, kTimeoutMs, Answered(oneSilent), qlonglong(oneSilent.elapsedMs));

    QByteArray datagram;
    for (int n = 0; n < monitor::kPlayerSlots; ++n) {
        const QByteArray num = QByteArray::number(n);
        // Unlike FullPlayersDatagram, each piece carries ping 0, team 255 and an extra ngsecret
        // field. It is "true" on every fourth slot (0, 4, 8 …) and "bot" on the others, and the
        // counts printed below are read from it.
        const QByteArray piece = "\\player_" + num + "\\Bj\xc3\xb6rn " + num + "\\frags_" + num +
                                 "\\" + QByteArray::number(n * 7 % 50 - 5) + "\\ping_" + num +
                                 "\\ 0\\team_" + num + "\\255\\mesh_" + num +
                                 "\\Male Commando\\ngsecret_" + num +
                                 (n % 4 == 0 ? "\\true" : "\\bot");
        if (datagram.size() + piece.size() > 1970) {
            break;
        }
        datagram += piece;
    }
    datagram += "\\queryid\\12.1\\final\\";
    datagram = datagram.leftJustified(2000, '\0');
    monitor::PlayerCounts counts;
    QElapsedTimer elapsed;
    elapsed.start();
    for (int round = 0; round < kParseRounds; ++round) {
        // Slots are made fresh each round here, so their construction falls inside this figure,
        // unlike in MeanParseUs.
        monitor::PlayerSlots slots;
        monitor::ParsePlayers(datagram, slots);
        // Every round parses the same datagram; only the last round's counts are printed.
        counts = monitor::CountPlayers(slots);
    }
    const double meanUs = double(elapsed.nsecsElapsed()) / 1000.0 / kParseRounds;
    std::printf(
        "parse of a 2000-byte players datagram with the bot count (%d humans, %d bots): mean "
        "%.1f us (target <= 50 us)\n",
        counts.humans, counts.bots, meanUs);
}

void ParallelPingAccuracy() {
    constexpr int kServers = 20;
    // One short delay and one of 1200 ms, each measured in a batch of its own.
    for (const int delayMs : {40, 1200}) {
        const BatchRun run = RunBatch(kServers, delayMs);
        QList<int> errorsMs;
        for (const monitor::ServerResult& result : run.results) {
            // Entries whose ping reads 9999 are left out. The rest give |ping − delay|, so 1201 at
            // 1200 ms is an error of 1.
            if (result.entry.ping != "9999") {
                errorsMs << std::abs(result.entry.ping.toInt() - delayMs);
            }
        }
        if (errorsMs.isEmpty()) {
            std::printf("parallel ping error at %d ms: no ping answered\n", delayMs);
            continue;
        }
        std::sort(errorsMs.begin(), errorsMs.end());
        std::printf(
            "parallel ping error vs %d servers at %d ms (%lld pings): median %d ms, max %d ms "
            "(target <= 2 ms)\n",
            kServers, delayMs, qlonglong(errorsMs.size()), errorsMs[errorsMs.size() / 2],
            errorsMs.last());
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    // The figures run in this order, each with its own simulators. A failed start prints a line,
    // and the next figure still runs.
    PingAccuracy();
    RefreshPace();
    ParallelPace();
    ParallelPingAccuracy();
    ParseCost();
    HumansAndBots();
    return 0;
}
