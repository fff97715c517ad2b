#pragma once
// A whole server search: a source's servers found (the masters' merged lists, the game's
// favourites, the local network), then every server found queried through a ServerProber, the
// rows filled in as answers arrive. The Find Servers window, vantor-query and the benchmark
// drive it; none of them holds these steps itself.

#include <QObject>
#include <memory>

#include "monitor/find/found_servers.h"
#include "monitor/find/master_client.h"
#include "monitor/find/server_prober.h"
#include "monitor/find/server_source.h"

namespace monitor {

class ServerFinder final : public QObject {
    Q_OBJECT

public:
    explicit ServerFinder(std::unique_ptr<ServerProber> prober, MasterLimits limits = {},
                          QObject* parent = nullptr);
    ~ServerFinder() override;

    // Starts over: asks the masters, then queries what they list.
    void Start(const QList<MasterAddress>& masters);
    // Starts over with this source, then queries what it found; rows that cannot be queried
    // (a favourite whose name did not resolve) stay with their problem.
    void Start(std::unique_ptr<ServerSource> source);
    // Stops asking and querying; the rows keep what arrived.
    void Cancel();

    bool IsBusy() const { return m_isBusy; }
    const FoundServers& Servers() const { return m_servers; }
    FoundServers& Servers() { return m_servers; }
    // The masters' outcomes when the source is the masters; empty otherwise.
    const QList<MasterOutcome>& MasterOutcomes() const;
    // The status lines of the source searching or searched last.
    QStringList SourceLines() const;

Q_SIGNALS:
    void MastersAnswered();          // the source's list is in Servers(), every row waiting
    void ServerAnswered(int index);  // the query of a row ended (answered or not)
    void Finished();

private:
    void QueryFound();

    std::unique_ptr<ServerProber> m_prober;
    MasterLimits m_limits;
    std::unique_ptr<ServerSource> m_source;
    MasterSource* m_masterSource = nullptr;  // m_source, when it is the masters
    FoundServers m_servers;
    bool m_isBusy = false;
};

}  // namespace monitor
