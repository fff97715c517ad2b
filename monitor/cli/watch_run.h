#pragma once
// vantor-query --watch: rounds of queries every interval, one JSON line per change (and per
// friend or humans alert), until the round limit or a stop signal (SIGINT, SIGTERM); both end
// with exit status 0.

#include "monitor/cli/server_targets.h"

namespace monitor::cli {

int RunWatch(const QueryOptions& options, const QueryTargets& targets);

}  // namespace monitor::cli
