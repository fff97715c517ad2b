#include "monitor/find/server_finder.h"

namespace monitor {

ServerFinder::ServerFinder(std::unique_ptr<ServerProber> prober, MasterLimits limits,
                           QObject* parent)
    : QObject(parent), m_prober(std::move(prober)), m_search(limits) {
    connect(&m_search, &MasterSearch::Finished, this, &ServerFinder::QueryFound);
}

ServerFinder::~ServerFinder() {
    m_prober->Cancel();
}

void ServerFinder::Start(const QList<MasterAddress>& masters) {
    Cancel();
    m_servers.Reset({});
    m_isBusy = true;
    m_search.Start(masters);
}

void ServerFinder::Cancel() {
    m_search.Cancel();
    m_prober->Cancel();
    m_isBusy = false;
}

void ServerFinder::QueryFound() {
    const QList<ListedServer>& listed = m_search.Result().servers;
    m_servers.Reset(listed);
    Q_EMIT MastersAnswered();
    QList<ServerEntry> targets;
    targets.reserve(listed.size());
    for (int i = 0; i < m_servers.Count(); ++i) {
        targets.append(m_servers.Row(i).entry);
    }
    m_prober->Start(
        targets,
        [this](int index, const ServerEntry& entry, bool isAnswered) {
            m_servers.SetResult(index, entry, isAnswered);
            Q_EMIT ServerAnswered(index);
        },
        [this] {
            m_isBusy = false;
            Q_EMIT Finished();
        });
}

}  // namespace monitor
