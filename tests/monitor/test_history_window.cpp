// The history in the windows: the information window's chart panel (24 hours and 7 days, last
// answered, usually busy) read from a history of fixture samples.

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "fakes/manual_clock.h"
#include "fakes/manual_timer.h"
#include "monitor/forms/friends.h"
#include "monitor/forms/history_chart_view.h"
#include "monitor/query/parallel_query.h"
#include "monitor/session/watch_session.h"
#include "monitor/watch/friend_list.h"
#include "tests/support/recording_prompter.h"

using namespace monitor;
using namespace Qt::Literals::StringLiterals;

namespace {

// 2026-03-02 12:00:00 UTC, a Monday.
constexpr qint64 kNoonS = 1772452800;

HistoryObservation Observation(const QByteArray& port, bool isAnswered, int humans) {
    HistoryObservation observation;
    observation.server = {"127.0.0.1", port, "Deck"};
    observation.sample.isAnswered = isAnswered;
    observation.sample.humans = humans;
    observation.sample.players = humans + 2;
    observation.sample.maximum = 16;
    return observation;
}

}  // namespace

class TestHistoryWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void panelShowsTheServersHistory() {
        QTemporaryDir dir;
        testsupport::ManualClock clock;
        // Starting three hours before noon makes the sixty one-minute samples below cover 9:00 to
        // 10:00.
        clock.SetNowMs((kNoonS - 3 * 3600) * 1000);
        // Both the clock and the timer are test fakes driven by hand, so the keeper sees only the
        // times the test sets.
        HistoryKeeper history(clock, std::make_unique<testsupport::ManualTimer>());
        history.Open(dir.filePath(u"history.sqlite"_s));
        QVERIFY(history.IsOpen());
        // An hour of samples at 9:00, nothing from 10:00 (Vantor not running), two at noon.
        for (int minute = 0; minute < 60; ++minute) {
            history.Record({Observation("7777", true, 4)});
            clock.AdvanceMs(60'000);
        }
        // Jumping straight to noon leaves the two hours from 10:00 with no samples at all.
        clock.SetNowMs(kNoonS * 1000);
        history.Record({Observation("7777", true, 1)});
        clock.AdvanceMs(60'000);
        history.Record({Observation("7777", false, 0)});
        // The last answered sample is at noon and the clock ends at 13:01, so the panel's text
        // starts with "1 hour ago".
        clock.AdvanceMs(3600'000);

        HistoryPanel panel(history);
        // The panel gets a real size so that the chart has an area to lay out and paint when it is
        // grabbed below.
        panel.resize(296, 150);
        panel.ShowServer("127.0.0.1", "7777");
        const ChartModel& day = panel.Chart()->Model();
        // The day chart has 96 slots: 24 hours of four quarter-hour slots each.
        QCOMPARE(day.slots.size(), 96);
        const int filled = int(std::count_if(day.slots.begin(), day.slots.end(),
                                             [](const auto& slot) { return slot.has_value(); }));
        // The sixty 9:00 samples fall into four 15-minute slots, and the two noon samples share
        // one slot.
        QCOMPARE(filled, 5);  // four quarters at 9:00, one at noon
        // The peak of 6 is the players value of the 9:00 samples: 4 humans plus the 2 that
        // Observation adds.
        QCOMPARE(day.peak, 6);
        QVERIFY2(panel.LastAnswered()->text().startsWith(u"Last answered 1 hour ago"_s),
                 qPrintable(panel.LastAnswered()->text()));
        QVERIFY2(panel.UsuallyBusy()->text().contains(u":00"_s),
                 qPrintable(panel.UsuallyBusy()->text()));

        // Clicking the span button switches the same panel from the day view to the week view.
        QTest::mouseClick(panel.btnSpan(), Qt::LeftButton);
        const ChartModel& week = panel.Chart()->Model();
        // The week chart has 168 slots, one per hour over seven days, which matches slotS of 3600
        // seconds.
        QCOMPARE(week.slots.size(), 168);
        QCOMPARE(week.slotS, 3600);
        QVERIFY(!week.IsEmpty());
        QVERIFY(!panel.Chart()->grab().isNull());  // it paints

        panel.ShowServer("127.0.0.1", "9999");  // never seen
        QVERIFY(panel.Chart()->Model().IsEmpty());
        // An unknown port gives an empty model and a fixed text, rather than a stale result from
        // the previous server.
        QCOMPARE(panel.LastAnswered()->text(), u"Never answered (in the history)"_s);
    }

    // Friends: each friend's last sighting; "Forget history" asks, then clears.
    void friendsLastSeenAndForget() {
        QTemporaryDir dir;
        const QString folder = dir.path() + u'/';
        // The friends are saved as Zed then Amy, and the rows below keep that order. The sighting
        // is recorded as "zed", yet the test expects it to match Zed.
        QVERIFY(SaveFriends(folder, {u"Zed"_s, u"Amy"_s}));
        testsupport::ManualClock clock;
        clock.SetNowMs(kNoonS * 1000);
        HistoryKeeper history(clock, std::make_unique<testsupport::ManualTimer>());
        history.Open(dir.filePath(u"history.sqlite"_s));
        HistoryObservation seen = Observation("7777", true, 1);
        seen.server.name = "ZR Team Arena";
        seen.playerNames = {"zed"};
        history.Record({seen});
        // Two hours pass between the sighting and the moment the window reads it, which gives "2
        // hours ago".
        clock.AdvanceMs(2 * 3600'000);

        testsupport::RecordingPrompter prompter;
        WatchSession watch(folder, RealQueryServices(),
                           std::make_unique<testsupport::ManualTimer>());
        watch.Load();
        TfrmFriends friends(watch, prompter, nullptr);
        // Until a history is attached, the Forget button stays hidden. Reload is called after
        // SetHistory so that the tooltips are filled from it.
        QVERIFY(!friends.btnForget()->isVisibleTo(&friends));
        friends.SetHistory(&history);
        friends.Reload();
        QVERIFY(friends.btnForget()->isVisibleTo(&friends));
        QCOMPARE(friends.Names()->item(0)->toolTip(), u"last seen on ZR Team Arena, 2 hours ago"_s);
        QCOMPARE(friends.Names()->item(1)->toolTip(), u"not seen yet"_s);
        friends.Names()->setCurrentRow(0);
        QCOMPARE(friends.LastSeen()->text(), u"Zed: last seen on ZR Team Arena, 2 hours ago"_s);

        // The answers are used in order: the first click is refused and keeps the sighting, and
        // the second click is accepted and clears it.
        prompter.confirmAnswers = {false, true};
        QTest::mouseClick(friends.btnForget(), Qt::LeftButton);  // the player says no
        QVERIFY(history.Store().LastSeen("zed").has_value());
        QTest::mouseClick(friends.btnForget(), Qt::LeftButton);
        QVERIFY(!history.Store().LastSeen("zed").has_value());
        QCOMPARE(friends.Names()->item(0)->toolTip(), u"not seen yet"_s);
        QCOMPARE(prompter.shown.size(), 2);  // the two questions, no failure
    }
};

QTEST_MAIN(TestHistoryWindow)
#include "test_history_window.moc"
