/*
 * Turns each round of server results into change records by comparing them with what was last
 * stored per server, and writes those records and the rules' notices as JSON lines. ChangeTracker
 * keeps one Known entry per server key in a hash that lives across rounds, so its TakeRound must
 * see rounds in order. CommandLineWatch routes each finished WatchRounds round into its own
 * TakeRound. That method counts the round and gives it to the listener. It writes the tracker's
 * lines, then the friend and humans lines from the rules, all with one shared timestamp, and stops
 * once the round limit is reached.
 */
#include "monitor/watch/watch_changes.h"

#include <QMetaObject>

#include "monitor/query/server_text.h"
#include "monitor/watch/watch_rules.h"

using namespace Qt::Literals::StringLiterals;

namespace monitor {

namespace {

// Names of filled slots in slot order: empty names are skipped and duplicates kept, so two players
// with the same name count twice.
QList<QByteArray> PlayerNames(const ServerEntry& entry) {
    QList<QByteArray> names;
    for (const PlayerRecord& slot : entry.slots) {
        if (!slot.name.isEmpty()) {
            names.append(slot.name);
        }
    }
    return names;
}

// Fills only what every kind carries, the server as given and its humans count; the caller adds
// the kind's own fields.
WatchChange ChangeOf(WatchChange::Kind kind, const ServerEntry& entry) {
    WatchChange change;
    change.kind = kind;
    change.address = entry.address;
    change.port = entry.port;
    change.humans = entry.match.humans;
    return change;
}

// The player list stays empty unless the list arrived whole, so a partial reply writes
// "playerList":[].
void PutState(WatchChange& change, const ServerResult& result) {
    change.name = result.entry.name;
    change.map = result.entry.map;
    change.players = result.entry.players.trimmed();
    if (result.arePlayersComplete) {
        change.playerList = PlayerNames(result.entry);
    }
}

// Each name of `from` not matched by one of `to`, in the order of `from`.
QList<QByteArray> Missing(const QList<QByteArray>& from, QList<QByteArray> to) {
    QList<QByteArray> missing;
    for (const QByteArray& name : from) {
        // Each match consumes one entry of the local copy `to`, so from [A, A, B] and to [A] gives
        // [A, B].
        const qsizetype at = to.indexOf(name);
        if (at < 0) {
            missing.append(name);
        } else {
            to.removeAt(at);
        }
    }
    return missing;
}

void AppendJsonString(QByteArray& out, const QString& text) {
    out += '"';
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code == u'"' || code == u'\\') {
            out += '\\';
            out += char(code);
        } else if (code < 0x20) {
            out += "\\u00";
            out += QByteArray::number(code, 16).rightJustified(2, '0');
        } else {
            out += QString(c).toUtf8();
        }
    }
    out += '"';
}

void AppendField(QByteArray& out, const char* key, const QString& value) {
    // The leading comma means a field may only follow the "time" value, which opens every line.
    out += ",\"";
    out += key;
    out += "\":";
    AppendJsonString(out, value);
}

void AppendText(QByteArray& out, const char* key, const QByteArray& bytes) {
    // Server bytes are decoded first, then escaped as JSON.
    AppendField(out, key, DecodeServerText(bytes));
}

const char* EventName(WatchChange::Kind kind) {
    switch (kind) {
        case WatchChange::Kind::State:
            return "state";
        case WatchChange::Kind::Down:
            return "down";
        case WatchChange::Kind::Up:
            return "up";
        case WatchChange::Kind::Map:
            return "map";
        case WatchChange::Kind::Left:
            return "left";
        case WatchChange::Kind::Joined:
            return "joined";
        case WatchChange::Kind::Players:
            return "players";
    }
    // Reached only for a value outside the enum.
    return "";
}

}  // namespace

std::vector<WatchChange> ChangeTracker::TakeRound(const std::vector<ServerResult>& round) {
    std::vector<WatchChange> changes;
    for (const ServerResult& result : round) {
        const ServerEntry& entry = result.entry;
        // The key normalizes address and port, so differently written forms of one server share
        // one stored state.
        const QByteArray key = WatchServerKey(entry);
        const bool isUp = result.isAnswered;
        Known now;
        now.isUp = isUp;
        now.map = entry.map;
        now.players = entry.players.trimmed();
        // Names count only when the server answered with the whole list; otherwise the stored
        // names are left as they are below.
        now.hasNames = isUp && result.arePlayersComplete;
        if (now.hasNames) {
            now.names = PlayerNames(entry);
        }

        const auto known = m_known.find(key);
        // First sighting: one State record, and the current state becomes the baseline with no
        // other change this round.
        if (known == m_known.end()) {
            WatchChange state = ChangeOf(WatchChange::Kind::State, entry);
            state.isUp = isUp;
            if (isUp) {
                PutState(state, result);
            }
            changes.push_back(std::move(state));
            m_known.insert(key, now);
            continue;
        }
        Known& before = *known;
        // An Up record carries the full state and replaces the stored one without Map, Left,
        // Joined or Players comparisons. A Down changes only isUp, and the rest is overwritten
        // when the server answers again.
        if (before.isUp != isUp) {
            WatchChange change =
                ChangeOf(isUp ? WatchChange::Kind::Up : WatchChange::Kind::Down, entry);
            if (isUp) {
                PutState(change, result);
            }
            changes.push_back(std::move(change));
            if (!isUp) {
                before.isUp = false;  // the rest stays for nothing is known now
            } else {
                before = now;
            }
            continue;
        }
        // Still down: nothing to compare.
        if (!isUp) {
            continue;
        }
        if (before.map != now.map) {
            WatchChange change = ChangeOf(WatchChange::Kind::Map, entry);
            change.from = before.map;
            change.to = now.map;
            changes.push_back(std::move(change));
        }
        // With a stored whole list, names are diffed as a multiset. When no whole list was stored
        // yet, this one becomes the baseline without joined records. A partial round skips this,
        // so the next whole list is compared with the last whole one.
        if (now.hasNames) {
            if (before.hasNames) {
                for (const QByteArray& name : Missing(before.names, now.names)) {
                    WatchChange change = ChangeOf(WatchChange::Kind::Left, entry);
                    change.player = name;
                    changes.push_back(std::move(change));
                }
                for (const QByteArray& name : Missing(now.names, before.names)) {
                    WatchChange change = ChangeOf(WatchChange::Kind::Joined, entry);
                    change.player = name;
                    changes.push_back(std::move(change));
                }
            }
            before.hasNames = true;
            before.names = now.names;
        }
        // Compared trimmed, so " 3/16" to "2/16" gives Players from "3/16" to "2/16".
        if (before.players != now.players) {
            WatchChange change = ChangeOf(WatchChange::Kind::Players, entry);
            change.from = before.players;
            change.to = now.players;
            changes.push_back(std::move(change));
        }
        // Per server the order is Map, then Left, then Joined, then Players.
        before.map = now.map;
        before.players = now.players;
    }
    return changes;
}

namespace {

// The humans among the players, null while the server has not told them apart from bots.
void AppendHumans(QByteArray& line, const std::optional<int>& humans) {
    line += ",\"humans\":";
    line += humans ? QByteArray::number(*humans) : QByteArray("null");
}

}  // namespace

QByteArray WatchChangeLine(const WatchChange& change, const QDateTime& time) {
    QByteArray line = "{\"time\":";
    // Converted to UTC; ISODate gives whole seconds with a trailing Z.
    AppendJsonString(line, time.toUTC().toString(Qt::ISODate));
    // The address and port as given, not the normalized key.
    AppendText(line, "server", change.address + ':' + change.port);
    AppendField(line, "event", QString::fromLatin1(EventName(change.kind)));
    switch (change.kind) {
        case WatchChange::Kind::State:
            // A State record for a down server ends after "up":false; an up one falls through and
            // writes the same fields as Up.
            line += change.isUp ? ",\"up\":true" : ",\"up\":false";
            if (!change.isUp) {
                break;
            }
            [[fallthrough]];
        case WatchChange::Kind::Up: {
            AppendText(line, "name", change.name);
            AppendText(line, "map", change.map);
            AppendText(line, "players", change.players);
            AppendHumans(line, change.humans);
            line += ",\"playerList\":[";
            for (qsizetype i = 0; i < change.playerList.size(); ++i) {
                if (i > 0) {
                    line += ',';
                }
                // Each name is decoded, then escaped.
                AppendJsonString(line, DecodeServerText(change.playerList[i]));
            }
            line += ']';
            break;
        }
        case WatchChange::Kind::Map:
            AppendText(line, "from", change.from);
            AppendText(line, "to", change.to);
            break;
        case WatchChange::Kind::Players:
            AppendText(line, "from", change.from);
            AppendText(line, "to", change.to);
            AppendHumans(line, change.humans);
            break;
        case WatchChange::Kind::Left:
        case WatchChange::Kind::Joined:
            AppendText(line, "player", change.player);
            break;
        case WatchChange::Kind::Down:
            break;
    }
    line += "}\n";
    return line;
}

QByteArray WatchNoticeLine(const WatchNotice& notice, const QDateTime& time) {
    QByteArray line = "{\"time\":";
    AppendJsonString(line, time.toUTC().toString(Qt::ISODate));
    AppendText(line, "server", notice.address + ':' + notice.port);
    // Any kind other than GameOn is written as "friend"; player and serverName are already decoded
    // strings, so no second decoding.
    if (notice.kind == WatchNotice::Kind::GameOn) {
        AppendField(line, "event", QStringLiteral("humans"));
        line += ",\"humans\":" + QByteArray::number(notice.humans);
    } else {
        AppendField(line, "event", QStringLiteral("friend"));
        AppendField(line, "player", notice.player);
    }
    AppendField(line, "name", notice.serverName);
    line += "}\n";
    return line;
}

CommandLineWatch::CommandLineWatch(QueryServices services,
                                   std::unique_ptr<platform::Timer> roundTimer, int maxInFlight)
    : m_rounds(std::move(services), std::move(roundTimer), maxInFlight),
      m_now([] { return QDateTime::currentDateTimeUtc(); }) {
    m_rounds.SetRoundHandler([this](const std::vector<ServerResult>& round) { TakeRound(round); });
}

void CommandLineWatch::Start() {
    // With no servers, the finished handler is queued on m_context, so it runs after Start
    // returns, and not at all if the watch is destroyed first.
    if (m_rounds.Servers().isEmpty()) {
        QMetaObject::invokeMethod(
            &m_context,
            [this] {
                if (m_onFinished) {
                    m_onFinished();
                }
            },
            Qt::QueuedConnection);
        return;
    }
    m_rounds.Start();
}

void CommandLineWatch::TakeRound(const std::vector<ServerResult>& round) {
    ++m_roundsDone;
    if (m_onRound) {
        m_onRound(round);
    }
    // One timestamp per round, shared by all its lines.
    const QDateTime time = m_now();
    for (const WatchChange& change : m_tracker.TakeRound(round)) {
        if (m_onLine) {
            m_onLine(WatchChangeLine(change, time));
        }
    }
    // The rules see every round even with no line handler, so their round counts stay current;
    // slot notices are never written.
    for (const WatchNotice& notice : m_rules.TakeRound(round)) {
        if (m_onLine && notice.kind != WatchNotice::Kind::SlotFree) {
            m_onLine(WatchNoticeLine(notice, time));
        }
    }
    // Checked after the round's lines are out. With a limit of 3, the watch stops and finishes
    // inside the third round's handler.
    if (m_roundLimit > 0 && m_roundsDone >= m_roundLimit) {
        m_rounds.Stop();
        if (m_onFinished) {
            m_onFinished();
        }
    }
}

}  // namespace monitor
