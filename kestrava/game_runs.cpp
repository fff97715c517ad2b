#include "kestrava/game_runs.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

namespace kestrava {

namespace {

// A process that still runs: its /proc entry is there and it is not a zombie (a zombie has
// ended; only its parent has not collected it yet).
bool IsRunning(qint64 pid) {
    QFile stat(u"/proc/%1/stat"_s.arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray line = stat.read(512);
    const qsizetype close = line.lastIndexOf(')');
    return close >= 0 && close + 2 < line.size() && line[close + 2] != 'Z' &&
           line[close + 2] != 'X';
}

}  // namespace

QString GameRunsFolder() {
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QString() : runtime + u"/kestrava-games"_s;
}

void RecordGameRun(qint64 pid, const QString& folder) {
    if (folder.isEmpty() || pid <= 0 || !QDir().mkpath(folder)) {
        return;
    }
    QFile record(folder + u'/' + QString::number(pid));
    if (record.open(QIODevice::WriteOnly)) {
        record.close();
    }
}

bool IsAnyGameRunning(const QString& folder) {
    if (folder.isEmpty()) {
        return false;
    }
    bool isRunning = false;
    const QStringList records = QDir(folder).entryList(QDir::Files);
    for (const QString& name : records) {
        bool isNumber = false;
        const qint64 pid = name.toLongLong(&isNumber);
        if (isNumber && IsRunning(pid)) {
            isRunning = true;
        } else {
            QFile::remove(folder + u'/' + name);
        }
    }
    return isRunning;
}

}  // namespace kestrava
