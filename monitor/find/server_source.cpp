/*
 * Implements the four candidate sources, their status lines, and the title and settings key of
 * each kind. Each source fills m_candidates and then emits Finished. The masters and LAN sources
 * copy from the search they wrap when it finishes. The recent and favourites sources queue their
 * work on the event loop with a generation number, so after Cancel or a new Start a queued step
 * from the earlier run does nothing. RunSource blocks until Finished.
 */
#include "monitor/find/server_source.h"

#include <QDateTime>
#include <QEventLoop>
#include <QMetaObject>
#include <QSet>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace monitor {

namespace {

QByteArray LowerHost(const QByteArray& host) {
    return host.toLower();  // host names are ASCII
}

QString Plural(qsizetype count, const QString& one, const QString& many) {
    // Plural(3, "file", "files") gives "3 files"; only exactly one takes the singular, so zero
    // reads "0 files".
    return QString::number(count) + u' ' + (count == 1 ? one : many);
}

}  // namespace

QString SourceTitle(SourceKind kind) {
    switch (kind) {
        case SourceKind::Masters:
            return u"Master servers"_s;
        case SourceKind::Favourites:
            return u"Game favourites"_s;
        case SourceKind::LocalNetwork:
            return u"Local network"_s;
        case SourceKind::RecentlyPlayed:
            return u"Recently played"_s;
    }
    return {};
}

QByteArray SourceKey(SourceKind kind) {
    switch (kind) {
        case SourceKind::Masters:
            return "masters";
        case SourceKind::Favourites:
            return "favourites";
        case SourceKind::LocalNetwork:
            return "lan";
        case SourceKind::RecentlyPlayed:
            return "recent";
    }
    return {};
}

SourceKind SourceOfKey(QByteArrayView key) {
    // Masters is left out of the loop because it is the answer for any unmatched key, "masters"
    // included; the match trims and ignores case, so " LAN " gives LocalNetwork.
    for (const SourceKind kind :
         {SourceKind::Favourites, SourceKind::LocalNetwork, SourceKind::RecentlyPlayed}) {
        if (key.trimmed().compare(SourceKey(kind), Qt::CaseInsensitive) == 0) {
            return kind;
        }
    }
    return SourceKind::Masters;
}

// --- recently played ---

RecentSource::RecentSource(QList<RecentJoin> joins, QObject* parent)
    : ServerSource(parent), m_joins(std::move(joins)) {}

void RecentSource::Start() {
    // Bumps m_generation, so a Finished queued by an earlier Start is dropped.
    Cancel();
    m_candidates.clear();
    for (const RecentJoin& join : std::as_const(m_joins)) {
        FoundCandidate candidate;
        candidate.address = join.server.address;
        // A port that is not a number gives 0, and the check below skips such a join.
        candidate.gamePort = join.server.port.toInt();
        candidate.description =
            u"last joined "_s +
            QDateTime::fromSecsSinceEpoch(join.lastJoinS).toString(u"yyyy-MM-dd HH:mm"_s);
        // Keeps the first join of each address and port; as the joins come latest first, the kept
        // description shows the latest join.
        if (candidate.gamePort > 0 &&
            std::none_of(m_candidates.begin(), m_candidates.end(), [&](const FoundCandidate& c) {
                return c.address == candidate.address && c.gamePort == candidate.gamePort;
            })) {
            m_candidates.append(candidate);
        }
    }
    // Finished from the event loop, never from inside Start.
    const quint64 generation = m_generation;
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
            if (generation == m_generation) {
                Q_EMIT Finished();
            }
        },
        Qt::QueuedConnection);
}

QStringList RecentSource::Lines() const {
    // Counts the joins as stored, before Start's duplicate filter.
    if (m_joins.isEmpty()) {
        return {u"No server joined through Vantor in the history yet."_s};
    }
    if (m_joins.size() == 1) {
        return {u"1 server joined through Vantor."_s};
    }
    return {u"%1 servers joined through Vantor, the latest first."_s.arg(m_joins.size())};
}

// --- masters ---

MasterSource::MasterSource(QList<MasterAddress> masters, MasterLimits limits, QObject* parent)
    : ServerSource(parent), m_masters(std::move(masters)), m_search(limits) {
    connect(&m_search, &MasterSearch::Finished, this, [this] {
        m_candidates.clear();
        for (const ListedServer& listed : m_search.Result().servers) {
            // Listed servers carry no description and no problem.
            m_candidates.append({listed.address, listed.gamePort, {}, {}});
        }
        Q_EMIT Finished();
    });
}

void MasterSource::Start() {
    m_candidates.clear();
    m_search.Start(m_masters);
}

void MasterSource::Cancel() {
    m_search.Cancel();
}

QStringList MasterSource::Lines() const {
    QStringList lines;
    for (const MasterOutcome& outcome : Outcomes()) {
        lines.append(outcome.Line());
    }
    return lines;
}

// --- favourites ---

FavouritesSource::FavouritesSource(QStringList files, int lookupTimeoutMs, QObject* parent)
    : ServerSource(parent), m_files(std::move(files)), m_lookupTimeoutMs(lookupTimeoutMs) {}

void FavouritesSource::Start() {
    Cancel();
    m_candidates.clear();
    // Cleared so that Lines reports nothing from the previous run until Read has run.
    m_reading = {};
    // Read from the event loop, so that Finished never comes from inside Start.
    const quint64 generation = m_generation;
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
            if (generation == m_generation) {
                Read();
            }
        },
        Qt::QueuedConnection);
}

void FavouritesSource::Cancel() {
    // Bumping the generation makes a queued Read do nothing; pending lookups are cancelled and
    // partial results cleared.
    ++m_generation;
    m_lookup.Cancel();
    m_addresses.clear();
    m_failures.clear();
}

void FavouritesSource::Read() {
    m_reading = ReadFavourites(m_files);
    // Hosts are gathered in lower case, so favourites on "Srv.Lan" and "srv.lan" need one lookup.
    QSet<QByteArray> hosts;
    for (const Favourite& favourite : m_reading.favourites) {
        hosts.insert(LowerHost(favourite.host));
    }
    // With no favourites, completion comes at once, still from the event loop because Read itself
    // is queued.
    if (hosts.isEmpty()) {
        Complete();
        return;
    }
    for (const QByteArray& host : std::as_const(hosts)) {
        m_lookup.LookUp(QString::fromLatin1(host), m_lookupTimeoutMs,
                        [this, host](const QString& address, const QString& failure) {
                            Resolved(host, address, failure);
                        });
    }
}

void FavouritesSource::Resolved(const QByteArray& host, const QString& address,
                                const QString& failure) {
    if (failure.isEmpty()) {
        m_addresses.insert(host, address);
    } else {
        m_failures.insert(host, failure);
    }
    // Completion waits until every lookup has reported, whether it succeeded or failed.
    if (m_lookup.PendingCount() == 0) {
        Complete();
    }
}

void FavouritesSource::Complete() {
    QSet<QByteArray> seen;  // "address:port" of the candidates that can be queried
    // Goes in file order, so of two favourites that resolve to the same endpoint, the first one's
    // description is kept.
    for (const Favourite& favourite : m_reading.favourites) {
        const QByteArray host = LowerHost(favourite.host);
        FoundCandidate candidate;
        candidate.gamePort = favourite.gamePort;
        candidate.description = favourite.description;
        if (m_addresses.contains(host)) {
            candidate.address = m_addresses.value(host).toLatin1();
            const QByteArray key = candidate.address + ':' + QByteArray::number(favourite.gamePort);
            if (seen.contains(key)) {
                continue;
            }
            seen.insert(key);
        } else {
            // An unresolved host is kept, repeats included, with its name as the address; a host
            // with no recorded failure reads "no answer".
            candidate.address = favourite.host;
            candidate.problem = u"%1 not found: %2"_s.arg(QString::fromLatin1(favourite.host),
                                                          m_failures.value(host, u"no answer"_s));
        }
        m_candidates.append(candidate);
    }
    Q_EMIT Finished();
}

QStringList FavouritesSource::Lines() const {
    QStringList lines;
    // Nothing read and no problem means no file was found, so the searched paths are listed;
    // problems without a file read show only the problems.
    if (m_reading.readFiles.isEmpty() && m_reading.problems.isEmpty()) {
        lines.append(
            u"No game ini with favourites found (looked for %1)"_s.arg(m_files.join(u", "_s)));
    } else if (!m_reading.readFiles.isEmpty()) {
        lines.append(u"%1 from %2"_s.arg(
            Plural(m_reading.favourites.size(), u"favourite"_s, u"favourites"_s),
            m_reading.readFiles.join(u", "_s)));
    }
    lines.append(m_reading.problems);
    if (m_reading.malformedCount > 0) {
        lines.append(Plural(m_reading.malformedCount, u"malformed favourite skipped"_s,
                            u"malformed favourites skipped"_s));
    }
    return lines;
}

// --- local network ---

LanSource::LanSource(LanSearchTargets targets, std::unique_ptr<platform::UdpEndpoint> endpoint,
                     QObject* parent)
    : ServerSource(parent), m_targets(std::move(targets)), m_search(std::move(endpoint)) {
    connect(&m_search, &LanSearch::Finished, this, [this] {
        m_candidates.clear();
        for (const LanServer& server : m_search.Servers()) {
            m_candidates.append({server.address, server.gamePort, {}, {}});
        }
        Q_EMIT Finished();
    });
}

void LanSource::Start() {
    m_candidates.clear();
    m_search.Start(m_targets);
}

void LanSource::Cancel() {
    m_search.Cancel();
}

QStringList LanSource::Lines() const {
    // This line is always present; with no answers it reads "0 servers answered on the local
    // network (asked ...)".
    QStringList lines{u"%1 on the local network (asked %2)"_s.arg(
        Plural(m_search.Servers().size(), u"server answered"_s, u"servers answered"_s),
        m_targets.addresses.join(u", "_s))};
    lines.append(m_search.Problems());
    return lines;
}

void RunSource(ServerSource& source) {
    QEventLoop loop;
    // Connected before Start, and the ServerSource contract keeps Finished out of Start, so it
    // arrives once exec runs and ends the loop.
    const QMetaObject::Connection done =
        QObject::connect(&source, &ServerSource::Finished, &loop, &QEventLoop::quit);
    source.Start();
    loop.exec();
    QObject::disconnect(done);
}

}  // namespace monitor
