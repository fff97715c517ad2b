#pragma once
// The watch's settings in Vantor.ini, in a section of their own: how often a round runs, and
// how many humans make "a game is on" (0: not told), and whether that also covers the mod's
// servers the master servers list (1) or the server list alone (0).
//
//   [Vantor.Watch]
//   IntervalSeconds=60
//   GameOnHumans=0
//   GameOnMasters=0

#include <QByteArrayView>
#include <QString>

#include "platform/file_ops.h"
#include "platform/result.h"

namespace monitor {

inline constexpr QByteArrayView kWatchSection = "Vantor.Watch";
inline constexpr QByteArrayView kWatchIntervalKey = "IntervalSeconds";
inline constexpr int kWatchIntervalMinSeconds = 30;
inline constexpr int kWatchIntervalMaxSeconds = 600;
inline constexpr int kWatchIntervalDefaultSeconds = 60;
inline constexpr QByteArrayView kGameOnHumansKey = "GameOnHumans";
inline constexpr QByteArrayView kGameOnMastersKey = "GameOnMasters";

// A value outside the range is taken as its nearest end.
int ClampWatchIntervalSeconds(int seconds);

// The stored interval; the default when the file, the key or a number is missing.
int LoadWatchIntervalSeconds(const QString& monitorFolder);
// Writes the interval (clamped) into Vantor.ini as one whole-file change; the file stays as it
// was on failure, and the message says why. writer: see platform::WriteIniValues.
platform::Result SaveWatchIntervalSeconds(const QString& monitorFolder, int seconds,
                                          const platform::WholeFileWriter& writer = {});

// The stored humans of "a game is on": 0 (off) when missing or not a number, else kept within
// kGameOnMinHumans..kGameOnMaxHumans.
int LoadGameOnHumans(const QString& monitorFolder);
platform::Result SaveGameOnHumans(const QString& monitorFolder, int humans,
                                  const platform::WholeFileWriter& writer = {});

// Whether "a game is on" covers the masters' mod servers: only "1" (blanks around it ignored)
// says so.
bool LoadGameOnCoversMasters(const QString& monitorFolder);
platform::Result SaveGameOnCoversMasters(const QString& monitorFolder, bool coversMasters,
                                         const platform::WholeFileWriter& writer = {});

}  // namespace monitor
