/*
 * Turns server history into chart data and text. MakeChart sorts answered samples (day span,
 * 15-minute slots) or hourly aggregates (week span, hourly slots) into weighted means over a
 * window that ends with the slot containing now. UsuallyBusy groups hourly human means by local
 * weekday and hour and ranks them. The text helpers format busy hours, the last answer, a friend's
 * last sighting and relative ages.
 */
#include "monitor/history/history_chart.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <map>
#include "monitor/query/server_text.h"

using namespace Qt::Literals::StringLiterals;

namespace monitor {

namespace {

constexpr qint64 kDaySlotS = 15 * 60;
constexpr qint64 kWeekSlotS = 3600;

// Running weighted sums; dividing by weight gives the mean for a slot.
struct Sum {
    double humans = 0;
    double players = 0;
    double weight = 0;
};

}  // namespace

bool ChartModel::IsEmpty() const {
    return std::none_of(slots.begin(), slots.end(),
                        [](const std::optional<ChartSlot>& slot) { return slot.has_value(); });
}

ChartModel MakeChart(ChartSpan span, qint64 nowS, const QList<HistorySample>& samples,
                     const QList<HistoryHour>& hours) {
    ChartModel model;
    const bool isDay = span == ChartSpan::Day;
    model.slotS = isDay ? kDaySlotS : kWeekSlotS;
    // 96 slots of 15 minutes make one day, and 168 slots of an hour make one week.
    const int count = isDay ? 24 * 4 : 7 * 24;
    // The last slot is the one now falls in.
    const qint64 lastStartS = nowS - nowS % model.slotS;
    model.fromS = lastStartS - (count - 1) * model.slotS;
    QList<Sum> sums(count);
    auto add = [&](qint64 timeS, double humans, double players, double weight) {
        // Times outside the window, and entries without weight, are dropped, so the index below is
        // always 0 to count−1.
        if (timeS < model.fromS || timeS >= lastStartS + model.slotS || weight <= 0) {
            return;
        }
        Sum& sum = sums[int((timeS - model.fromS) / model.slotS)];
        sum.humans += humans * weight;
        sum.players += players * weight;
        sum.weight += weight;
    };
    if (isDay) {
        for (const HistorySample& sample : samples) {
            if (sample.isAnswered) {
                add(sample.timeS, sample.humans, sample.players, 1);
            }
        }
    } else {
        for (const HistoryHour& hour : hours) {
            if (hour.answered > 0) {
                // Each hour is weighted by its answered count, so an hour with more answers counts
                // more in the slot mean.
                add(hour.hourS, hour.humansMean, hour.playersMean, hour.answered);
            }
        }
    }
    // The peak starts at 1, so the scale is never zero even for an empty chart or one with no
    // players.
    model.peak = 1;
    for (const Sum& sum : sums) {
        if (sum.weight <= 0) {
            model.slots.append(std::nullopt);
            continue;
        }
        const ChartSlot slot{sum.humans / sum.weight, sum.players / sum.weight};
        // The peak is the rounded-up mean player count, so a mean of 2.3 raises it to 3.
        model.peak = std::max(model.peak, int(std::ceil(slot.players)));
        model.slots.append(slot);
    }
    return model;
}

int LocalUtcOffsetAt(qint64 utcS) {
    // Uses the machine's local time zone at that instant, so daylight-saving changes are honoured.
    return QDateTime::fromSecsSinceEpoch(utcS).offsetFromUtc();
}

QList<BusyHour> UsuallyBusy(const QList<HistoryHour>& hours, const UtcOffsetAt& utcOffsetAt,
                            int count) {
    std::map<int, Sum> byHourOfWeek;  // (day - 1) * 24 + hour
    for (const HistoryHour& hour : hours) {
        if (hour.answered <= 0) {
            continue;
        }
        const qint64 localS = hour.hourS + utcOffsetAt(hour.hourS);
        // 1970-01-01 was a Thursday (day 4).
        const qint64 days = localS >= 0 ? localS / 86400 : (localS - 86399) / 86400;
        // Monday is 1 and Sunday 7. Day 0 gives (0+3)%7+1 = 4, Thursday; the double modulo keeps
        // negative days in range.
        const int dayOfWeek = int(((days + 3) % 7 + 7) % 7) + 1;
        // Negative times wrap as well: localS −3600 gives hour 23.
        const int hourOfDay = int(((localS % 86400) + 86400) % 86400 / 3600);
        Sum& sum = byHourOfWeek[(dayOfWeek - 1) * 24 + hourOfDay];
        sum.humans += hour.humansMean;
        // Unweighted: each answered hour counts once, unlike in the week chart.
        sum.weight += 1;
    }
    QList<BusyHour> busy;
    for (const auto& [key, sum] : byHourOfWeek) {
        const double mean = sum.humans / sum.weight;
        if (mean > 0) {
            busy.append({key / 24 + 1, key % 24, mean});
        }
    }
    // A stable sort keeps the map's key order among equal means, so the earlier hour in the week
    // comes first.
    std::stable_sort(busy.begin(), busy.end(), [](const BusyHour& a, const BusyHour& b) {
        return a.humansMean > b.humansMean;
    });
    if (busy.size() > count) {
        busy.resize(count);
    }
    return busy;
}

QString BusyHoursText(const QList<BusyHour>& busy) {
    static const char16_t* const kDays[] = {u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat", u"Sun"};
    QStringList parts;
    for (const BusyHour& hour : busy) {
        // Day numbers 1 to 7 index the names, and the hour is zero-padded: day 5, hour 9 gives
        // "Fri 09:00".
        parts.append(u"%1 %2:00"_s.arg(QString::fromUtf16(kDays[hour.dayOfWeek - 1]))
                         .arg(hour.hour, 2, 10, QChar(u'0')));
    }
    return parts.join(u", "_s);
}

QString LastAnsweredText(std::optional<qint64> lastS, qint64 nowS) {
    if (!lastS) {
        return u"Never answered (in the history)"_s;
    }
    return u"Last answered %1 (%2)"_s.arg(
        AgoText(*lastS, nowS),
        QDateTime::fromSecsSinceEpoch(*lastS).toString(u"yyyy-MM-dd HH:mm"_s));
}

QString LastSeenText(const QString& friendName, const QList<PlayerSighting>& sightings,
                     qint64 nowS) {
    const PlayerSighting* latest = nullptr;
    for (const PlayerSighting& sighting : sightings) {
        // Names are compared after ShownServerText and without case. On equal times the first
        // sighting found is kept.
        if (ShownServerText(sighting.name).compare(friendName, Qt::CaseInsensitive) == 0 &&
            (latest == nullptr || sighting.timeS > latest->timeS)) {
            latest = &sighting;
        }
    }
    if (latest == nullptr) {
        return u"not seen yet"_s;
    }
    // A server with no name is shown as address:port.
    const QString server =
        latest->server.name.isEmpty()
            ? QString::fromLatin1(latest->server.address + ':' + latest->server.port)
            : ShownServerText(latest->server.name);
    return u"last seen on %1, %2"_s.arg(server, AgoText(latest->timeS, nowS));
}

QString AgoText(qint64 thenS, qint64 nowS) {
    // A time in the future counts as zero, so it reads "just now".
    const qint64 ago = std::max<qint64>(0, nowS - thenS);
    auto unit = [](qint64 n, const QString& one, const QString& many) {
        return n == 1 ? u"1 %1 ago"_s.arg(one) : u"%1 %2 ago"_s.arg(n).arg(many);
    };
    if (ago < 60) {
        return u"just now"_s;
    }
    if (ago < 3600) {
        return unit(ago / 60, u"minute"_s, u"minutes"_s);
    }
    // Hours run up to 47, then days: 90 s gives "1 minute ago", 50 h gives "2 days ago".
    if (ago < 2 * 86400) {
        return unit(ago / 3600, u"hour"_s, u"hours"_s);
    }
    return unit(ago / 86400, u"day"_s, u"days"_s);
}

}  // namespace monitor
