// Refreshing every listed server behind the scan window, against simulated servers.
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "monitor/forms/scan.h"
#include "tests/support/monitor_fixture.h"
#include "tests/support/session_probe.h"
#include "tools/simulator/game_server_simulator.h"

using testsupport::ColumnTexts;
using testsupport::ModalGuard;
using testsupport::MonitorFixture;
using testsupport::ServerSection;

namespace {

gamesim::SimServer Server(const QByteArray& name, bool silent = false, int delayMs = 0) {
    gamesim::SimServer server;
    server.hostName = name;
    server.isSilent = silent;
    server.replyDelayMs = delayMs;
    server.players = {{"P-" + name, "1", 30, "0", "Male Commando"}};
    return server;
}

// One stored line per simulated server, 127.0.0.1 and its game port.
QList<QByteArray> Lines(const gamesim::GameServerSimulator& sim) {
    QList<QByteArray> lines;
    for (int i = 0; i < sim.ServerCount(); ++i) {
        lines << "127.0.0.1:" + QByteArray::number(sim.GamePort(i)) + " Unknown";
    }
    return lines;
}

QList<int> PositiveValues(const QSignalSpy& spy) {
    QList<int> values;
    for (const QList<QVariant>& args : spy) {
        if (args.at(0).toInt() > 0) {
            values << args.at(0).toInt();
        }
    }
    return values;
}

}  // namespace

class TestScan : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void scanOfAnsweringServersRunsToTheEnd();
    void silentServerTimesOut();
    void invalidAddressIsSkipped();
    void abortKeepsOldRows_data();
    void abortKeepsOldRows();
    void emptyListDoesNothing();
    void showingAgainMidScanGoesOnWhereItWas();
    void badPortMetByTheTimerGivesOneMessage();
};

void TestScan::scanOfAnsweringServersRunsToTheEnd() {
    gamesim::GameServerSimulator sim;
    QString error;
    QVERIFY2(sim.StartOnFreePorts({Server("One"), Server("Two"), Server("Three")}, &error),
             qPrintable(error));
    MonitorFixture fx;
    QVERIFY(fx.folder.Write("Vantor.ini", ServerSection(Lines(sim))));
    monitor::TfrmMain& w = fx.Start();
    testsupport::ClickRow(w.ListView1(), 0);
    QVERIFY(w.ListView2()->topLevelItemCount() == 0);

    QSignalSpy bar(w.Dialogs().frmScan()->ProgressBar1(), &QProgressBar::valueChanged);
    ModalGuard guard(20000);
    QTest::mouseClick(w.ToolButton("btnScanAll"), Qt::LeftButton);  // returns when it closed
    QVERIFY(!guard.Fired());
    QVERIFY(!w.Dialogs().frmScan()->isVisible());
    QCOMPARE(w.Dialogs().frmScan()->windowTitle(), QString("Scaning all Servers.........."));
    QCOMPARE(w.Dialogs().frmScan()->ProgressBar1()->maximum(), 3);
    QCOMPARE(PositiveValues(bar), QList<int>({1, 2, 3}));

    QCOMPARE(ColumnTexts(w.ListView1(), 0), QStringList({"One", "Two", "Three"}));
    for (const QString& ping : ColumnTexts(w.ListView1(), 1)) {
        QVERIFY(ping != "----" && ping != "9999");
    }
    QCOMPARE(w.SelectedIndex(), -1);
    QCOMPARE(w.ListView2()->topLevelItemCount(), 0);
    QVERIFY(!monitor::MonitorSessionProbe::Cycle(w.Session()).State().scanMode);
    QVERIFY(!w.Dialogs().frmScan()->Timer1().IsEnabled());
    // The players were stored all the same: selecting a row shows them.
    testsupport::ClickRow(w.ListView1(), 1);
    QCOMPARE(ColumnTexts(w.ListView2(), 0), QStringList({"P-Two"}));
    // Servers were asked in list order.
    for (int i = 0; i < 3; ++i) {
        QVERIFY(sim.Requests(i).contains("\\players\\"));
    }
}

void TestScan::silentServerTimesOut() {
    gamesim::GameServerSimulator sim;
    QString error;
    QVERIFY2(sim.StartOnFreePorts({Server("Quiet", true)}, &error), qPrintable(error));
    MonitorFixture fx;
    QVERIFY(fx.folder.Write("Vantor.ini", ServerSection(Lines(sim))));
    monitor::TfrmMain& w = fx.Start();
    ModalGuard guard(20000);
    QTest::mouseClick(w.ToolButton("btnScanAll"), Qt::LeftButton);
    QVERIFY(!guard.Fired());
    QCOMPARE(testsupport::RowTexts(w.ListView1(), 0).mid(0, 2), QStringList({"Unknown", "9999"}));
    // The start-up placeholders are gone: the row shows the entry.
    QCOMPARE(w.ListView1()->topLevelItem(0)->text(2), QString());
    QCOMPARE(sim.Requests(0), QList<QByteArray>({"\\echo\\Vermix"}));
}

void TestScan::invalidAddressIsSkipped() {
    gamesim::GameServerSimulator sim;
    QString error;
    QVERIFY2(sim.StartOnFreePorts({Server("Good")}, &error), qPrintable(error));
    MonitorFixture fx;
    const QByteArray port = QByteArray::number(sim.GamePort(0));
    QVERIFY(fx.folder.Write("Vantor.ini",
                            ServerSection({"127.0.1:" + port + " TwoDots", Lines(sim).at(0)})));
    monitor::TfrmMain& w = fx.Start();

    // A refresh of that row does nothing at all.
    testsupport::ClickRow(w.ListView1(), 0);
    QTest::mouseClick(w.ToolButton("btnScan1"), Qt::LeftButton);
    QCOMPARE(w.StatusText(), QString());
    QVERIFY(!monitor::MonitorSessionProbe::SharedTimer(w.Session()).IsEnabled());
    QVERIFY(fx.prompter.shown.isEmpty());

    // The scan skips it and moves on with its timer.
    ModalGuard guard(20000);
    QTest::mouseClick(w.ToolButton("btnScanAll"), Qt::LeftButton);
    QVERIFY(!guard.Fired());
    QCOMPARE(ColumnTexts(w.ListView1(), 0), QStringList({"TwoDots", "Good"}));
    QCOMPARE(w.ListView1()->topLevelItem(0)->text(1), QString());  // never pinged
    QVERIFY(fx.prompter.shown.isEmpty());
}

void TestScan::abortKeepsOldRows_data() {
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("abort button") << false;
    QTest::newRow("close box") << true;
}

void TestScan::abortKeepsOldRows() {
    QFETCH(bool, closeBox);
    gamesim::GameServerSimulator sim;
    QString error;
    QList<gamesim::SimServer> servers;
    for (int i = 0; i < 5; ++i) {
        servers << Server("S" + QByteArray::number(i), false, i == 0 ? 0 : 400);
    }
    QVERIFY2(sim.StartOnFreePorts(servers, &error), qPrintable(error));
    MonitorFixture fx;
    QVERIFY(fx.folder.Write("Vantor.ini", ServerSection(Lines(sim))));
    monitor::TfrmMain& w = fx.Start();
    const QStringList rowsBefore = ColumnTexts(w.ListView1(), 0);

    // Abort once the second server is being asked.
    monitor::TfrmScan* scan = w.Dialogs().frmScan();
    testsupport::WhenModal([&](QWidget*) {
        auto* poll = new QTimer(scan);
        QObject::connect(poll, &QTimer::timeout, scan, [&, poll] {
            if (scan->Next() >= 2) {
                poll->deleteLater();
                if (closeBox) {
                    scan->close();
                } else {
                    QCOMPARE(scan->btnClose()->text(), QString(" &Abort"));
                    QTest::mouseClick(scan->btnClose(), Qt::LeftButton);
                }
            }
        });
        poll->start(5);
    });
    ModalGuard guard(20000);
    QTest::mouseClick(w.ToolButton("btnScanAll"), Qt::LeftButton);
    QVERIFY(!guard.Fired());
    QCOMPARE(ColumnTexts(w.ListView1(), 0), rowsBefore);
    QCOMPARE(ColumnTexts(w.ListView1(), 1), QStringList(5, "----"));
    QCOMPARE(w.Session().Table().entries[0].name, QByteArray("S0"));  // the entry did learn
    QVERIFY(!monitor::MonitorSessionProbe::Cycle(w.Session()).State().scanMode);
    QVERIFY(!scan->Timer1().IsEnabled());

    // Nothing is asked after the scan window has gone. The simulator shares this event loop, so
    // a request sent just before the abort is only counted once the loop has run: let it run
    // first, then count.
    QTest::qWait(200);
    QList<int> asked;
    for (int i = 0; i < 5; ++i) {
        asked << int(sim.Requests(i).size());
    }
    QTest::qWait(600);
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(int(sim.Requests(i).size()), asked[i]);
    }
    QCOMPARE(asked.mid(2), QList<int>({0, 0, 0}));
}

void TestScan::emptyListDoesNothing() {
    MonitorFixture fx;
    monitor::TfrmMain& w = fx.Start();
    QTest::mouseClick(w.ToolButton("btnScanAll"), Qt::LeftButton);
    QVERIFY(!w.Dialogs().frmScan()->isVisible());
    QVERIFY(!monitor::MonitorSessionProbe::Cycle(w.Session()).State().scanMode);
}

void TestScan::showingAgainMidScanGoesOnWhereItWas() {
    gamesim::GameServerSimulator sim;
    QString error;
    QVERIFY2(
        sim.StartOnFreePorts(
            {Server("A", false, 300), Server("B", false, 300), Server("C", false, 300)}, &error),
        qPrintable(error));
    MonitorFixture fx;
    QVERIFY(fx.folder.Write("Vantor.ini", ServerSection(Lines(sim))));
    monitor::TfrmMain& w = fx.Start();
    monitor::TfrmScan* scan = w.Dialogs().frmScan();
    QSignalSpy bar(scan->ProgressBar1(), &QProgressBar::valueChanged);

    // While the first server is being asked, the window comes back from being minimised or
    // covered: the window system shows it again.
    int nextBefore = -1;
    int nextAfter = -1;
    int currentAfter = -1;
    testsupport::WhenModal([&](QWidget*) {
        auto* poll = new QTimer(scan);
        QObject::connect(poll, &QTimer::timeout, scan, [&, poll] {
            if (scan->Next() < 1) {
                return;
            }
            poll->deleteLater();
            nextBefore = scan->Next();
            QShowEvent shownAgain;
            QApplication::sendEvent(scan, &shownAgain);
            QTest::qWait(50);
            nextAfter = scan->Next();
            currentAfter = monitor::MonitorSessionProbe::Cycle(w.Session()).State().currentIndex;
        });
        poll->start(5);
    });
    ModalGuard guard(20000);
    QTest::mouseClick(w.ToolButton("btnScanAll"), Qt::LeftButton);
    QVERIFY(!guard.Fired());
    QCOMPARE(nextBefore, 1);
    QCOMPARE(nextAfter, 1);
    QCOMPARE(currentAfter, 0);
    QCOMPARE(PositiveValues(bar), QList<int>({1, 2, 3}));
    // No server was abandoned: each one was asked through to its players.
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(sim.Requests(i).count("\\echo\\Vermix"), 1);
        QVERIFY(sim.Requests(i).contains("\\players\\"));
    }
    QCOMPARE(ColumnTexts(w.ListView1(), 0), QStringList({"A", "B", "C"}));
}

void TestScan::badPortMetByTheTimerGivesOneMessage() {
    // A silent server first, so the scan timer (not a reply) moves on to the bad port.
    gamesim::GameServerSimulator sim;
    QString error;
    QVERIFY2(sim.StartOnFreePorts({Server("Quiet", true), Server("Late")}, &error),
             qPrintable(error));
    MonitorFixture fx;
    QVERIFY(fx.folder.Write(
        "Vantor.ini", ServerSection({Lines(sim).at(0), "127.0.0.1:77x7 Bad", Lines(sim).at(1)})));
    monitor::TfrmMain& w = fx.Start();
    // The box stays up past a whole tick of the scan timer, as a player reading it would.
    fx.prompter.whileShown = [] { QTest::qWait(monitor::kScanStepMs + 300); };
    ModalGuard guard(30000);
    QTest::mouseClick(w.ToolButton("btnScanAll"), Qt::LeftButton);
    QVERIFY(!guard.Fired());
    QCOMPARE(fx.prompter.Texts(),
             QStringList({"'77x7' is not a valid integer value\n(the value of Server02 in " +
                          fx.folder.Path("Vantor.ini") + ")"}));
    // The scan went on to the server after it.
    QCOMPARE(ColumnTexts(w.ListView1(), 0), QStringList({"Unknown", "Bad", "Late"}));
    QCOMPARE(sim.Requests(1).count("\\echo\\Vermix"), 1);
}

QTEST_MAIN(TestScan)
#include "test_scan.moc"
