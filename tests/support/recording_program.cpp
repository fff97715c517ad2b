#include "tests/support/recording_program.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include "platform/file_ops.h"
#include "tests/support/file_bytes.h"

namespace testsupport {

namespace {

// Record format in path.runs: the working folder as 'D' + bytes + NUL, the WINEPREFIX variable
// as 'W' + bytes + NUL, each argument as 'A' +
// bytes + NUL, each run closed by "E" NUL. Arguments cannot hold NUL, so the format is exact
// for any other byte.
QString RunsPath(const QString& path) {
    return path + QStringLiteral(".runs");
}

QByteArray ShellQuoted(const QString& text) {
    QByteArray quoted = text.toLocal8Bit();
    quoted.replace('\'', "'\\''");
    return '\'' + quoted + '\'';
}

}  // namespace

void WriteRecordingProgram(const QString& path) {
    const QByteArray runs = ShellQuoted(RunsPath(path));
    // Build the record in a private file, then append it with one cat, so a reader never sees
    // half a record.
    const QByteArray script =
        "#!/bin/sh\n"
        "PATH=/usr/bin:/bin\n"
        "runs=" +
        runs +
        "\n"
        "tmp=$(mktemp \"$runs.XXXXXX\") || exit 1\n"
        "printf 'D%s\\0' \"$(pwd -P)\" >>\"$tmp\"\n"
        "printf 'W%s\\0' \"${WINEPREFIX-}\" >>\"$tmp\"\n"
        "for arg in \"$@\"; do printf 'A%s\\0' \"$arg\" >>\"$tmp\"; done\n"
        "printf 'E\\0' >>\"$tmp\"\n"
        "cat \"$tmp\" >>\"$runs\"\n"
        "rm -f \"$tmp\"\n";
    // A stand-in that could not be written shows up as a program that never ran.
    if (const platform::Result written = platform::WriteWholeFile(path, script); !written) {
        qWarning("%s", qPrintable(written.Message()));
        return;
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                    QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                    QFileDevice::ExeOther);
}

QList<QStringList> RecordedRuns(const QString& path) {
    QList<QStringList> runs;
    const QByteArray data = testsupport::FileBytes(RunsPath(path));
    QStringList current;
    qsizetype start = 0;
    while (start < data.size()) {
        const qsizetype end = data.indexOf('\0', start);
        if (end < 0) {
            break;  // an unfinished token: not a whole record yet
        }
        const QByteArray token = data.mid(start, end - start);
        if (token.startsWith('A')) {
            current.append(QString::fromLocal8Bit(token.mid(1)));
        } else if (token == "E") {
            runs.append(current);
            current.clear();
        }
        start = end + 1;
    }
    return runs;
}

namespace {

QStringList RecordedTokens(const QString& path, char kind) {
    QStringList values;
    const QByteArray data = testsupport::FileBytes(RunsPath(path));
    for (const QByteArray& token : data.split('\0')) {
        if (token.startsWith(kind)) {
            values.append(QString::fromLocal8Bit(token.mid(1)));
        }
    }
    return values;
}

}  // namespace

QStringList RecordedFolders(const QString& path) {
    return RecordedTokens(path, 'D');
}

QStringList RecordedWinePrefixes(const QString& path) {
    return RecordedTokens(path, 'W');
}

bool WaitForRuns(const QString& path, int count, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (RecordedRuns(path).size() < count) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
    }
    return true;
}

}  // namespace testsupport
