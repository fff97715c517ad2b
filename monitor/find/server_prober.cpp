/*
 * Implements ServerProber on top of ParallelQuery. Start registers each valid entry with the
 * engine and maps the engine's index to the caller's, so results reach the caller's handler under
 * the caller's index. Invalid entries are reported as unanswered, and a list with no valid entry
 * finishes; both come from a zero-delay timer, so no handler runs inside Start. Cancel tears down
 * the engine and replaces the timer's context object.
 */
#include "monitor/find/server_prober.h"

#include <QHash>
#include <QObject>
#include <QTimer>

#include "monitor/query/parallel_query.h"
#include "monitor/settings/server_address.h"

namespace monitor {

namespace {

class ParallelProber final : public ServerProber {
public:
    ParallelProber(int maxInFlight, int timeoutMs)
        : m_maxInFlight(maxInFlight), m_timeoutMs(timeoutMs) {}
    ~ParallelProber() override { Cancel(); }

    void Start(const QList<ServerEntry>& servers, ResultHandler onResult,
               DoneHandler onDone) override {
        // A second Start first drops the earlier run's engine, index map and queued reports.
        Cancel();
        m_onResult = std::move(onResult);
        m_onDone = std::move(onDone);
        m_query = std::make_unique<ParallelQuery>(RealQueryServices(), m_maxInFlight);
        m_query->SetTimeoutMs(m_timeoutMs);
        m_query->SetResultHandler([this](const ServerResult& result) {
            if (m_onResult) {
                m_onResult(m_ourIndex.value(result.index), result.entry, result.isAnswered);
            }
        });
        m_query->SetFinishedHandler([this] { Finish(); });
        QList<int> unqueried;
        for (int i = 0; i < servers.size(); ++i) {
            // The monitor queries only servers it could store; the others stay unanswered.
            if (ServerIsValid(servers[i]) == Validity::Valid) {
                m_ourIndex.insert(m_query->Add(servers[i]), i);
            } else {
                unqueried.append(i);
            }
        }
        const bool isAnyQueried = !m_ourIndex.isEmpty();
        // The timer runs under m_context, so Cancel's replacement of it discards this call if it
        // has not yet run; servers is captured by copy because the call outlives Start.
        QTimer::singleShot(0, m_context.get(), [this, servers, unqueried, isAnyQueried] {
            for (const int index : unqueried) {
                if (m_onResult) {
                    m_onResult(index, servers[index], false);
                }
            }
            if (!isAnyQueried) {
                Finish();
            }
        });
    }

    void Cancel() override {
        if (m_query) {
            m_query->Cancel();
        }
        m_query.reset();
        m_ourIndex.clear();
        m_context = std::make_unique<QObject>();  // drops queued reports of an earlier run
    }

private:
    void Finish() {
        // The copy keeps the running handler alive if it calls Start, which reassigns m_onDone.
        DoneHandler done = m_onDone;
        if (done) {
            done();
        }
    }

    int m_maxInFlight;
    int m_timeoutMs;
    std::unique_ptr<ParallelQuery> m_query;
    QHash<int, int> m_ourIndex;  // the engine's index -> the index given to Start
    ResultHandler m_onResult;
    DoneHandler m_onDone;
    std::unique_ptr<QObject> m_context = std::make_unique<QObject>();
};

}  // namespace

std::unique_ptr<ServerProber> MakeParallelProber(int maxInFlight, int timeoutMs) {
    return std::make_unique<ParallelProber>(maxInFlight, timeoutMs);
}

}  // namespace monitor
