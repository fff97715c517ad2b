// Notices on the desktop's notification service, against a stand-in service on a private bus
// the test starts: what a notice carries, replacement per subject, actions on our ids only, and
// a service that never answers or is not there.

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <memory>

#include "platform/notify/desktop_notifications.h"
#include "tests/support/private_session_bus.h"
#include "tests/support/stand_in_notifications.h"

using namespace Qt::Literals::StringLiterals;
using platform::DesktopNotice;
using platform::DesktopNotifications;

namespace {

// Builds a notice with the given key and summary. The body holds the three markup characters <, >
// and &, so escaping can be checked. The actions come as id and label pairs, and the category is
// the same for every notice.
DesktopNotice FriendNotice(const QString& key, const QString& summary) {
    return {key,
            summary,
            u"Kestrava <Duel> & co"_s,
            {u"default"_s, u"Show"_s, u"join"_s, u"Join"_s},
            u"presence.online"_s};
}

}  // namespace

class TestDesktopNotifications : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<testsupport::PrivateSessionBus> m_bus;

private Q_SLOTS:
    void init() {
        m_bus = std::make_unique<testsupport::PrivateSessionBus>();
        // Where no private bus can be started, the test is skipped with the bus's own reason
        // rather than failed.
        if (!m_bus->IsRunning()) {
            QSKIP(qPrintable(m_bus->Reason()));
        }
    }
    void cleanup() { m_bus.reset(); }

    void noticeCarriesActionsHintsAndReplacesPerSubject() {
        testsupport::StandInNotifications service(m_bus->Connect());
        QVERIFY(service.IsRegistered());
        DesktopNotifications notices(m_bus->Connect(), u"Vantor"_s, u"vantor"_s);
        notices.Probe();
        QTRY_COMPARE(notices.CurrentState(), DesktopNotifications::State::Available);

        QStringList failures;
        notices.SetFailureHandler(
            [&](const DesktopNotice&, const QString& reason) { failures << reason; });
        notices.Show(FriendNotice(u"a"_s, u"Kai is playing on Kestrava Duel"_s));
        QTRY_COMPARE(service.Calls().size(), 1);
        // The pending count drops to zero only once the service's answer has arrived. Replacing a
        // notice later needs the id from that answer.
        QTRY_COMPARE(notices.PendingCount(), 0);
        const testsupport::NotifyCall first = service.Calls().at(0);
        QCOMPARE(first.appName, u"Vantor"_s);
        // Zero replaces nothing: the first notice of a subject asks for a new one.
        QCOMPARE(first.replacesId, 0u);
        QCOMPARE(first.summary, u"Kai is playing on Kestrava Duel"_s);
        // The service reads markup: the server's text is escaped, never taken as markup.
        QCOMPARE(first.body, u"Kestrava &lt;Duel&gt; &amp; co"_s);
        QCOMPARE(first.actions, QStringList({u"default"_s, u"Show"_s, u"join"_s, u"Join"_s}));
        QCOMPARE(first.hints.value(u"desktop-entry"_s).toString(), u"vantor"_s);
        QCOMPARE(first.hints.value(u"category"_s).toString(), u"presence.online"_s);
        // In the desktop notification spec, urgency 1 is the normal level: 0 is low and 2 is
        // critical.
        QCOMPARE(first.hints.value(u"urgency"_s).toInt(), 1);

        // another subject: a notice of its own; the same subject: the first one replaced
        notices.Show(FriendNotice(u"b"_s, u"Amy is playing on Kestrava Arena"_s));
        QTRY_COMPARE(service.Calls().size(), 2);
        QTRY_COMPARE(notices.PendingCount(), 0);
        // Key "b" is a subject of its own, so it also asks for a new notice rather than replacing
        // "a".
        QCOMPARE(service.Calls().at(1).replacesId, 0u);
        notices.Show(FriendNotice(u"a"_s, u"A player slot is free on Kestrava Duel"_s));
        QTRY_COMPARE(service.Calls().size(), 3);
        // Key "a" was shown first, so the id the service gave it comes back as replacesId. The "b"
        // notice in between does not disturb that.
        QCOMPARE(service.Calls().at(2).replacesId, first.id);
        QTRY_COMPARE(notices.PendingCount(), 0);
        QVERIFY(failures.isEmpty());

        // closed on screen: the next notice of that subject is a new one
        service.Close(first.id);
        // The close travels over the bus. The wait lets it reach the notifier, so the notifier
        // forgets the id before the next Show for key "a".
        QTest::qWait(50);
        notices.Show(FriendNotice(u"a"_s, u"Kai is playing on Kestrava Duel"_s));
        QTRY_COMPARE(service.Calls().size(), 4);
        QCOMPARE(service.Calls().at(3).replacesId, 0u);
    }

    void actsOnItsOwnIdsOnly() {
        testsupport::StandInNotifications service(m_bus->Connect());
        QVERIFY(service.IsRegistered());
        DesktopNotifications notices(m_bus->Connect(), u"Vantor"_s, u"vantor"_s);
        QStringList invoked;
        notices.SetActionHandler(
            [&](const QString& key, const QString& action) { invoked << key + u'/' + action; });
        notices.Show(FriendNotice(u"127.0.0.1:7777"_s, u"Kai is playing"_s));
        QTRY_COMPARE(notices.PendingCount(), 0);
        // The id the service gave our notice. Adding 1000 gives an id that no notice of ours has.
        const uint ours = service.Calls().at(0).id;

        service.InvokeAction(ours + 1000, u"join"_s);  // another program's notice
        service.InvokeAction(ours, u"join"_s);
        // The handler gets the notice's key and the action name joined by a slash. Only the
        // invocation on our own id arrives.
        QTRY_COMPARE(invoked, QStringList({u"127.0.0.1:7777/join"_s}));
        service.InvokeAction(ours + 1000, u"default"_s);
        // The fixed wait gives a stray action time to come in. The count must still be one, so an
        // action on a foreign id is dropped, "default" included.
        QTest::qWait(100);
        QCOMPARE(invoked.size(), 1);
    }

    // The call is sent and the event loop goes on at once; the missing answer comes back as a
    // failure once the call time-out is over.
    void serviceThatNeverAnswersLeavesTheLoopFree() {
        testsupport::StandInNotifications service(m_bus->Connect());
        QVERIFY(service.IsRegistered());
        service.SetSilent(true);
        DesktopNotifications notices(m_bus->Connect(), u"Vantor"_s, u"vantor"_s);
        // 800 ms keeps the test short, yet stays far longer than the 50 ms bounds checked below.
        notices.SetCallTimeoutMs(800);
        QStringList failures;
        notices.SetFailureHandler(
            [&](const DesktopNotice& notice, const QString&) { failures << notice.key; });

        qint64 longestGapMs = 0;
        QElapsedTimer sinceTick;
        QTimer ticker;
        ticker.setInterval(5);
        QObject::connect(&ticker, &QTimer::timeout,
                         [&] { longestGapMs = std::max(longestGapMs, sinceTick.restart()); });
        sinceTick.start();
        ticker.start();
        QElapsedTimer call;
        call.start();
        notices.Probe();
        notices.Show(FriendNotice(u"a"_s, u"Kai is playing"_s));
        // Probe and Show together must return within 50 ms, so neither of them waits for an
        // answer.
        QVERIFY2(call.elapsed() < 50, qPrintable(QString::number(call.elapsed())));
        // The 10 s limit is far above the 800 ms time-out, so this fails only if the time-out
        // never reports.
        QTRY_COMPARE_WITH_TIMEOUT(failures, QStringList({u"a"_s}), 10000);
        // A call that timed out leaves the notifier in the same Missing state as a service that is
        // not there.
        QCOMPARE(notices.CurrentState(), DesktopNotifications::State::Missing);
        QVERIFY2(longestGapMs < 50, qPrintable(QString::number(longestGapMs)));
    }

    void noServiceFailsLaterWithTheReason() {
        DesktopNotifications notices(m_bus->Connect(), u"Vantor"_s, u"vantor"_s);
        notices.Probe();
        QString reason;
        notices.SetFailureHandler([&](const DesktopNotice&, const QString& why) { reason = why; });
        notices.Show(FriendNotice(u"a"_s, u"Kai is playing"_s));
        // Checked right after Show: the failure must not be reported inside the call, only later
        // from the event loop.
        QVERIFY(reason.isEmpty());
        QTRY_VERIFY(!reason.isEmpty());
        QCOMPARE(notices.CurrentState(), DesktopNotifications::State::Missing);

        // a service that comes later is found without asking
        testsupport::StandInNotifications service(m_bus->Connect());
        QVERIFY(service.IsRegistered());
        QTRY_COMPARE(notices.CurrentState(), DesktopNotifications::State::Available);
    }
};

QTEST_GUILESS_MAIN(TestDesktopNotifications)
#include "test_desktop_notifications.moc"
