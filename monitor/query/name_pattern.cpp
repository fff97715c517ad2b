#include "monitor/query/name_pattern.h"

namespace monitor {

bool HasWildcards(QStringView pattern) {
    return pattern.contains(u'*') || pattern.contains(u'?');
}

NamePattern::NamePattern(QStringView pattern)
    : m_folded(pattern.trimmed().toString().toCaseFolded()) {}

// Greedy match with one step back to the last '*': linear in practice, never worse than the
// product of the two lengths (names are short).
bool NamePattern::Matches(QStringView name) const {
    const QString text = name.trimmed().toString().toCaseFolded();
    const QStringView pattern = m_folded;
    qsizetype p = 0;
    qsizetype t = 0;
    qsizetype starAt = -1;   // the pattern's position after the last '*'
    qsizetype starText = 0;  // where the text stood when that '*' was met
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == text[t]) &&
            pattern[p] != u'*') {
            ++p;
            ++t;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            starAt = ++p;
            starText = t;
        } else if (starAt >= 0) {
            p = starAt;
            t = ++starText;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*') {
        ++p;
    }
    return p == pattern.size();
}

}  // namespace monitor
