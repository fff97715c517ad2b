// The record of running games both programs share: a game still running counts, one that has
// ended (or a stray file) is removed when looked at.

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "kestrava/game_runs.h"

using namespace Qt::Literals::StringLiterals;

class TestGameRuns : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void runningGamesOnly() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.filePath(u"kestrava-games"_s);
        QVERIFY(!kestrava::IsAnyGameRunning(folder));  // no folder yet

        QProcess ended;
        ended.start(u"true"_s, {});
        QVERIFY(ended.waitForFinished(5000));
        const qint64 endedPid = ended.processId() > 0 ? ended.processId() : 999999999;
        kestrava::RecordGameRun(endedPid, folder);
        QFile stray(folder + u"/not-a-pid"_s);
        QVERIFY(stray.open(QIODevice::WriteOnly));
        stray.close();
        QVERIFY(!kestrava::IsAnyGameRunning(folder));
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList());

        QProcess running;
        running.start(u"sleep"_s, {u"30"_s});
        QVERIFY(running.waitForStarted(5000));
        kestrava::RecordGameRun(running.processId(), folder);
        QVERIFY(kestrava::IsAnyGameRunning(folder));
        running.kill();
        QVERIFY(running.waitForFinished(5000));
        QVERIFY(!kestrava::IsAnyGameRunning(folder));
    }
};

QTEST_GUILESS_MAIN(TestGameRuns)
#include "test_game_runs.moc"
