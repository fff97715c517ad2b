/*
 * Builds a Prometheus text exposition from one round of outcomes. PrometheusListing keeps every
 * outcome it is handed and the tick count taken at Opening, and only Closing turns them into text,
 * because each family's samples must be written together. Each family in the table pairs a metric
 * name and help line with a function that gives a server's value or none. PrometheusExposition
 * writes a family's header only when at least one server has a value, then writes the round's
 * duration.
 */
#include "monitor/cli/prometheus_listing.h"

#include <QSet>
#include <optional>

#include "monitor/query/server_sort.h"
#include "monitor/query/server_text.h"
#include "platform/clock.h"
#include "platform/conversions.h"

namespace monitor::cli {

namespace {

// The ping the monitor shows for a server whose echo got no answer.
constexpr QByteArrayView kNoAnswerPing = "9999";

// A whole number of milliseconds as seconds, written exactly: "0.041", "12.5", "3".
QByteArray SecondsText(qint64 ms) {
    // Example: 41 ms gives "0", and the rest 41 padded to "041", so "0.041". 12500 ms gives "12",
    // and "500" trimmed to "5", so "12.5". 3000 ms has no rest and stays "3".
    QByteArray text = QByteArray::number(ms / 1000);
    if (const qint64 rest = ms % 1000; rest != 0) {
        QByteArray fraction = QByteArray::number(rest).rightJustified(3, '0');
        while (fraction.endsWith('0')) {
            fraction.chop(1);
        }
        text += '.' + fraction;
    }
    return text;
}

std::optional<QByteArray> Number(std::optional<int> value) {
    return value ? std::optional(QByteArray::number(*value)) : std::nullopt;
}

std::optional<QByteArray> Up(const Outcome& outcome) {
    return QByteArray(outcome.isAnswered ? "1" : "0");
}

std::optional<QByteArray> Players(const Outcome& outcome) {
    return outcome.isAnswered ? Number(PlayerCount(outcome.entry)) : std::nullopt;
}

// Known only when the server told which of its players are bots.
std::optional<QByteArray> Humans(const Outcome& outcome) {
    return outcome.isAnswered ? Number(outcome.entry.match.humans) : std::nullopt;
}

std::optional<QByteArray> Bots(const Outcome& outcome) {
    return outcome.isAnswered ? Number(outcome.entry.match.bots) : std::nullopt;
}

std::optional<QByteArray> MaxPlayers(const Outcome& outcome) {
    return outcome.isAnswered ? Number(MaxPlayerCount(outcome.entry)) : std::nullopt;
}

std::optional<QByteArray> PingSeconds(const Outcome& outcome) {
    const QByteArray ping = outcome.entry.ping.trimmed();
    // A ping of 9999 is what an unanswered echo shows, so it gives no sample rather than one of
    // 9.999 seconds.
    if (!outcome.isAnswered || ping == kNoAnswerPing) {
        return std::nullopt;
    }
    const std::optional<int> ms = platform::StrToInt(QByteArrayView(ping));
    // A ping that is not a whole number, or is negative, also gives no sample.
    return ms && *ms >= 0 ? std::optional(SecondsText(*ms)) : std::nullopt;
}

struct Family {
    QByteArrayView name;
    QByteArrayView help;
    // A server's value; none leaves the server out of the family.
    std::optional<QByteArray> (*value)(const Outcome&);
};

// The order of this table is the order of the families in the output.
const Family kServerFamilies[] = {
    {"vantor_server_up", "1 when the server answered the status query, else 0.", Up},
    {"vantor_server_players", "Players on the server, as its status reply counts them.", Players},
    {"vantor_server_humans", "Players on the server that are not bots.", Humans},
    {"vantor_server_bots", "Players on the server that it marks as bots.", Bots},
    {"vantor_server_max_players", "The most players the server takes.", MaxPlayers},
    {"vantor_server_ping_seconds", "Round trip of the echo query to the server, in seconds.",
     PingSeconds},
};

QByteArray Header(QByteArrayView name, QByteArrayView help) {
    return "# HELP " + name.toByteArray() + ' ' + help.toByteArray() + "\n# TYPE " +
           name.toByteArray() + " gauge\n";
}

QByteArray Labels(const ServerEntry& entry) {
    return "{server=\"" + PrometheusLabelValue(entry.address + ':' + entry.port) + "\",name=\"" +
           PrometheusLabelValue(entry.name) + "\",map=\"" + PrometheusLabelValue(entry.map) + "\"}";
}

}  // namespace

QByteArray PrometheusLabelValue(const QByteArray& serverText) {
    const QByteArray text = DecodeServerText(serverText).toUtf8();
    QByteArray escaped;
    escaped.reserve(text.size());
    // Works on UTF-8 bytes; multi-byte sequences never contain the three escaped bytes, so they
    // pass through unchanged.
    for (const char c : text) {
        switch (c) {
            case '\\':
                escaped += "\\\\";
                break;
            case '"':
                escaped += "\\\"";
                break;
            case '\n':
                escaped += "\\n";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

QByteArray PrometheusExposition(const QList<Outcome>& round, qint64 roundMs) {
    QList<const Outcome*> servers;
    QSet<QByteArray> seen;
    for (const Outcome& outcome : round) {
        // Servers are keyed by address and port. The first outcome for a key wins and later ones
        // with that key are dropped, keeping the round's order.
        const QByteArray key = outcome.entry.address + ':' + outcome.entry.port;
        if (!seen.contains(key)) {
            seen.insert(key);
            servers.append(&outcome);
        }
    }
    QByteArray text;
    for (const Family& family : kServerFamilies) {
        QByteArray samples;
        for (const Outcome* outcome : std::as_const(servers)) {
            if (const std::optional<QByteArray> value = family.value(*outcome)) {
                samples += family.name.toByteArray() + Labels(outcome->entry) + ' ' + *value + '\n';
            }
        }
        if (!samples.isEmpty()) {
            text += Header(family.name, family.help) + samples;
        }
    }
    // A negative round time is written as 0.
    return text +
           Header("vantor_query_duration_seconds",
                  "Time the whole round of queries took, in seconds.") +
           "vantor_query_duration_seconds " + SecondsText(qMax<qint64>(roundMs, 0)) + '\n';
}

QString PrometheusListing::Opening() {
    m_startMs = platform::TickCountMs();
    return QString();
}

QString PrometheusListing::Listing(const Outcome& outcome) {
    m_round.append(outcome);
    return QString();
}

QString PrometheusListing::Closing() {
    // The round's time runs from Opening to Closing, so it covers the queries as well as the
    // writing.
    return QString::fromUtf8(PrometheusExposition(m_round, platform::TickCountMs() - m_startMs));
}

}  // namespace monitor::cli
