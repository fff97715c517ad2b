#pragma once
// The facts of the server information window: fixed labels beside values looked up in the
// captured status reply (two of them handed in from the monitor's own entry), then who is on the
// server and the time left, as the last refresh told them.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>

#include "monitor/query/records.h"

namespace monitor {

struct InfoRow {
    QString label;
    QByteArray value;
};

inline constexpr int kInfoRowCount = 24;

// Values are shown as the server sent them, without the cuts of the server list.
// The last four rows: Humans, Bots, Spectators (n/m) and Time Left, "unknown" where the server
// did not tell.
QList<InfoRow> ServerInfoRows(QByteArrayView capturedReply, QByteArrayView address,
                              QByteArrayView ping, const MatchState& match = {});

// Whether the captured reply shows every player slot taken; nullopt when it does not tell (no
// counts, or counts that are not numbers).
std::optional<bool> IsFullInReply(QByteArrayView capturedReply);

}  // namespace monitor
