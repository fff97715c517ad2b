#pragma once
// The parameter text of a game start, as both programs build it: a URL target, URL options
// joined without spaces ("?key=value", "?key"), then command-line words each after one blank.

#include <QString>
#include <QStringView>

namespace kestrava {

// text as one command-line word the way ShellStart splits parameters: blanks become "_" (as the
// nickname dialog makes them), and a double quote is escaped so that it reaches the program
// instead of opening a quoted group that would swallow the words after it.
QString OneWord(QStringView text);

class GameParameters {
public:
    GameParameters() = default;
    explicit GameParameters(QStringView target) : m_text(target.toString()) {}

    // "?key=value"; values go in as they are, without quoting.
    GameParameters& Option(QStringView key, QStringView value);
    // "?key" alone, as "?Listen".
    GameParameters& Flag(QStringView key);
    // " word": a separate command-line word.
    GameParameters& Word(QStringView word);
    // A piece already in this form (stored option texts such as "?Class=...?Skin=...", or a
    // " UserIni=..." word kept with its blank); appended unchanged.
    GameParameters& Append(QStringView piece);

    const QString& Text() const { return m_text; }

private:
    QString m_text;
};

}  // namespace kestrava
