/*
 * Runs one search in two stages: a ServerSource collects candidates, and on its Finished signal
 * the rows are reset to them and the queryable ones go to the prober. The prober's per-row results
 * and its completion are re-emitted as signals. Each Start cancels the previous run before
 * replacing the source.
 */
#include "monitor/find/server_finder.h"

namespace monitor {

ServerFinder::ServerFinder(std::unique_ptr<ServerProber> prober, MasterLimits limits,
                           QObject* parent)
    : QObject(parent), m_prober(std::move(prober)), m_limits(limits) {}

ServerFinder::~ServerFinder() {
    Cancel();
}

void ServerFinder::Start(const QList<MasterAddress>& masters) {
    auto source = std::make_unique<MasterSource>(masters, m_limits);
    MasterSource* masterSource = source.get();
    Start(std::move(source));
    // Set after the inner Start, which clears m_masterSource; the pointer stays valid because
    // m_source owns the object.
    m_masterSource = masterSource;
}

void ServerFinder::Start(std::unique_ptr<ServerSource> source) {
    Cancel();
    // Empties the rows first, so none from the previous run remain while the new source searches.
    m_servers.ResetCandidates({});
    m_masterSource = nullptr;
    m_source = std::move(source);
    connect(m_source.get(), &ServerSource::Finished, this, &ServerFinder::QueryFound);
    m_isBusy = true;
    m_source->Start();
}

void ServerFinder::Cancel() {
    if (m_source) {
        m_source->Cancel();
    }
    m_prober->Cancel();
    m_isBusy = false;
}

const QList<MasterOutcome>& ServerFinder::MasterOutcomes() const {
    static const QList<MasterOutcome> kNone;
    return m_masterSource ? m_masterSource->Outcomes() : kNone;
}

QStringList ServerFinder::SourceLines() const {
    return m_source ? m_source->Lines() : QStringList();
}

void ServerFinder::QueryFound() {
    m_servers.ResetCandidates(m_source->Candidates());
    Q_EMIT MastersAnswered();
    // Rows with a problem are not queried; the prober's indices map back to the rows.
    QList<ServerEntry> targets;
    QList<int> rows;
    targets.reserve(m_servers.Count());
    for (int i = 0; i < m_servers.Count(); ++i) {
        if (m_servers.Row(i).problem.isEmpty()) {
            targets.append(m_servers.Row(i).AsEntry());
            rows.append(i);
        }
    }
    m_prober->Start(
        targets,
        [this, rows](int index, const ServerEntry& entry, bool isAnswered) {
            // Drops any index outside the targets passed to Start instead of reading past rows.
            if (index < 0 || index >= rows.size()) {
                return;
            }
            m_servers.SetResult(rows[index], entry, isAnswered);
            Q_EMIT ServerAnswered(rows[index]);
        },
        [this] {
            // Busy ends only when every query has ended, not when the masters answer.
            m_isBusy = false;
            Q_EMIT Finished();
        });
}

}  // namespace monitor
