#include "monitor/query/server_text.h"

#include <algorithm>
#include <array>

namespace monitor {

namespace {

// Windows-1252 at 0x80-0x9F; the undefined positions stand for themselves, as in Latin-1.
constexpr std::array<char16_t, 32> kCp1252High{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
};

unsigned char Byte(QByteArrayView text, qsizetype at) {
    return static_cast<unsigned char>(text[at]);
}

bool InRange(unsigned char c, unsigned char low, unsigned char high) {
    return c >= low && c <= high;
}

bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence starting at `at` (1 for ASCII), 0 when the bytes
// there form none: a stray continuation byte, an overlong form, a surrogate, a code point above
// U+10FFFF or a sequence cut short.
int SequenceLength(QByteArrayView text, qsizetype at) {
    const unsigned char lead = Byte(text, at);
    if (lead < 0x80) {
        return 1;
    }
    int length = 0;
    unsigned char secondLow = 0x80;
    unsigned char secondHigh = 0xBF;
    if (InRange(lead, 0xC2, 0xDF)) {
        length = 2;
    } else if (InRange(lead, 0xE0, 0xEF)) {
        length = 3;
        secondLow = lead == 0xE0 ? 0xA0 : 0x80;
        secondHigh = lead == 0xED ? 0x9F : 0xBF;
    } else if (InRange(lead, 0xF0, 0xF4)) {
        length = 4;
        secondLow = lead == 0xF0 ? 0x90 : 0x80;
        secondHigh = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (text.size() - at < length || !InRange(Byte(text, at + 1), secondLow, secondHigh)) {
        return 0;
    }
    for (int i = 2; i < length; ++i) {
        if (!IsContinuation(Byte(text, at + i))) {
            return 0;
        }
    }
    return length;
}

enum class Reading { Ascii, Utf8, Cp1252 };

Reading ReadingOf(QByteArrayView bytes) {
    bool hasMultiByte = false;
    for (qsizetype at = 0; at < bytes.size();) {
        const int length = SequenceLength(bytes, at);
        if (length == 0) {
            return Reading::Cp1252;
        }
        hasMultiByte = hasMultiByte || length > 1;
        at += length;
    }
    return hasMultiByte ? Reading::Utf8 : Reading::Ascii;
}

bool IsControl(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

}  // namespace

QString DecodeServerText(QByteArrayView bytes) {
    switch (ReadingOf(bytes)) {
        case Reading::Ascii:
            return QString::fromLatin1(bytes);
        case Reading::Utf8:
            return QString::fromUtf8(bytes);
        case Reading::Cp1252:
            break;
    }
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto code = static_cast<unsigned char>(c);
        *out++ = QChar(InRange(code, 0x80, 0x9F) ? kCp1252High[code - 0x80] : char16_t(code));
    }
    return text;
}

QString ShownServerText(QByteArrayView bytes) {
    QString text = DecodeServerText(bytes);
    text.removeIf([](QChar c) { return IsControl(c.unicode()); });
    return text;
}

QByteArray CutServerText(QByteArrayView text, qsizetype widthBytes) {
    if (text.size() <= widthBytes) {
        return text.toByteArray();
    }
    qsizetype cut = std::max<qsizetype>(widthBytes, 0);
    // The first byte left out continues a sequence when it is 10xxxxxx: that sequence's lead
    // byte is among the (at most three) bytes before it.
    if (IsContinuation(Byte(text, cut))) {
        for (qsizetype start = cut - 1; start >= 0 && start >= cut - 3; --start) {
            if (!IsContinuation(Byte(text, start))) {
                if (SequenceLength(text, start) > cut - start) {
                    cut = start;
                }
                break;
            }
        }
    }
    return text.first(cut).toByteArray();
}

QByteArray CutAtControl(QByteArrayView text) {
    qsizetype end = 0;
    while (end < text.size()) {
        const auto code = Byte(text, end);
        if (code < 32 || code == 127) {
            break;
        }
        ++end;
    }
    return text.first(end).toByteArray();
}

}  // namespace monitor
