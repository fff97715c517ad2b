#pragma once
// The games our programs started and that still run, whichever program started them: each start
// leaves a record named by the game's process id in the user's runtime folder
// (kestrava-games/), and a record whose process has ended is removed when next looked at. Both
// programs start their games through StartGame, which records them.

#include <QString>

namespace kestrava {

// <the user's runtime folder>/kestrava-games; empty when there is no runtime folder.
QString GameRunsFolder();

// Records a started game; failures are ignored (a game then counts as not running).
void RecordGameRun(qint64 pid, const QString& folder = GameRunsFolder());
// Whether a recorded game still runs; records of ended games go.
bool IsAnyGameRunning(const QString& folder = GameRunsFolder());

}  // namespace kestrava
