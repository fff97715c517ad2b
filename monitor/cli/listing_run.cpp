/*
 * Runs one listing round. The valid servers are queried once by a HeadlessQuery, while the invalid
 * ones are reported and passed on unqueried. Each result goes through Printer's filter to the
 * writer, and a local event loop blocks until the query reports it is finished. Printer writes the
 * opening when it is constructed, so it must exist before Start. End must follow the loop to write
 * any sorted results and the closing.
 */
#include "monitor/cli/listing_run.h"

#include <QEventLoop>
#include <memory>

#include "monitor/cli/console.h"
#include "monitor/cli/listing.h"
#include "monitor/cli/query_options.h"
#include "monitor/query/headless_query.h"
#include "monitor/query/server_sort.h"

namespace monitor::cli {

namespace {

// Writes each listing as soon as it is handed over, or, with sort keys, all at the end.
class Printer {
public:
    Printer(const QueryOptions& options)
        : m_writer(MakeListingWriter(options)),
          m_filter(options.Filter()),
          m_orders(options.sortOrders),
          m_wantsInfo(options.wantsInfo) {
        WriteOut(m_writer->Opening());
    }

    void Put(const ServerResult& result) {
        if (!m_filter.Accepts(result)) {
            return;
        }
        // Without sort orders each result is written as it arrives; with them results are kept and
        // written by End, so arrival order reaches the output only in the first case.
        if (m_orders.isEmpty()) {
            WriteOut(m_writer->Listing(FromResult(result, m_wantsInfo)));
        } else {
            m_sorted.append(result);
        }
    }

    void End() {
        SortResults(m_sorted, m_orders);
        for (const ServerResult& result : std::as_const(m_sorted)) {
            WriteOut(m_writer->Listing(FromResult(result, m_wantsInfo)));
        }
        WriteOut(m_writer->Closing());
    }

private:
    std::unique_ptr<ListingWriter> m_writer;
    ResultFilter m_filter;
    QList<SortOrder> m_orders;
    QList<ServerResult> m_sorted;
    bool m_wantsInfo;
};

}  // namespace

int RunListing(const QueryOptions& options, const QueryTargets& targets) {
    HeadlessQuery query(RealQueryServices());
    query.SetMaxInFlight(options.MaxInFlight());
    query.SetTimeoutMs(options.timeoutMs.value_or(0));
    query.SetRetries(options.retries.value_or(0));
    query.SetWantsInformation(options.wantsInfo);
    // The monitor queries only servers it considers valid; the others stay as listed.
    for (qsizetype i = 0; i < targets.servers.size(); ++i) {
        const ServerEntry& server = targets.servers[i];
        const Validity validity = ServerIsValid(server);
        if (validity == Validity::Valid) {
            query.Add(server);
            continue;
        }
        ReportUnqueried(server, validity, targets.storedListFolder, int(i));
        query.AddUnqueried(server);
    }
    Printer printer(options);
    QEventLoop loop;
    query.SetResultHandler([&printer](const ServerResult& result) { printer.Put(result); });
    query.SetFinishedHandler([&loop] { loop.quit(); });
    query.Start();
    // Blocks until the finished handler quits the loop; both handlers capture the loop and the
    // printer by reference, so these must outlive exec.
    loop.exec();
    printer.End();
    return query.IsEveryServerAnswering() && targets.isEveryServerFound ? kExitAllAnswered
                                                                        : kExitSomeSilent;
}

}  // namespace monitor::cli
