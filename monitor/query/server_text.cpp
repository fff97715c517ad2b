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

bool IsControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// Whether the bytes are UTF-8 by the rule: well-formed, with at least one multi-byte sequence.
bool IsUtf8Text(QByteArrayView bytes) {
    bool hasMultiByte = false;
    for (qsizetype at = 0; at < bytes.size();) {
        const int length = SequenceLength(bytes, at);
        if (length == 0) {
            return false;
        }
        hasMultiByte = hasMultiByte || length > 1;
        at += length;
    }
    return hasMultiByte;
}

// Plain printable ASCII: the text is the bytes, nothing to read or leave out.
bool IsPrintableAscii(QByteArrayView bytes) {
    for (const char c : bytes) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 0x20 || code >= 0x7F) {
            return false;
        }
    }
    return true;
}

// The rule in one pass, leaving the control characters out when dropsControls is set.
QString Decode(QByteArrayView bytes, bool dropsControls) {
    if (IsPrintableAscii(bytes)) {
        return QString::fromLatin1(bytes);
    }
    const bool isUtf8 = IsUtf8Text(bytes);
    // Neither reading makes more UTF-16 units than there are bytes.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* const begin = text.data();
    QChar* out = begin;
    for (qsizetype at = 0; at < bytes.size();) {
        const unsigned char lead = Byte(bytes, at);
        char32_t c = lead;
        if (!isUtf8) {
            c = InRange(lead, 0x80, 0x9F) ? kCp1252High[lead - 0x80] : char16_t(lead);
            ++at;
        } else if (lead < 0x80) {
            ++at;
        } else {
            // Well-formed, as IsUtf8Text found: the lead byte tells the length.
            const int length = lead >= 0xF0 ? 4 : (lead >= 0xE0 ? 3 : 2);
            c = lead & (0x7F >> length);
            for (int i = 1; i < length; ++i) {
                c = (c << 6) | (Byte(bytes, at + i) & 0x3F);
            }
            at += length;
        }
        if (dropsControls && IsControl(c)) {
            continue;
        }
        if (QChar::requiresSurrogates(c)) {
            *out++ = QChar(QChar::highSurrogate(c));
            *out++ = QChar(QChar::lowSurrogate(c));
        } else {
            *out++ = QChar(char16_t(c));
        }
    }
    text.truncate(out - begin);
    return text;
}

}  // namespace

QString DecodeServerText(QByteArrayView bytes) {
    return Decode(bytes, false);
}

QString ShownServerText(QByteArrayView bytes) {
    return Decode(bytes, true);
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
        if (code < 32) {
            break;
        }
        ++end;
    }
    return text.first(end).toByteArray();
}

}  // namespace monitor
