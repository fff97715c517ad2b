#pragma once
// The watch's rounds through its rules, as the session's watch runs them, counting what each
// round gives: the rig both watch benchmarks drive.

#include <sys/resource.h>
#include <QList>
#include <functional>
#include <vector>

#include "monitor/query/parallel_query.h"
#include "monitor/watch/watch_rounds.h"
#include "monitor/watch/watch_rules.h"
#include "platform/clock.h"

namespace bench {

// User and system time of this process, in seconds.
inline double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Watcher {
    // setUp gives the rules what the benchmark watches for (friends, the humans alert).
    Watcher(const QList<monitor::ServerEntry>& servers,
            const std::function<void(monitor::WatchRules&)>& setUp)
        : rounds(monitor::RealQueryServices(), platform::MakeQtTimer()) {
        setUp(rules);
        rounds.SetServers(servers);
        rounds.SetRoundHandler([this](const std::vector<monitor::ServerResult>& round) {
            notices += int(rules.TakeRound(round).size());
            answered = 0;
            for (const monitor::ServerResult& result : round) {
                answered += result.isAnswered ? 1 : 0;
            }
            ++done;
            if (onRound) {
                onRound();
            }
        });
    }

    monitor::WatchRounds rounds;
    monitor::WatchRules rules;
    std::function<void()> onRound;
    int done = 0;
    int notices = 0;
    int answered = 0;
};

}  // namespace bench
