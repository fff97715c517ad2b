#pragma once
// A whole server search: the masters' lists fetched and merged, then every server found queried
// through a ServerProber, the rows filled in as answers arrive. The Find Servers window,
// vantor-query and the benchmark drive it; none of them holds these steps itself.

#include <QObject>
#include <memory>

#include "monitor/find/found_servers.h"
#include "monitor/find/master_client.h"
#include "monitor/find/server_prober.h"

namespace monitor {

class ServerFinder final : public QObject {
    Q_OBJECT

public:
    explicit ServerFinder(std::unique_ptr<ServerProber> prober, MasterLimits limits = {},
                          QObject* parent = nullptr);
    ~ServerFinder() override;

    // Starts over: asks the masters, then queries what they list.
    void Start(const QList<MasterAddress>& masters);
    // Stops asking and querying; the rows keep what arrived.
    void Cancel();

    bool IsBusy() const { return m_isBusy; }
    const FoundServers& Servers() const { return m_servers; }
    FoundServers& Servers() { return m_servers; }
    const QList<MasterOutcome>& MasterOutcomes() const { return m_search.Result().outcomes; }

Q_SIGNALS:
    void MastersAnswered();          // the merged list is in Servers(), every row waiting
    void ServerAnswered(int index);  // the query of a row ended (answered or not)
    void Finished();

private:
    void QueryFound();

    std::unique_ptr<ServerProber> m_prober;
    MasterSearch m_search;
    FoundServers m_servers;
    bool m_isBusy = false;
};

}  // namespace monitor
