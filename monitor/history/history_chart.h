#pragma once
// The information window's chart as numbers: the last 24 hours (15-minute slots from the minute
// samples) or 7 days (hourly slots), humans and players per slot, and a slot with no answer
// (Vantor not running, the server silent) as a gap. Also the "usually busy" hours of the week.

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "monitor/history/history_store.h"

namespace monitor {

enum class ChartSpan { Day, Week };

struct ChartSlot {
    double humans = 0;  // mean over the slot's answered samples
    double players = 0;
};

struct ChartModel {
    qint64 fromS = 0;                       // start of the first slot
    qint64 slotS = 0;                       // width of every slot
    QList<std::optional<ChartSlot>> slots;  // nullopt: a gap
    int peak = 0;  // the highest players figure shown (the scale), at least 1
    bool IsEmpty() const;
};

// The chart of the span ending at nowS. Day reads minute samples, Week hourly aggregates
// (HistoryStore::HoursWithRecent); the other list may be empty.
ChartModel MakeChart(ChartSpan span, qint64 nowS, const QList<HistorySample>& samples,
                     const QList<HistoryHour>& hours);

struct BusyHour {
    int dayOfWeek = 1;  // 1 Monday ... 7 Sunday
    int hour = 0;       // 0..23, local time
    double humansMean = 0;
};

// The hours of the week with the most humans on average (at most `count`, busiest first, none
// with no humans), from hourly aggregates; utcOffsetAt gives the local time's offset from UTC
// (seconds) at a moment, so hours on either side of a daylight-saving change count alike.
using UtcOffsetAt = std::function<int(qint64 utcS)>;
QList<BusyHour> UsuallyBusy(const QList<HistoryHour>& hours, const UtcOffsetAt& utcOffsetAt,
                            int count = 3);
// The system's local time.
int LocalUtcOffsetAt(qint64 utcS);
// "Sat 20:00, Fri 21:00"; empty when none.
QString BusyHoursText(const QList<BusyHour>& busy);

// "Last answered 2 hours ago (2026-03-02 14:05)" in local time; "Never answered (in the
// history)" without a time.
QString LastAnsweredText(std::optional<qint64> lastS, qint64 nowS);

// "last seen on ZR Team Arena, 2 hours ago" for a friend (the name matched as the watch matches
// it: the whole name as shown, case ignored), or "not seen yet".
QString LastSeenText(const QString& friendName, const QList<PlayerSighting>& sightings,
                     qint64 nowS);

// "2 hours ago", "just now", "3 days ago", from a past time.
QString AgoText(qint64 thenS, qint64 nowS);

}  // namespace monitor
