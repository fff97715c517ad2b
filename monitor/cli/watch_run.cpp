/*
 * Runs --watch. It keeps the valid targets, sets up a CommandLineWatch from the options, and
 * records each finished round in the history store unless --no-history is given. It then blocks in
 * a Qt event loop, which ends when the watch finishes, a stop signal arrives, a line cannot be
 * written or the output closes. The watch is then stopped, and the exit status is the same in
 * every case.
 */
#include "monitor/cli/watch_run.h"

#include <QEventLoop>
#include <vector>

#include "monitor/cli/console.h"
#include "monitor/cli/listing_run.h"
#include "monitor/cli/query_options.h"
#include "monitor/history/history_round.h"
#include "monitor/history/history_store.h"
#include "monitor/watch/watch_changes.h"
#include "platform/clock.h"
#include "platform/standard_streams.h"
#include "platform/stop_signals.h"

using namespace Qt::Literals::StringLiterals;

namespace monitor::cli {

int RunWatch(const QueryOptions& options, const QueryTargets& targets) {
    QList<ServerEntry> watched;
    for (qsizetype i = 0; i < targets.servers.size(); ++i) {
        // Invalid servers are reported with their position in targets.servers and left out of the
        // watch.
        const Validity validity = ServerIsValid(targets.servers[i]);
        if (validity == Validity::Valid) {
            watched.append(targets.servers[i]);
        } else {
            ReportUnqueried(targets.servers[i], validity, targets.storedListFolder, int(i));
        }
    }
    CommandLineWatch watch(RealQueryServices(), platform::MakeQtTimer(), options.MaxInFlight());
    watch.SetTimeoutMs(options.timeoutMs.value_or(0));
    // Seconds become milliseconds: --watch 30 gives an interval of 30000.
    watch.SetIntervalMs(options.watchSeconds.value_or(0) * 1000);
    watch.SetRoundLimit(options.watchRounds.value_or(0));
    watch.SetServers(watched);
    // Each round goes to the history Vantor keeps too; a failure is told once, the watch goes on.
    platform::WallClock wallClock;
    HistoryStore history(wallClock);
    if (!options.isNoHistory) {
        QString notice;
        // A notice can come with a successful open, so it is printed before the result is checked.
        const platform::Result opened = history.Open(DefaultHistoryPath(), &notice);
        if (!notice.isEmpty()) {
            PrintError(notice);
        }
        if (!opened) {
            PrintError(u"history not kept: "_s + opened.Message());
        }
    }
    bool hasToldFailure = false;
    watch.SetRoundListener([&](const std::vector<ServerResult>& round) {
        if (!history.IsWritable()) {
            return;
        }
        // Called after each round, only while the store is writable. The listener holds history
        // and hasToldFailure by reference; both live in this function's scope.
        const platform::Result added = history.AddRound(ObservationsOf(round));
        // A failure is reported only when the round before did not fail, since the flag records
        // whether the last round failed. A success clears the flag, so a later failure is reported
        // again.
        if (!added && !hasToldFailure) {
            PrintError(u"history not kept: "_s + added.Message());
        }
        hasToldFailure = !added;
        // A few small steps of upkeep after each round keep the file short.
        for (int step = 0; step < 4 && history.MaintainStep(); ++step) {
        }
    });
    watch.SetAlerts(options.friends, options.alertHumans.value_or(0));
    QEventLoop loop;
    // Nobody reads the lines any more: rounds would query servers for nothing.
    watch.SetLineHandler([&loop](const QByteArray& line) {
        if (!WriteOut(line)) {
            loop.quit();
        }
    });
    watch.SetFinishedHandler([&loop] { loop.quit(); });
    // Both watchers are named objects so they stay alive until loop.exec() returns.
    const platform::StopSignals stop([&loop] { loop.quit(); });
    const platform::OutputClosedWatch outputClosed([&loop] { loop.quit(); });
    watch.Start();
    // Blocks until one of the four handlers above quits the loop.
    loop.exec();
    watch.Stop();
    // Every way out, including a failed write, returns this same status.
    return kExitAllAnswered;
}

}  // namespace monitor::cli
