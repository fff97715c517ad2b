#pragma once
// Runs one of our command-line programs from the build while this process's event loop keeps
// serving (simulated servers and masters live in the test process).

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace testsupport {

struct ProgramRun {
    int exitCode = -1;  // -1 when it did not start, crashed or was stopped after waitMs
    QByteArray out;
    QByteArray err;
};

// relativePath is below the build folder (KV_BUILD_DIR), e.g. "monitor/vantor-query".
ProgramRun RunBuiltProgram(const QString& relativePath, const QStringList& arguments,
                           int waitMs = 30000);
// The same with standard input a pipe: each part written in turn, pauseMs apart (the event loop
// serving meanwhile), then the pipe closed.
ProgramRun RunBuiltProgramWithInput(const QString& relativePath, const QStringList& arguments,
                                    const QList<QByteArray>& inputParts, int pauseMs,
                                    int waitMs = 30000);

}  // namespace testsupport
