/*
 * Keeps the bytes of text files round-trippable in two marked encodings. DecodeText turns UTF-8
 * marked or UTF-16LE marked input into UTF-8 text plus the encoding it came in, and EncodeText
 * rebuilds the bytes from that pair. Unmarked input passes through untouched. ForeignEncoding
 * names encodings this pair cannot handle, by mark or by NUL pattern.
 */
#include "platform/text_encoding.h"

#include <algorithm>
#include <array>

namespace platform {

namespace {

constexpr QByteArrayView kUtf8Mark = "\xEF\xBB\xBF";
constexpr QByteArrayView kUtf16LeMark = "\xFF\xFE";

constexpr bool IsHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

constexpr bool IsLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

void AppendUtf8(QByteArray& out, char32_t code) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        // Example: U+00E9 gives 0xC0|3 = 0xC3 and 0x80|0x29 = 0xA9.
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

void AppendUtf16Le(QByteArray& out, char32_t unit) {
    out += char(unit & 0xFF);
    out += char(unit >> 8);
}

constexpr bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The code point of the (generalised) UTF-8 sequence at text[at] and its length; a byte that
// starts no valid sequence stands for itself (length 1). Surrogates are let through, overlong
// forms and code points above U+10FFFF are not.
char32_t NextCodePoint(QByteArrayView text, qsizetype at, qsizetype* length) {
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(text[at + i]); };
    const qsizetype left = text.size() - at;
    const unsigned char lead = byte(0);
    *length = 1;
    if (lead >= 0xC2 && lead <= 0xDF && left >= 2 && IsContinuation(byte(1))) {
        *length = 2;
        return (char32_t(lead & 0x1F) << 6) | (byte(1) & 0x3F);
    }
    // After 0xE0 the second byte must be at least 0xA0, or the value would fit in two bytes.
    if (lead >= 0xE0 && lead <= 0xEF && left >= 3 && IsContinuation(byte(1)) &&
        IsContinuation(byte(2)) && (lead != 0xE0 || byte(1) >= 0xA0)) {
        *length = 3;
        return (char32_t(lead & 0x0F) << 12) | (char32_t(byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
    }
    if (lead >= 0xF0 && lead <= 0xF4 && left >= 4 && IsContinuation(byte(1)) &&
        IsContinuation(byte(2)) && IsContinuation(byte(3)) && (lead != 0xF0 || byte(1) >= 0x90) &&
        (lead != 0xF4 || byte(1) < 0x90)) {
        *length = 4;
        return (char32_t(lead & 0x07) << 18) | (char32_t(byte(1) & 0x3F) << 12) |
               (char32_t(byte(2) & 0x3F) << 6) | (byte(3) & 0x3F);
    }
    // Example: a stray 0x80 returns 0x80 with length 1, and EncodeText writes it as the unit
    // 0x0080.
    return lead;
}

}  // namespace

QString ForeignEncoding(QByteArrayView raw) {
    using namespace Qt::Literals::StringLiterals;
    // Four-byte marks are tested first, because FF FE 00 00 also begins with the UTF-16LE mark.
    if (raw.startsWith(QByteArrayView("\0\0\xFE\xFF", 4)) ||
        raw.startsWith(QByteArrayView("\xFF\xFE\0\0", 4))) {
        return u"UTF-32"_s;
    }
    if (raw.startsWith("\xFE\xFF")) {
        return u"UTF-16BE"_s;
    }
    if (raw.startsWith(kUtf8Mark) || raw.startsWith(kUtf16LeMark)) {
        return {};
    }
    constexpr qsizetype kSampleBytes = 4096;
    // Whole four-byte groups of the first 4096 bytes only; fewer than four bytes give no verdict.
    const qsizetype groups = std::min(raw.size(), kSampleBytes) / 4;
    if (groups == 0) {
        return {};
    }
    // NUL bytes at each position of the four-byte groups of the sample.
    std::array<qsizetype, 4> nuls{};
    for (qsizetype i = 0; i < groups * 4; ++i) {
        if (raw[i] == '\0') {
            ++nuls[size_t(i % 4)];
        }
    }
    // mostly means NUL in at least half the groups at that position, hardly in at most a tenth.
    // Example: A\0B\0C\0D\0 has 2 groups and counts 0,2,0,2, which matches UTF-16LE.
    const auto mostly = [&](size_t at) { return nuls[at] * 2 >= groups; };
    const auto hardly = [&](size_t at) { return nuls[at] * 10 <= groups; };
    if ((hardly(0) && mostly(1) && mostly(2) && mostly(3)) ||
        (mostly(0) && mostly(1) && mostly(2) && hardly(3))) {
        return u"UTF-32"_s;
    }
    if (mostly(0) && hardly(1) && mostly(2) && hardly(3)) {
        return u"UTF-16BE"_s;
    }
    if (hardly(0) && mostly(1) && hardly(2) && mostly(3)) {
        return u"UTF-16LE without a byte-order mark"_s;
    }
    return {};
}

DecodedText DecodeText(QByteArrayView raw) {
    DecodedText decoded;
    if (raw.startsWith(kUtf8Mark)) {
        decoded.encoding = TextEncoding::Utf8Marked;
        decoded.text = raw.sliced(kUtf8Mark.size()).toByteArray();
        return decoded;
    }
    if (!raw.startsWith(kUtf16LeMark)) {
        // Input without either mark is kept byte for byte, with encoding left at its default.
        decoded.text = raw.toByteArray();
        return decoded;
    }
    decoded.encoding = TextEncoding::Utf16LeMarked;
    const QByteArrayView units = raw.sliced(kUtf16LeMark.size());
    const qsizetype count = units.size() / 2;
    const auto unitAt = [&](qsizetype i) {
        return char32_t(static_cast<unsigned char>(units[2 * i])) |
               (char32_t(static_cast<unsigned char>(units[2 * i + 1])) << 8);
    };
    decoded.text.reserve(units.size());
    for (qsizetype i = 0; i < count; ++i) {
        const char32_t unit = unitAt(i);
        // Example: D83D then DE00 give 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
        if (IsHighSurrogate(unit) && i + 1 < count && IsLowSurrogate(unitAt(i + 1))) {
            const char32_t low = unitAt(++i);
            AppendUtf8(decoded.text, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        } else {
            AppendUtf8(decoded.text, unit);  // a lone surrogate keeps its own three bytes
        }
    }
    if (units.size() % 2 != 0) {
        // An odd last byte forms no unit, so it is kept for EncodeText to append unchanged.
        decoded.undecodedTail = units.last(1).toByteArray();
    }
    return decoded;
}

QByteArray EncodeText(const DecodedText& decoded) {
    switch (decoded.encoding) {
        case TextEncoding::Bytes:
            return decoded.text;
        case TextEncoding::Utf8Marked:
            return QByteArray(kUtf8Mark.data(), kUtf8Mark.size()).append(decoded.text);
        case TextEncoding::Utf16LeMarked:
            break;
    }
    const QByteArrayView text = decoded.text;
    QByteArray out = kUtf16LeMark.toByteArray();
    out.reserve(2 + 2 * text.size() + decoded.undecodedTail.size());
    for (qsizetype at = 0; at < text.size();) {
        qsizetype length = 1;
        const char32_t code = NextCodePoint(text, at, &length);
        at += length;
        // Inverse of DecodeText's pairing: U+1F600 gives 0xD800 + 0x3D and 0xDC00 + 0x200.
        if (code >= 0x10000) {
            AppendUtf16Le(out, 0xD800 + ((code - 0x10000) >> 10));
            AppendUtf16Le(out, 0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            AppendUtf16Le(out, code);
        }
    }
    out += decoded.undecodedTail;
    return out;
}

}  // namespace platform
