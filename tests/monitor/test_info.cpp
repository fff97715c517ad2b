// The server information window: twenty labels, the values of one fresh status reply; with the
// main window's row and players list, what a server filled with bots shows.
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "monitor/forms/info.h"
#include "monitor/query/server_info.h"
#include "tests/support/monitor_fixture.h"
#include "tests/support/session_probe.h"
#include "tools/simulator/game_server_simulator.h"

using testsupport::ModalGuard;
using testsupport::MonitorFixture;
using testsupport::ServerSection;
using namespace Qt::Literals::StringLiterals;

Q_DECLARE_METATYPE(gamesim::TextEncoding)

namespace {

// Collects the item texts of a list in row order; an empty list gives an empty result.
QStringList Texts(const QListWidget* list) {
    QStringList texts;
    for (int row = 0; row < list->count(); ++row) {
        texts << list->item(row)->text();
    }
    return texts;
}

// Opens the window for the row, waits for the values, closes it; the values shown.
QStringList InformationOf(monitor::TfrmMain& w, int row) {
    // The row is clicked first because Information below is handed w.SelectedIndex(), not the row
    // number.
    testsupport::ClickRow(w.ListView1(), row);
    monitor::TfrmInfo* info = w.Dialogs().frmInfo();
    QStringList values;
    // The callback runs once the window is up: a 20 ms poll owned by the window checks IsDone,
    // copies the value column and clicks Close, which ends the modal call. The lambda captures
    // info and values by reference; both outlive it because Information blocks until the window
    // closes. If no reply ever marks the window done, values stays empty.
    testsupport::WhenModal([&](QWidget*) {
        auto* poll = new QTimer(info);
        QObject::connect(poll, &QTimer::timeout, info, [&, poll] {
            if (info->IsDone()) {
                // The poll is scheduled for deletion on the tick that reads the values, so it does
                // not keep ticking once this read is done.
                poll->deleteLater();
                values = Texts(info->ListBox2());
                QTest::mouseClick(info->btnClose(), Qt::LeftButton);
            }
        });
        poll->start(20);
    });
    // The guard is set up before the blocking call; closingEarlyLeavesTheValuesEmpty checks
    // through Fired() that it stayed quiet.
    ModalGuard guard(15000);
    // Blocks until the window is closed, so values is already filled when it is returned.
    w.Dialogs().Information(w.SelectedIndex());
    return values;
}

}  // namespace

class TestInfo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void answeringServerFillsAllRows();
    void accentedTextsOfEitherEncoding_data();
    void accentedTextsOfEitherEncoding();
    void silentServerNeverShowsEarlierValues();
    void closingEarlyLeavesTheValuesEmpty();
    void invalidRowOpensNothing();
    void humansAndBotsOfAWholeReply_data();
    void humansAndBotsOfAWholeReply();
};

void TestInfo::answeringServerFillsAllRows() {
    gamesim::GameServerSimulator sim;
    gamesim::SimServer server;
    server.hostName = "Info \xe9 Server";
    server.mapTitle = "Deck";
    server.adminName = "Boss";
    QString error;
    QVERIFY2(sim.StartOnFreePorts({server}, &error), qPrintable(error));
    const QByteArray port = QByteArray::number(sim.GamePort(0));
    MonitorFixture fx;
    QVERIFY(fx.folder.Write("Vantor.ini", ServerSection({"127.0.0.1:" + port + " Unknown"})));
    monitor::TfrmMain& w = fx.Start();
    // The ping is written straight into the session table, and the window's ping row shows that
    // stored text unchanged.
    monitor::MonitorSessionProbe::Table(w.Session()).entries[0].ping = "9999";

    const QStringList values = InformationOf(w, 0);
    // Row indexes checked below: 0 host name, 1 address, 2 port, 3 ping, 7 map title, 18 admin
    // name, 19 admin email.
    QCOMPARE(values.size(), monitor::kInfoRowCount);
    QCOMPARE(values[0], QString::fromLatin1("Info \xe9 Server"));
    QCOMPARE(values[1], QString("127.0.0.1"));
    QCOMPARE(values[2], QString::fromLatin1(port));
    QCOMPARE(values[3], QString("9999"));
    QCOMPARE(values[7], QString("Deck"));
    QCOMPARE(values[18], QString("Boss"));
    QCOMPARE(values[19], QString("admin@example.invalid"));  // key sent as AdminEMail

    const QStringList labels = Texts(w.Dialogs().frmInfo()->ListBox1());
    QCOMPARE(labels.size(), monitor::kInfoRowCount);
    // Labels carry leading blanks of differing widths and are compared exactly here;
    // humansAndBotsOfAWholeReply trims them before using them as keys.
    QCOMPARE(labels.first(), QString("      Server Name"));
    QCOMPARE(labels[14], QString(" GoalTeamScore"));
    QCOMPARE(labels[19], QString("        Admin email"));
    QCOMPARE(labels.last(), QString("          Time Left"));
    QCOMPARE(w.Dialogs().frmInfo()->windowTitle(), QString(" Server Information "));
    // Once the values are in, the progress bar is hidden.
    QVERIFY(!w.Dialogs().frmInfo()->ProgressBar1()->isVisible());
    // The row itself is not rewritten by an information query.
    QCOMPARE(w.ListView1()->topLevelItem(0)->text(0), QString("Unknown"));
    // After the window closes, the session's cycle state no longer has infoCapture set.
    QVERIFY(!monitor::MonitorSessionProbe::Cycle(w.Session()).State().infoCapture);
}

void TestInfo::accentedTextsOfEitherEncoding_data() {
    QTest::addColumn<gamesim::TextEncoding>("encoding");
    // One row per encoding, so the same accented texts are checked after decoding from either byte
    // form.
    QTest::newRow("UTF-8 server (469c and later)") << gamesim::TextEncoding::Utf8;
    QTest::newRow("Windows-1252 server (older)") << gamesim::TextEncoding::Cp1252;
}

void TestInfo::accentedTextsOfEitherEncoding() {
    QFETCH(gamesim::TextEncoding, encoding);
    gamesim::GameServerSimulator sim;
    gamesim::SimServer server;
    // EncodeText turns the expected strings into the bytes such a server sends; the window must
    // decode them back to equal QStrings, the map title's euro sign included.
    server.hostName = gamesim::EncodeText(u"Caf\u00e9 Serveur"_s, encoding);
    server.mapTitle = gamesim::EncodeText(u"For\u00eat \u20ac"_s, encoding);
    server.adminName = gamesim::EncodeText(u"H\u00e9l\u00e8ne"_s, encoding);
    QString error;
    QVERIFY2(sim.StartOnFreePorts({server}, &error), qPrintable(error));
    MonitorFixture fx;
    QVERIFY(fx.folder.Write(
        "Vantor.ini", ServerSection({"127.0.0.1:" + QByteArray::number(sim.GamePort(0)) + " A"})));
    monitor::TfrmMain& w = fx.Start();

    const QStringList values = InformationOf(w, 0);
    QCOMPARE(values.size(), monitor::kInfoRowCount);
    QCOMPARE(values[0], u"Caf\u00e9 Serveur"_s);
    QCOMPARE(values[7], u"For\u00eat \u20ac"_s);
    QCOMPARE(values[18], u"H\u00e9l\u00e8ne"_s);
}

void TestInfo::silentServerNeverShowsEarlierValues() {
    gamesim::GameServerSimulator sim;
    gamesim::SimServer talking;
    gamesim::SimServer silent;
    silent.isSilent = true;
    QString error;
    // The first simulated server answers, the second never replies.
    QVERIFY2(sim.StartOnFreePorts({talking, silent}, &error), qPrintable(error));
    MonitorFixture fx;
    QVERIFY(fx.folder.Write(
        "Vantor.ini", ServerSection({"127.0.0.1:" + QByteArray::number(sim.GamePort(0)) + " A",
                                     "127.0.0.1:" + QByteArray::number(sim.GamePort(1)) + " B"})));
    monitor::TfrmMain& w = fx.Start();

    // Querying the answering row first leaves the window holding its values; the simulator's host
    // name when none is set is "Kestrava Server". The next query then shows whether those values
    // leak into a query that gets no reply.
    QCOMPARE(InformationOf(w, 0).at(0), QString("Kestrava Server"));
    const QStringList values = InformationOf(w, 1);
    QCOMPARE(values.size(), monitor::kInfoRowCount);
    // Without a reply only the address, taken from the stored line, is filled; the ping row stays
    // empty and every other row holds a single blank.
    for (int row = 0; row < 20; ++row) {
        if (row == 1) {
            QCOMPARE(values[row], QString("127.0.0.1"));
        } else if (row == 3) {
            QCOMPARE(values[row], QString());  // never pinged
        } else {
            QCOMPARE(values[row], QString(" "));
        }
    }
}

void TestInfo::closingEarlyLeavesTheValuesEmpty() {
    gamesim::GameServerSimulator sim;
    QString error;
    QVERIFY2(sim.StartOnFreePorts({gamesim::SimServer()}, &error), qPrintable(error));
    MonitorFixture fx;
    QVERIFY(fx.folder.Write(
        "Vantor.ini", ServerSection({"127.0.0.1:" + QByteArray::number(sim.GamePort(0)) + " A"})));
    monitor::TfrmMain& w = fx.Start();
    testsupport::ClickRow(w.ListView1(), 0);
    // The modal is closed as soon as it appears, before any reply can arrive.
    testsupport::WhenModal([](QWidget* modal) { modal->close(); });
    ModalGuard guard(15000);
    w.Dialogs().Information(w.SelectedIndex());
    // Closing early is a normal return: the guard did not fire, the window never reached done, its
    // Timer1 is off and no value row was added.
    QVERIFY(!guard.Fired());
    QVERIFY(!w.Dialogs().frmInfo()->IsDone());
    QVERIFY(!w.Dialogs().frmInfo()->Timer1().IsEnabled());
    QCOMPARE(w.Dialogs().frmInfo()->ListBox2()->count(), 0);
}

void TestInfo::invalidRowOpensNothing() {
    MonitorFixture fx;
    // Row 0 has only three address numbers, row 1 a port that is not a number.
    QVERIFY(fx.folder.Write("Vantor.ini",
                            ServerSection({"10.0.0:7777 TwoDots", "10.0.0.1:77x7 BadPort"})));
    monitor::TfrmMain& w = fx.Start();
    w.Dialogs().Information(w.SelectedIndex());  // nothing selected
    testsupport::ClickRow(w.ListView1(), 0);
    // The three-number address is refused without any message.
    w.Dialogs().Information(w.SelectedIndex());
    QVERIFY(fx.prompter.shown.isEmpty());
    testsupport::ClickRow(w.ListView1(), 1);
    w.Dialogs().Information(w.SelectedIndex());  // the port conversion fails with its message
    QCOMPARE(fx.prompter.Texts(),
             QStringList({"'77x7' is not a valid integer value\n(the value of Server02 in " +
                          fx.folder.Path("Vantor.ini") + ")"}));
    // None of the three calls shows the window or starts the session's shared timer.
    QVERIFY(!w.Dialogs().frmInfo()->isVisible());
    QVERIFY(!monitor::MonitorSessionProbe::SharedTimer(w.Session()).IsEnabled());
}

void TestInfo::humansAndBotsOfAWholeReply_data() {
    QTest::addColumn<bool>("isReversed");
    QTest::newRow("datagrams in order") << false;
    QTest::newRow("datagrams last-first") << true;
}

// Two humans among six bots, one spectator, the replies in several datagrams: the row, its
// tooltip, the players list and the information window tell the same whatever the order.
void TestInfo::humansAndBotsOfAWholeReply() {
    QFETCH(bool, isReversed);
    gamesim::SimServer server;
    server.hostName = "Bot Pit";
    server.map = "ZRDM-Fenwatch";
    // A datagram size of 200 spreads the reply over several datagrams, and isReversed sends them
    // last-first, so the monitor must put the reply together whatever the arrival order.
    server.datagramBytes = 200;
    server.reversesDatagrams = isReversed;
    server.spectators = 1;
    server.maxSpectators = 4;
    server.remainingTimeSeconds = 754;
    // Eight players with scores 10 down to 3; indexes 0 and 1 are humans, 2 to 7 are bots, giving
    // two humans and six bots.
    for (int i = 0; i < 8; ++i) {
        gamesim::SimPlayer player{"P" + QByteArray::number(i), QByteArray::number(10 - i), 40,
                                  "255", "Trooper"};
        player.isBot = i >= 2;
        server.players << player;
    }
    gamesim::GameServerSimulator sim;
    QString error;
    QVERIFY2(sim.StartOnFreePorts({server}, &error), qPrintable(error));
    MonitorFixture fx;
    QVERIFY(fx.folder.Write(
        "Vantor.ini",
        ServerSection({"127.0.0.1:" + QByteArray::number(sim.GamePort(0)) + " Unknown"})));
    monitor::TfrmMain& w = fx.Start();
    testsupport::ClickRow(w.ListView1(), 0);
    // A scan of the selected row fills both the main row and the players list; the wait ends once
    // all eight players are listed, allowing up to 10 seconds.
    QTest::mouseClick(w.ToolButton("btnScan1"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(w.ListView2()->topLevelItemCount(), 8, 10000);

    const QTreeWidgetItem* row = w.ListView1()->topLevelItem(0);
    QCOMPARE(row->text(0), u"Bot Pit"_s);
    // The players column counts bots as players: 8, shown with a leading blank.
    QCOMPARE(row->text(2), u" 8/16"_s);
    QCOMPARE(row->text(3), u"ZRDM-Fenwatch"_s);
    // The tooltip splits the same 8 into humans and bots and adds the spectator.
    QCOMPARE(row->toolTip(2), u"2 players, 6 bots, 1 spectator"_s);

    // bots are marked, their names left as sent
    const int meshColumn = w.ListView2()->columnCount() - 1;
    QStringList humans;
    QStringList bots;
    for (int i = 0; i < w.ListView2()->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* player = w.ListView2()->topLevelItem(i);
        const bool isMarked = player->text(meshColumn) == u"Trooper (bot)"_s;
        QCOMPARE(player->font(0).italic(), isMarked);
        (isMarked ? bots : humans) << player->text(0);
    }
    QCOMPARE(humans, QStringList({u"P0"_s, u"P1"_s}));
    QCOMPARE(bots, QStringList({u"P2"_s, u"P3"_s, u"P4"_s, u"P5"_s, u"P6"_s, u"P7"_s}));

    const QStringList values = InformationOf(w, 0);
    const QStringList labels = Texts(w.Dialogs().frmInfo()->ListBox1());
    QCOMPARE(values.size(), labels.size());
    QHash<QString, QString> shown;
    for (int i = 0; i < labels.size(); ++i) {
        // Trimming lets each value be looked up by label name whatever its leading padding.
        shown.insert(labels[i].trimmed(), values[i]);
    }
    QCOMPARE(values[0], u"Bot Pit"_s);
    QCOMPARE(shown.value(u"Map Name"_s), u"ZRDM-Fenwatch"_s);
    QCOMPARE(shown.value(u"Players"_s), u"8"_s);
    QCOMPARE(shown.value(u"Humans"_s), u"2"_s);
    QCOMPARE(shown.value(u"Bots"_s), u"6"_s);
    // Spectators show as present over maximum, 1 of 4.
    QCOMPARE(shown.value(u"Spectators"_s), u"1/4"_s);
    // 754 seconds is 12 minutes and 34 seconds, shown as 12:34.
    QCOMPARE(shown.value(u"Time Left"_s), u"12:34"_s);
}

QTEST_MAIN(TestInfo)
#include "test_info.moc"
