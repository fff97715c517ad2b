#include "monitor/query/parallel_query.h"

#include <QMetaObject>
#include <algorithm>
#include <utility>

namespace monitor {

namespace {

// The query runs on this entry of the slot's private table.
constexpr int kWorkIndex = 0;

}  // namespace

// One server in flight: the monitor's query cycle with its own endpoint and timers. The cycle
// tells its end from inside its notifications, so the slot finishes a phase from the event loop,
// never while the cycle is still running.
class ParallelQuery::Slot final : public QueryOwner {
public:
    explicit Slot(ParallelQuery& engine)
        : m_engine(engine),
          m_table(std::make_unique<ServerTable>()),
          m_endpoint(engine.m_services.makeEndpoint()),
          m_timer(engine.m_services.makeTimer()),
          m_giveUp(engine.m_services.makeTimer()),
          m_cycle(*m_table, *m_endpoint, *m_timer, *engine.m_services.clock, *this) {
        m_table->count = 1;
        m_cycle.SetTimeoutOverrideMs(engine.m_timeoutMs);
        m_cycle.SetRetries(engine.m_retries);
        m_timer->SetHandler([this] { m_cycle.TimerFired(); });
        m_giveUp->SetHandler([this] {
            m_giveUp->SetEnabled(false);
            EndPhase();
        });
    }

    bool IsBusy() const { return m_phase != Phase::Idle; }

    void Start(const Waiting& waiting) {
        m_result = ServerResult{};
        m_result.index = waiting.index;
        m_table->entries[kWorkIndex] = waiting.server;
        BeginPhase(Phase::Refresh);
    }

    void Abandon() {
        ++m_generation;
        StopCycle();
        m_phase = Phase::Idle;
    }

    // QueryOwner
    void ShowEntryRow(int) override {
        if (m_phase == Phase::Refresh) {
            m_result.isAnswered = true;
        }
    }
    void ShowPlayers(int) override {
        if (m_phase == Phase::Refresh) {
            m_result.arePlayersComplete = m_cycle.State().arePlayersWhole;
        }
    }
    void ScanNext() override {}
    void SetStatusText(const QString&) override {}
    void ShowConversionError(const QString&) override { EndPhase(); }
    void QueryEnded(int, QueryEnd) override { EndPhase(); }

private:
    enum class Phase { Idle, Refresh, Information };

    void BeginPhase(Phase phase) {
        m_phase = phase;
        ++m_generation;
        m_giveUp->SetEnabled(false);
        m_giveUp->SetInterval(kGiveUpTimeouts * m_engine.m_timeoutMs);
        m_giveUp->SetEnabled(true);
        const bool isStarted = phase == Phase::Refresh ? m_cycle.StartFullRefresh(kWorkIndex)
                                                       : m_cycle.StartInformation(kWorkIndex);
        if (!isStarted) {
            EndPhase();
        }
    }

    // Called from the cycle's notifications or the give-up timer; the phase ends once the
    // event loop is back, and only once.
    void EndPhase() {
        if (m_isEndPending || m_phase == Phase::Idle) {
            return;
        }
        m_isEndPending = true;
        const quint64 generation = m_generation;
        QMetaObject::invokeMethod(
            &m_engine.m_context,
            [this, generation] {
                m_isEndPending = false;
                if (generation == m_generation) {
                    FinishPhase();
                }
            },
            Qt::QueuedConnection);
    }

    void FinishPhase() {
        StopCycle();
        if (m_phase == Phase::Refresh) {
            m_result.entry = m_table->entries[kWorkIndex];
            if (m_engine.m_wantsInformation) {
                BeginPhase(Phase::Information);
                return;
            }
        } else {
            m_result.capturedReply = m_cycle.CapturedReply();
        }
        m_phase = Phase::Idle;
        m_table->entries[kWorkIndex] = ServerEntry{};
        // Handing over may start the next server on this very slot.
        const ServerResult result = std::exchange(m_result, ServerResult{});
        m_engine.Deliver(result);
    }

    void StopCycle() {
        m_cycle.Abandon();
        m_cycle.ClearInfoCapture();
        m_timer->SetEnabled(false);
        m_giveUp->SetEnabled(false);
    }

    ParallelQuery& m_engine;
    std::unique_ptr<ServerTable> m_table;
    std::unique_ptr<platform::UdpEndpoint> m_endpoint;
    std::unique_ptr<platform::Timer> m_timer;
    std::unique_ptr<platform::Timer> m_giveUp;
    QueryCycle m_cycle;
    ServerResult m_result;
    Phase m_phase = Phase::Idle;
    quint64 m_generation = 0;
    bool m_isEndPending = false;
};

QueryServices RealQueryServices() {
    static const platform::SystemClock clock;
    return {[] { return platform::MakeUdpEndpoint(); }, [] { return platform::MakeQtTimer(); },
            &clock};
}

ParallelQuery::ParallelQuery(QueryServices services, int maxInFlight)
    : m_services(std::move(services)), m_maxInFlight(std::max(1, maxInFlight)) {}

ParallelQuery::~ParallelQuery() = default;

void ParallelQuery::SetTimeoutMs(int timeoutMs) {
    m_timeoutMs = timeoutMs > 0 ? timeoutMs : kQueryTimeoutMs;
}

int ParallelQuery::Add(const ServerEntry& server) {
    const int index = m_nextIndex++;
    m_queue.push_back({index, server});
    m_isFinishToldPending = true;
    SchedulePump();
    return index;
}

void ParallelQuery::Cancel() {
    m_queue.clear();
    for (const std::unique_ptr<Slot>& slot : m_slots) {
        slot->Abandon();
    }
    m_isFinishToldPending = false;
}

int ParallelQuery::InFlight() const {
    return int(std::count_if(m_slots.begin(), m_slots.end(),
                             [](const std::unique_ptr<Slot>& slot) { return slot->IsBusy(); }));
}

void ParallelQuery::SchedulePump() {
    if (m_isPumpScheduled) {
        return;
    }
    m_isPumpScheduled = true;
    QMetaObject::invokeMethod(
        &m_context,
        [this] {
            m_isPumpScheduled = false;
            Pump();
        },
        Qt::QueuedConnection);
}

void ParallelQuery::Pump() {
    for (size_t i = 0; i < size_t(m_maxInFlight) && !m_queue.empty(); ++i) {
        if (i == m_slots.size()) {
            m_slots.push_back(std::make_unique<Slot>(*this));
        }
        Slot& slot = *m_slots[i];
        if (slot.IsBusy()) {
            continue;
        }
        const Waiting next = std::move(m_queue.front());
        m_queue.pop_front();
        slot.Start(next);
    }
    if (m_isFinishToldPending && IsFinished()) {
        m_isFinishToldPending = false;
        if (m_onFinished) {
            m_onFinished();
        }
    }
}

void ParallelQuery::Deliver(const ServerResult& result) {
    if (m_onResult) {
        m_onResult(result);
    }
    Pump();
}

}  // namespace monitor
