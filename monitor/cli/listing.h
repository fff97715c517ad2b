#pragma once
// One server as vantor-query lists it, and the writer each output format implements: an opening,
// one listing per server, a closing. A new format is a writer of its own file and a kind here.

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

#include "monitor/query/parallel_query.h"
#include "monitor/query/server_info.h"

namespace monitor::cli {

struct QueryOptions;

struct Outcome {
    ServerEntry entry;        // as the monitor's row and player list would show it
    bool isAnswered = false;  // the status reply arrived
    bool arePlayersComplete = false;
    QList<InfoRow> info;  // with --info
};

// The outcome of a result; the information rows read from its captured reply when wanted.
Outcome FromResult(const ServerResult& result, bool wantsInfo);

// A server's text, read by the monitor's one rule.
QString AsText(const QByteArray& text);
// The same, each control character written \xNN, since it would reach a terminal as a command.
QString Printable(const QByteArray& text);

class ListingWriter {
public:
    virtual ~ListingWriter() = default;
    virtual QString Opening() { return QString(); }
    virtual QString Listing(const Outcome& outcome) = 0;
    virtual QString Closing() { return QString(); }
};

// The writer the options chose: text, --json, --raw or --prometheus.
std::unique_ptr<ListingWriter> MakeListingWriter(const QueryOptions& options);

}  // namespace monitor::cli
