#include "monitor/query/match_text.h"

#include <QStringList>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace monitor {

namespace {

QString Counted(int count, const QString& one, const QString& many) {
    return QString::number(count) + u' ' + (count == 1 ? one : many);
}

}  // namespace

QString TimeLeftText(int seconds) {
    const int clamped = std::max(0, seconds);
    return QString::number(clamped / 60) + u':' +
           QString::number(clamped % 60).rightJustified(2, u'0');
}

QString MatchTimeText(const MatchState& match) {
    if (match.overtime.value_or(false)) {
        return u"overtime"_s;
    }
    return match.timeLeftSeconds ? TimeLeftText(*match.timeLeftSeconds) : u"unknown"_s;
}

QString SpectatorsText(const MatchState& match) {
    if (!match.spectators && !match.maxSpectators) {
        return QString();
    }
    const auto part = [](const std::optional<int>& value) {
        return value ? QString::number(*value) : u"?"_s;
    };
    return part(match.spectators) + u'/' + part(match.maxSpectators);
}

QString PlayersTooltip(const MatchState& match) {
    QStringList parts;
    if (match.humans) {
        parts << Counted(*match.humans, u"player"_s, u"players"_s);
    }
    if (match.bots) {
        parts << Counted(*match.bots, u"bot"_s, u"bots"_s);
    }
    if (match.spectators) {
        parts << Counted(*match.spectators, u"spectator"_s, u"spectators"_s);
    }
    return parts.join(u", "_s);
}

}  // namespace monitor
