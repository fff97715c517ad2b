// The history database's costs: storing one round of 20 servers, reading 7 days of one server
// for the information window's chart, and the file's size after a simulated year of 20 servers
// queried every 60 s, each beside its target. The year is simulated on a clock of its own: an
// hour's round for every hour older than two days (each becomes one hourly row, as the folded
// minute samples would), then two days of minute rounds, the upkeep run as Vantor runs it.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "monitor/history/history_chart.h"
#include "monitor/history/history_store.h"

namespace {

constexpr int kServers = 20;
constexpr int kPlayersSeen = 6;
constexpr double kTargetRoundMs = 1.0;
constexpr double kTargetReadMs = 10.0;
constexpr double kTargetSizeMb = 20.0;
constexpr qint64 kYearS = 365LL * 86400;
constexpr qint64 kStartS = 1767225600;  // 2026-01-01 00:00 UTC

class SteppedClock final : public platform::Clock {
public:
    qint64 NowMs() const override { return m_nowS * 1000; }
    qint64 nowS() const { return m_nowS; }
    void Set(qint64 nowS) { m_nowS = nowS; }

private:
    qint64 m_nowS = kStartS;
};

QList<monitor::HistoryObservation> Round(qint64 timeS) {
    QList<monitor::HistoryObservation> round;
    const int hour = int(timeS / 3600 % 24);
    for (int server = 0; server < kServers; ++server) {
        monitor::HistoryObservation observation;
        observation.server = {"192.0.2." + QByteArray::number(server + 1), "7777",
                              "Server number " + QByteArray::number(server + 1)};
        monitor::HistorySample& sample = observation.sample;
        sample.isAnswered = (timeS / 60 + server) % 50 != 0;
        if (sample.isAnswered) {
            sample.humans = (hour + server) % 12;
            sample.bots = 2;
            sample.players = sample.humans + sample.bots;
            sample.maximum = 16;
            sample.map = "DM-Map" + QByteArray::number((timeS / 1800 + server) % 30);
            sample.pingMs = 30 + server;
            for (int i = 0; i < std::min(sample.humans, kPlayersSeen); ++i) {
                observation.playerNames.append("Player" +
                                               QByteArray::number((server * 7 + i) % 90));
            }
        }
        round.append(observation);
    }
    return round;
}

// CPU time of this thread: the figure a loaded machine does not inflate.
qint64 ThreadCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void Maintain(monitor::HistoryStore& store) {
    for (int step = 0; step < 100000 && store.MaintainStep(); ++step) {
    }
}

double FileMb(const QString& path) {
    qint64 bytes = QFileInfo(path).size();
    bytes += QFileInfo(path + QStringLiteral("-wal")).size();
    return double(bytes) / (1024.0 * 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.sqlite"));
    SteppedClock clock;
    monitor::HistoryStore store(clock);
    if (platform::Result opened = store.Open(path); !opened) {
        std::printf("history: %s\n", qPrintable(opened.Message()));
        return 1;
    }

    // A year: hourly rounds until two days before its end, then minute rounds.
    const qint64 endS = kStartS + kYearS;
    const qint64 minutesFromS = endS - monitor::kSampleKeepS;
    for (qint64 t = kStartS; t < minutesFromS; t += 3600) {
        clock.Set(t);
        (void)store.AddRound(Round(t));
        Maintain(store);
    }
    QElapsedTimer roundTimer;
    qint64 roundNs = 0;
    qint64 roundCpuNs = 0;
    int rounds = 0;
    std::vector<qint64> roundTimes;
    for (qint64 t = minutesFromS; t < endS; t += 60) {
        clock.Set(t);
        const QList<monitor::HistoryObservation> round = Round(t);
        roundTimer.start();
        const qint64 cpuBefore = ThreadCpuNs();
        (void)store.AddRound(round);
        roundCpuNs += ThreadCpuNs() - cpuBefore;
        roundTimes.push_back(roundTimer.nsecsElapsed());
        roundNs += roundTimes.back();
        ++rounds;
        if (t % 3600 == 0) {
            Maintain(store);
        }
    }
    Maintain(store);
    const int folds = store.JournalFolds();
    store.Close();  // the journal folded into the file, as at the end of Vantor
    const double sizeMb = FileMb(path);
    (void)store.Open(path);

    // The chart of one server: 24 hours of minute samples and 7 days of hours, as the
    // information window reads them.
    const monitor::HistoryServer server = store.Servers().value(7);
    QElapsedTimer readTimer;
    constexpr int kReads = 20;
    readTimer.start();
    const qint64 readCpuBefore = ThreadCpuNs();
    int slots = 0;
    for (int i = 0; i < kReads; ++i) {
        const qint64 nowS = clock.nowS();
        const auto samples = store.Samples(server, nowS - 86400);
        const auto hours = store.HoursWithRecent(server, nowS - 7 * 86400);
        slots += int(monitor::MakeChart(monitor::ChartSpan::Day, nowS, samples, {}).slots.size());
        slots += int(monitor::MakeChart(monitor::ChartSpan::Week, nowS, {}, hours).slots.size());
        (void)store.LastAnswered(server);
    }
    const double readMs = double(readTimer.nsecsElapsed()) / 1e6 / kReads;
    const double readCpuMs = double(ThreadCpuNs() - readCpuBefore) / 1e6 / kReads;

    std::printf("history (SQLite, WAL; %d servers, %d players seen per busy server):\n", kServers,
                kPlayersSeen);
    std::printf(
        "  storing one round of %d servers  %7.3f ms   target <= %.0f ms   (mean of %d; "
        "CPU %.3f ms)\n",
        kServers, double(roundNs) / 1e6 / rounds, kTargetRoundMs, rounds,
        double(roundCpuNs) / 1e6 / rounds);
    std::sort(roundTimes.begin(), roundTimes.end());
    std::printf(
        "    (95th percentile %.3f ms, slowest %.3f ms; the journal was folded into the file "
        "%d times over the simulated year, on a thread of its own, outside these times)\n",
        double(roundTimes[roundTimes.size() * 95 / 100]) / 1e6, double(roundTimes.back()) / 1e6,
        folds);
    std::printf(
        "  reading 7 days of one server     %7.3f ms   target <= %.0f ms   (and the 24 h, "
        "%d slots; CPU %.3f ms)\n",
        readMs, kTargetReadMs, slots / kReads, readCpuMs);
    std::printf("  size after a simulated year      %7.1f MB   target <= %.0f MB\n", sizeMb,
                kTargetSizeMb);
    return 0;
}
