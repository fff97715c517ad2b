#include "monitor/query/headless_query.h"

#include <QMetaObject>
#include <utility>

namespace monitor {

HeadlessQuery::HeadlessQuery(QueryServices services) : m_services(std::move(services)) {}

void HeadlessQuery::Add(const ServerEntry& server) {
    m_servers.append(server);
    m_isQueried.append(true);
}

void HeadlessQuery::AddUnqueried(const ServerEntry& server) {
    m_servers.append(server);
    m_isQueried.append(false);
}

void HeadlessQuery::Start() {
    m_held.assign(size_t(m_servers.size()), std::nullopt);
    m_next = 0;
    m_engine = std::make_unique<ParallelQuery>(m_services, m_maxInFlight);
    m_engine->SetTimeoutMs(m_timeoutMs);
    m_engine->SetRetries(m_retries);
    m_engine->SetWantsInformation(m_wantsInformation);
    m_engine->SetResultHandler([this](const ServerResult& result) {
        ServerResult placed = result;
        placed.index = m_positionOfQuery[result.index];
        if (!placed.arePlayersComplete) {
            placed.entry.slots = PlayerSlots{};
        }
        Hold(std::move(placed));
    });
    // Servers listed as given go out from the event loop too, in their turn.
    QMetaObject::invokeMethod(
        &m_context,
        [this] {
            if (m_servers.isEmpty() && m_onFinished) {
                m_onFinished();
            }
            for (qsizetype i = 0; i < m_servers.size(); ++i) {
                if (!m_isQueried[i]) {
                    ServerResult result;
                    result.index = int(i);
                    result.entry = m_servers[i];
                    Hold(std::move(result));
                }
            }
        },
        Qt::QueuedConnection);
    for (qsizetype i = 0; i < m_servers.size(); ++i) {
        if (m_isQueried[i]) {
            m_positionOfQuery.append(int(i));
            m_engine->Add(m_servers[i]);
        }
    }
}

void HeadlessQuery::Hold(ServerResult result) {
    const size_t position = size_t(result.index);
    // A server listed without a query did not answer either.
    m_isEveryServerAnswering = m_isEveryServerAnswering && result.isAnswered;
    m_held[position] = std::move(result);
    while (m_next < m_held.size() && m_held[m_next]) {
        const ServerResult next = *std::exchange(m_held[m_next], std::nullopt);
        ++m_next;
        if (m_onResult) {
            m_onResult(next);
        }
    }
    if (m_next == m_held.size() && m_onFinished) {
        m_onFinished();
    }
}

}  // namespace monitor
