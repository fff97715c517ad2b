#pragma once
// A query-cycle owner that records what the cycle asks of it, in order.

#include <QString>
#include <QStringList>

#include "monitor/query/query_cycle.h"

namespace testsupport {

class RecordingOwner final : public monitor::QueryOwner {
public:
    void ShowEntryRow(int index) override { events << QStringLiteral("row %1").arg(index); }
    void ShowPlayers(int index) override { events << QStringLiteral("players %1").arg(index); }
    void ScanNext() override { events << QStringLiteral("scan next"); }
    void SetStatusText(const QString& text) override {
        status = text;
        statusHistory << text;
    }
    void ShowConversionError(const QString& message) override {
        events << QStringLiteral("conversion: ") + message;
    }
    void QueryEnded(int index, monitor::QueryEnd end) override {
        ended << QStringLiteral("%1 %2").arg(index).arg(end == monitor::QueryEnd::Completed
                                                            ? QStringLiteral("completed")
                                                            : QStringLiteral("failed"));
    }

    QStringList events;
    QStringList ended;  // "index completed|failed", kept apart from the window's events
    QString status;
    QStringList statusHistory;
};

}  // namespace testsupport
