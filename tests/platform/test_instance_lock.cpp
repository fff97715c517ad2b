// The single-instance lock: a live holder blocks, a dead one does not.

#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/file_ops.h"
#include "platform/instance_lock.h"

using platform::InstanceLock;

class TestInstanceLock : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A private runtime folder, so a running program's own lock is never touched.
    void initTestCase() {
        QVERIFY(m_runtime.isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    }

    void lockFolderIsTheRuntimeFolder() {
        QCOMPARE(InstanceLock::LockFolder(), m_runtime.path() + "/");
    }

    void secondHolderIsRefusedUntilTheFirstEnds() {
        auto first = std::make_unique<InstanceLock>("TestLockA");
        QVERIFY(first->TryAcquire());
        QVERIFY(QFile::exists(m_runtime.path() + "/TestLockA.lock"));
        InstanceLock second("TestLockA");
        QVERIFY(!second.TryAcquire());
        InstanceLock other("TestLockB");
        QVERIFY(other.TryAcquire());
        first.reset();
        QVERIFY(second.TryAcquire());
    }

    void lockOfADeadProcessDoesNotBlock() {
        QProcess finished;
        finished.start("/bin/sh", {"-c", "exit 0"});
        QVERIFY(finished.waitForStarted(5000));
        const qint64 deadPid = finished.processId();
        QVERIFY(finished.waitForFinished(5000));
        // The lock file as QLockFile writes it: pid, program name, host name.
        const QByteArray stale = QByteArray::number(deadPid) + "\n" +
                                 QCoreApplication::applicationName().toUtf8() + "\n" +
                                 QSysInfo::machineHostName().toUtf8() + "\n";
        QVERIFY(platform::WriteWholeFile(m_runtime.path() + "/TestLockC.lock", stale));
        InstanceLock lock("TestLockC");
        QVERIFY(lock.TryAcquire());
    }

private:
    QTemporaryDir m_runtime;
};

QTEST_GUILESS_MAIN(TestInstanceLock)
#include "test_instance_lock.moc"
