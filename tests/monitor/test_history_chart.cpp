// The information window's chart as numbers, from fixture samples: slots at the right times and
// heights, gaps where nothing answered (Vantor not running, the server silent); the usually busy
// hours of the week; the "ago" texts.

#include <QTest>

#include "monitor/history/history_chart.h"

using namespace monitor;
using namespace Qt::Literals::StringLiterals;

namespace {

// 2026-03-02 00:00:00 UTC, a Monday.
constexpr qint64 kMondayS = 1772409600;

HistorySample Sample(qint64 timeS, int humans, int players, bool isAnswered = true) {
    HistorySample sample;
    sample.timeS = timeS;
    sample.isAnswered = isAnswered;
    sample.humans = humans;
    sample.players = players;
    return sample;
}

HistoryHour Hour(qint64 hourS, double humans, double players, int answered = 60) {
    HistoryHour hour;
    hour.hourS = hourS;
    hour.samples = 60;
    hour.answered = answered;
    hour.humansMean = humans;
    hour.playersMean = players;
    hour.humansMin = int(humans);
    hour.humansMax = int(humans);
    return hour;
}

}  // namespace

class TestHistoryChart : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void dayFromMinuteSamplesWithGaps() {
        // Now is Monday 12:07; the day's chart runs from Sunday 12:15 to the slot of 12:00.
        const qint64 nowS = kMondayS + 12 * 3600 + 7 * 60;
        QList<HistorySample> samples;
        // Sunday 13:00-13:29, every minute: humans 2, players 3 (bots 1).
        for (int minute = 0; minute < 30; ++minute) {
            samples.append(Sample(kMondayS - 11 * 3600 + minute * 60, 2, 3));
        }
        // Vantor not running until Monday 11:00; then two samples in one slot, one silent.
        samples.append(Sample(kMondayS + 11 * 3600, 4, 4));
        samples.append(Sample(kMondayS + 11 * 3600 + 60, 6, 8));
        samples.append(Sample(kMondayS + 11 * 3600 + 120, 0, 0, false));
        samples.append(Sample(kMondayS - 2 * 86400, 50, 50));  // before the span: not shown

        const ChartModel chart = MakeChart(ChartSpan::Day, nowS, samples, {});
        QCOMPARE(chart.slotS, 15 * 60);
        QCOMPARE(chart.slots.size(), 96);
        QCOMPARE(chart.fromS, kMondayS + 12 * 3600 - 95 * 15 * 60);
        const auto slotOf = [&](qint64 timeS) { return int((timeS - chart.fromS) / chart.slotS); };
        const int sunday13 = slotOf(kMondayS - 11 * 3600);
        const int monday11 = slotOf(kMondayS + 11 * 3600);
        for (int i = 0; i < chart.slots.size(); ++i) {
            const bool isFilled = i == sunday13 || i == sunday13 + 1 || i == monday11;
            QVERIFY2(chart.slots[i].has_value() == isFilled, qPrintable(QString::number(i)));
        }
        QCOMPARE(chart.slots[sunday13]->humans, 2.0);
        QCOMPARE(chart.slots[sunday13]->players, 3.0);
        QCOMPARE(chart.slots[monday11]->humans, 5.0);  // the silent sample counts for nothing
        QCOMPARE(chart.slots[monday11]->players, 6.0);
        QCOMPARE(chart.peak, 6);
    }

    void weekFromHoursWithGaps() {
        const qint64 nowS = kMondayS + 7 * 86400 + 30 * 60;  // the next Monday 00:30
        const QList<HistoryHour> hours = {
            Hour(kMondayS, 1, 2),            // the first hour of the span
            Hour(kMondayS + 3600, 3, 5, 0),  // silent all hour: a gap
            Hour(kMondayS + 2 * 3600, 2.5, 4),
            Hour(kMondayS + 7 * 86400, 7, 9),  // the hour now falls in
            Hour(kMondayS - 3600, 40, 40),     // before the span
        };
        const ChartModel chart = MakeChart(ChartSpan::Week, nowS, {}, hours);
        QCOMPARE(chart.slots.size(), 168);
        QCOMPARE(chart.fromS, kMondayS + 3600);
        QVERIFY(!chart.slots[0].has_value());
        QCOMPARE(chart.slots[1]->humans, 2.5);
        QVERIFY(!chart.slots[2].has_value());
        QCOMPARE(chart.slots[167]->players, 9.0);
        QCOMPARE(chart.peak, 9);
        QVERIFY(!MakeChart(ChartSpan::Week, nowS, {}, {}).slots.isEmpty());
        QVERIFY(MakeChart(ChartSpan::Week, nowS, {}, {}).IsEmpty());
    }

    void usuallyBusyHours() {
        QList<HistoryHour> hours;
        // Four weeks: Saturday 20:00 UTC has 8 humans, Friday 21:00 has 5, Monday 03:00 none.
        for (int week = 0; week < 4; ++week) {
            const qint64 weekS = kMondayS + week * 7 * 86400;
            hours.append(Hour(weekS + 5 * 86400 + 20 * 3600, 8, 8));
            hours.append(Hour(weekS + 4 * 86400 + 21 * 3600, week == 0 ? 8 : 4, 5));
            hours.append(Hour(weekS + 3 * 3600, 0, 1));
        }
        const auto utc = [](qint64) { return 0; };
        QList<BusyHour> busy = UsuallyBusy(hours, utc);
        QCOMPARE(busy.size(), 2);
        QCOMPARE(busy[0].dayOfWeek, 6);
        QCOMPARE(busy[0].hour, 20);
        QCOMPARE(busy[1].humansMean, 5.0);
        QCOMPARE(BusyHoursText(busy), u"Sat 20:00, Fri 21:00"_s);
        // Local time one hour east of UTC; Saturday 23:00 UTC is Sunday 00:00 there.
        busy = UsuallyBusy({Hour(kMondayS + 5 * 86400 + 23 * 3600, 2, 2)},
                           [](qint64) { return 3600; });
        QCOMPARE(BusyHoursText(busy), u"Sun 00:00"_s);
        QCOMPARE(BusyHoursText(UsuallyBusy({}, utc)), QString());
        // Summer time from the second week on (UTC+2, before UTC+1): the players' Saturday
        // 21:00 local is 20:00 UTC, then 19:00 UTC; both are the same hour of their week.
        const qint64 changeS = kMondayS + 7 * 86400;
        const auto summer = [changeS](qint64 s) { return s < changeS ? 3600 : 7200; };
        busy = UsuallyBusy({Hour(kMondayS + 5 * 86400 + 20 * 3600, 6, 6),
                            Hour(changeS + 5 * 86400 + 19 * 3600, 4, 4),
                            Hour(changeS + 5 * 86400 + 20 * 3600, 1, 1)},
                           summer);
        QCOMPARE(busy.size(), 2);
        QCOMPARE(BusyHoursText(busy), u"Sat 21:00, Sat 22:00"_s);
        QCOMPARE(busy[0].humansMean, 5.0);
    }

    void friendLastSeen() {
        const QList<PlayerSighting> sightings = {
            {"Zed", {"10.0.0.1", "7777", "ZR Team Arena"}, kMondayS - 7200},
            {"zed", {"10.0.0.2", "7777", "ZR Duel"}, kMondayS - 600},  // the same friend, later
            {"J\xe9r\xf4me", {"10.0.0.3", "7000", {}}, kMondayS - 3 * 86400},  // Windows-1252
            {"Zedd", {"10.0.0.4", "7777", "Elsewhere"}, kMondayS},
        };
        QCOMPARE(LastSeenText(u"ZED"_s, sightings, kMondayS),
                 u"last seen on ZR Duel, 10 minutes ago"_s);
        QCOMPARE(LastSeenText(u"Jérôme"_s, sightings, kMondayS),
                 u"last seen on 10.0.0.3:7000, 3 days ago"_s);
        QCOMPARE(LastSeenText(u"Ze"_s, sightings, kMondayS), u"not seen yet"_s);
    }

    void agoTexts_data() {
        QTest::addColumn<qint64>("agoS");
        QTest::addColumn<QString>("text");
        QTest::newRow("seconds") << qint64(59) << u"just now"_s;
        QTest::newRow("a minute") << qint64(60) << u"1 minute ago"_s;
        QTest::newRow("hours") << qint64(2 * 3600 + 59) << u"2 hours ago"_s;
        QTest::newRow("a day and more in hours") << qint64(47 * 3600) << u"47 hours ago"_s;
        QTest::newRow("days") << qint64(3 * 86400) << u"3 days ago"_s;
        QTest::newRow("a clock set back") << qint64(-500) << u"just now"_s;
    }

    void agoTexts() {
        QFETCH(qint64, agoS);
        QFETCH(QString, text);
        QCOMPARE(AgoText(kMondayS - agoS, kMondayS), text);
    }
};

QTEST_GUILESS_MAIN(TestHistoryChart)
#include "test_history_chart.moc"
