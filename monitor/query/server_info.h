#pragma once
// The twenty facts of the server information window: fixed labels beside values looked up in
// the captured status reply (two of them handed in from the monitor's own entry).

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>

namespace monitor {

struct InfoRow {
    QString label;
    QByteArray value;
};

inline constexpr int kInfoRowCount = 20;

// Values are shown as the server sent them, without the cuts of the server list.
QList<InfoRow> ServerInfoRows(QByteArrayView capturedReply, QByteArrayView address,
                              QByteArrayView ping);

// Whether the captured reply shows every player slot taken; nullopt when it does not tell (no
// counts, or counts that are not numbers).
std::optional<bool> IsFullInReply(QByteArrayView capturedReply);

}  // namespace monitor
