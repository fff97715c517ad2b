/*
 * Builds what the writers take: an outcome from a query result, server texts decoded for JSON or
 * escaped for a terminal, and the writer the options pick.
 */
#include "monitor/cli/listing.h"

#include "monitor/cli/json_listing.h"
#include "monitor/cli/prometheus_listing.h"
#include "monitor/cli/query_options.h"
#include "monitor/cli/raw_listing.h"
#include "monitor/cli/text_listing.h"
#include "monitor/query/server_text.h"

using namespace Qt::Literals::StringLiterals;

namespace monitor::cli {

Outcome FromResult(const ServerResult& result, bool wantsInfo) {
    Outcome outcome;
    outcome.entry = result.entry;
    outcome.isAnswered = result.isAnswered;
    outcome.arePlayersComplete = result.arePlayersComplete;
    if (wantsInfo) {
        outcome.info =
            ServerInfoRows(result.capturedReply, outcome.entry.address, outcome.entry.ping);
    }
    return outcome;
}

QString AsText(const QByteArray& text) {
    return DecodeServerText(text);
}

QString Printable(const QByteArray& text) {
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : AsText(text)) {
        const char16_t code = c.unicode();
        // C0 controls below 32 and the range 127 to 159 are escaped, with two hex digits padded by
        // a zero. For example, code 27 becomes \x1b and code 9 becomes \x09.
        if (code < 32 || (code >= 127 && code < 160)) {
            shown += u"\\x"_s + QString::number(code, 16).rightJustified(2, u'0');
        } else {
            shown += c;
        }
    }
    return shown;
}

std::unique_ptr<ListingWriter> MakeListingWriter(const QueryOptions& options) {
    // The checks run in this order, so --prometheus wins over --raw and --json, and --raw wins
    // over --json; plain text is the fallback.
    if (options.isPrometheus) {
        return std::make_unique<PrometheusListing>();
    }
    if (options.rawDelimiter) {
        return std::make_unique<RawListing>(*options.rawDelimiter, options.wantsPlayers);
    }
    if (options.isJson) {
        return std::make_unique<JsonListing>(options.wantsInfo);
    }
    return std::make_unique<TextListing>(options.wantsInfo);
}

}  // namespace monitor::cli
