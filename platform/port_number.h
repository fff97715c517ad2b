#pragma once
// Port numbers: the range written once, the one reading of decimal digits every port and small
// number of outside text goes through, and the one port check.
//
//   if (const std::optional<quint16> port = platform::ParsePort(text)) { ... }
//   if (!platform::IsPort(gamePort + 1)) { ... no query port ... }

#include <QByteArrayView>
#include <QStringView>
#include <QtGlobal>
#include <optional>

namespace platform {

inline constexpr int kLowestPort = 1;
inline constexpr int kHighestPort = 65535;
inline constexpr int kPortDigits = 5;

// Decimal digits alone (no sign, no blank), one to maxDigits (at most 9) of them; nullopt for
// anything else, an empty text included. Leading zeros are read as written ("007" is 7).
std::optional<int> DecimalDigits(QByteArrayView text, int maxDigits);
std::optional<int> DecimalDigits(QStringView text, int maxDigits);

constexpr bool IsPort(qint64 number) {
    return number >= kLowestPort && number <= kHighestPort;
}

// A port written as digits alone: at most five of them, 1 to 65535.
std::optional<quint16> ParsePort(QByteArrayView text);
std::optional<quint16> ParsePort(QStringView text);

}  // namespace platform
