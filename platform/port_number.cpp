#include "platform/port_number.h"

#include <algorithm>

namespace platform {

namespace {

constexpr int kMostDigits = 9;  // every such number fits an int

int CodeOf(char c) {
    return static_cast<unsigned char>(c);
}

int CodeOf(QChar c) {
    return c.unicode();
}

template <class Text>
std::optional<int> ReadDigits(Text text, int maxDigits) {
    if (text.isEmpty() || text.size() > std::min(maxDigits, kMostDigits)) {
        return std::nullopt;
    }
    int value = 0;
    for (const auto c : text) {
        const int code = CodeOf(c);
        if (code < '0' || code > '9') {
            return std::nullopt;
        }
        value = value * 10 + (code - '0');
    }
    return value;
}

template <class Text>
std::optional<quint16> ReadPort(Text text) {
    const std::optional<int> number = ReadDigits(text, kPortDigits);
    if (!number || !IsPort(*number)) {
        return std::nullopt;
    }
    return quint16(*number);
}

}  // namespace

std::optional<int> DecimalDigits(QByteArrayView text, int maxDigits) {
    return ReadDigits(text, maxDigits);
}

std::optional<int> DecimalDigits(QStringView text, int maxDigits) {
    return ReadDigits(text, maxDigits);
}

std::optional<quint16> ParsePort(QByteArrayView text) {
    return ReadPort(text);
}

std::optional<quint16> ParsePort(QStringView text) {
    return ReadPort(text);
}

}  // namespace platform
