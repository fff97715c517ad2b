#include "tests/support/program_run.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>

namespace testsupport {

ProgramRun RunBuiltProgram(const QString& relativePath, const QStringList& arguments, int waitMs) {
    return RunBuiltProgramWithInput(relativePath, arguments, {}, 0, waitMs);
}

ProgramRun RunBuiltProgramWithInput(const QString& relativePath, const QStringList& arguments,
                                    const QList<QByteArray>& inputParts, int pauseMs, int waitMs) {
    QProcess process;
    QSignalSpy finished(&process, &QProcess::finished);
    process.start(qEnvironmentVariable("KV_BUILD_DIR") + QLatin1Char('/') + relativePath,
                  arguments);
    ProgramRun run;
    if (!process.waitForStarted(5000)) {
        return run;
    }
    for (qsizetype i = 0; i < inputParts.size(); ++i) {
        if (i > 0) {
            QTest::qWait(pauseMs);
        }
        process.write(inputParts[i]);
    }
    if (!inputParts.isEmpty()) {
        process.closeWriteChannel();  // after what is buffered is written
    }
    // The spy's own wait runs the event loop, so servers in this process keep answering.
    if (finished.isEmpty() && !finished.wait(waitMs)) {
        process.kill();
        process.waitForFinished(2000);
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

}  // namespace testsupport
