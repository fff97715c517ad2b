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

    QStringList events;
    QString status;
    QStringList statusHistory;
};

}  // namespace testsupport
