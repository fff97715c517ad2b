#pragma once
// vantor-query --watch: rounds of queries every interval, one JSON line per change (and per
// friend or humans alert), until the round limit, a stop signal (SIGINT, SIGTERM), or the end of
// whoever reads the lines (a line that cannot be written, or the pipe's reader closing, even with
// SIGPIPE ignored); all end
// with exit status 0.

#include "monitor/cli/server_targets.h"

namespace monitor::cli {

int RunWatch(const QueryOptions& options, const QueryTargets& targets);

}  // namespace monitor::cli
