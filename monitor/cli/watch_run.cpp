#include "monitor/cli/watch_run.h"

#include <QEventLoop>

#include "monitor/cli/console.h"
#include "monitor/cli/listing_run.h"
#include "monitor/cli/query_options.h"
#include "monitor/watch/watch_changes.h"
#include "platform/clock.h"
#include "platform/stop_signals.h"

namespace monitor::cli {

int RunWatch(const QueryOptions& options, const QueryTargets& targets) {
    QList<ServerEntry> watched;
    for (qsizetype i = 0; i < targets.servers.size(); ++i) {
        const Validity validity = ServerIsValid(targets.servers[i]);
        if (validity == Validity::Valid) {
            watched.append(targets.servers[i]);
        } else {
            ReportUnqueried(targets.servers[i], validity, targets.storedListFolder, int(i));
        }
    }
    CommandLineWatch watch(RealQueryServices(), platform::MakeQtTimer(), options.MaxInFlight());
    watch.SetTimeoutMs(options.timeoutMs.value_or(0));
    watch.SetIntervalMs(options.watchSeconds.value_or(0) * 1000);
    watch.SetRoundLimit(options.watchRounds.value_or(0));
    watch.SetServers(watched);
    watch.SetAlerts(options.friends, options.alertHumans.value_or(0));
    watch.SetLineHandler([](const QByteArray& line) { WriteOut(line); });
    QEventLoop loop;
    watch.SetFinishedHandler([&loop] { loop.quit(); });
    const platform::StopSignals stop([&loop] { loop.quit(); });
    watch.Start();
    loop.exec();
    watch.Stop();
    return kExitAllAnswered;
}

}  // namespace monitor::cli
