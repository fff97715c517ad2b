#pragma once
// --prometheus: one round of queries in the Prometheus text exposition format (version 0.0.4),
// as node_exporter's textfile collector reads it. A metric family is written whole, so the
// round is written at its end.

#include <QByteArray>
#include <QList>

#include "monitor/cli/listing.h"

namespace monitor::cli {

// A server text as a label value: decoded by the server-text rule and written as UTF-8, with a
// backslash written \\, a double quote \" and a line feed \n; nothing else is changed.
QByteArray PrometheusLabelValue(const QByteArray& serverText);

// The exposition of one round: for each metric family its HELP and TYPE lines, then one sample
// per server in the order given. A server listed twice is written once, by its first outcome,
// since a repeated series makes the collector drop the whole file. Every server gets
// vantor_server_up; the counts and the ping only a server that answered and told them (a
// silent server has no value for them, and a server that never said which players are bots no
// humans or bots: unknown, not zero). The samples carry the labels server
// (ADDRESS:PORT), name and map; no time stamps, which the collector refuses. A family without
// samples is left out; vantor_query_duration_seconds (roundMs) is always there.
QByteArray PrometheusExposition(const QList<Outcome>& round, qint64 roundMs);

class PrometheusListing : public ListingWriter {
public:
    QString Opening() override;  // the round starts: its time is taken from here
    QString Listing(const Outcome& outcome) override;
    QString Closing() override;

private:
    qint64 m_startMs = 0;
    QList<Outcome> m_round;
};

}  // namespace monitor::cli
