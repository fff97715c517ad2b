#pragma once
// Letter case in names the programs compare without it (ini sections and keys, the keys of a
// query reply, the game ini's sections): A-Z against a-z only. Other bytes, those above 127
// too, match only themselves, whatever code page the text came in.

#include <QByteArray>
#include <QByteArrayView>

namespace platform {

constexpr char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

constexpr bool IsAsciiLetter(char c) {
    return AsciiLower(c) >= 'a' && AsciiLower(c) <= 'z';
}

// Whether text holds key at pos, letter case aside; false where key would run past the end.
inline bool MatchesAtIgnoringAsciiCase(QByteArrayView text, qsizetype pos, QByteArrayView key) {
    if (pos < 0 || text.size() - pos < key.size()) {
        return false;
    }
    for (qsizetype i = 0; i < key.size(); ++i) {
        if (AsciiLower(text[pos + i]) != AsciiLower(key[i])) {
            return false;
        }
    }
    return true;
}

// The text with A-Z made a-z, every other byte as it is.
inline QByteArray AsciiLowered(QByteArrayView text) {
    QByteArray lower = text.toByteArray();
    for (char& c : lower) {
        c = AsciiLower(c);
    }
    return lower;
}

inline bool EqualsIgnoringAsciiCase(QByteArrayView a, QByteArrayView b) {
    return a.size() == b.size() && MatchesAtIgnoringAsciiCase(a, 0, b);
}

// The first place at or after from where text holds key, letter case aside; -1 when none.
inline qsizetype IndexOfIgnoringAsciiCase(QByteArrayView text, QByteArrayView key,
                                          qsizetype from = 0) {
    for (qsizetype pos = from; pos + key.size() <= text.size(); ++pos) {
        if (MatchesAtIgnoringAsciiCase(text, pos, key)) {
            return pos;
        }
    }
    return -1;
}

}  // namespace platform
