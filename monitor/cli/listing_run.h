#pragma once
// A listing run of vantor-query: the servers queried once, the results filtered, sorted when
// asked and written by the chosen format.

#include "monitor/cli/server_targets.h"

namespace monitor::cli {

constexpr int kExitAllAnswered = 0;
constexpr int kExitSomeSilent = 1;
constexpr int kExitUsage = 2;

// kExitAllAnswered when every server answered and every named one was found, else
// kExitSomeSilent.
int RunListing(const QueryOptions& options, const QueryTargets& targets);

}  // namespace monitor::cli
