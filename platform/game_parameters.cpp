/*
 * Builds a parameter text in m_text by appending: Option adds ?key=value, Flag ?key, Word a space
 * and the word, Append the piece raw; each returns *this for chaining.
 */
#include "platform/game_parameters.h"

namespace platform {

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

}  // namespace platform
