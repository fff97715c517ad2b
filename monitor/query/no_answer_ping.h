#pragma once
// The ping a server's row shows when its echo got no answer: a marker, never a time.

#include <QByteArrayView>

namespace monitor {

inline constexpr QByteArrayView kNoAnswerPing = "9999";

}  // namespace monitor
