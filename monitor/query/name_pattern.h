#pragma once
// A player's pattern for players' names, as the friend list and the Find Servers Player box
// take it: '*' stands for any run of characters (none too), '?' for exactly one; letter case is
// ignored (folded) and blanks around the pattern and the name are not part of them. The pattern
// matches the whole name: "[ZR]*" finds every name starting with the clan tag "[ZR]".

#include <QString>
#include <QStringView>

namespace monitor {

// Whether the text holds a '*' or a '?'.
bool HasWildcards(QStringView pattern);

// A pattern folded once, for matching many names.
class NamePattern {
public:
    explicit NamePattern(QStringView pattern);
    bool Matches(QStringView name) const;
    const QString& Folded() const { return m_folded; }

private:
    QString m_folded;
};

}  // namespace monitor
