/*
 * Builds the parameter text by appending pieces to one string in call order, and escapes a single
 * command-line word.
 */
#include "kestrava/game_parameters.h"

namespace kestrava {

QString OneWord(QStringView text) {
    QString word;
    word.reserve(text.size());
    qsizetype backslashes = 0;  // the run just before the current character
    for (const QChar c : text) {
        if (c == u'\\') {
            ++backslashes;
            word += c;
            continue;
        }
        // Example: a\"b has a run of one backslash before the quote. Two more are added, giving
        // a\\\"b, whose three backslashes read back as one backslash and the quote.
        if (c == u'"') {
            // 2n+1 backslashes before a quote read back as n backslashes and the quote.
            word += QString(backslashes + 1, u'\\');
            word += c;
        } else if (c == u' ' || c == u'\t') {
            word += u'_';
        } else {
            word += c;
        }
        // Backslashes that are not followed by a quote are literal and kept unchanged, so the
        // count starts again after any other character.
        backslashes = 0;
    }
    return word;
}

GameParameters& GameParameters::Option(QStringView key, QStringView value) {
    m_text += u'?';
    m_text += key;
    m_text += u'=';
    m_text += value;
    return *this;
}

GameParameters& GameParameters::Flag(QStringView key) {
    m_text += u'?';
    m_text += key;
    return *this;
}

GameParameters& GameParameters::Word(QStringView word) {
    m_text += u' ';
    m_text += word;
    return *this;
}

GameParameters& GameParameters::Append(QStringView piece) {
    m_text += piece;
    return *this;
}

}  // namespace kestrava
