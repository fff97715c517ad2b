#pragma once
// Where the Find Servers window's servers come from: the master servers, the game's own
// favourites, or the local network. Each source yields candidates (address, game port, what the
// source calls the server); the same finder then queries them, the same list shows them and the
// same Add stores them, whatever the source.

#include <QList>
#include <QObject>
#include <QStringList>
#include <memory>

#include "monitor/find/found_servers.h"
#include "monitor/find/game_favourites.h"
#include "monitor/find/lan_search.h"
#include "monitor/find/master_client.h"
#include "monitor/history/history_store.h"
#include "platform/host_lookup.h"

namespace monitor {

enum class SourceKind { Masters, Favourites, LocalNetwork, RecentlyPlayed };

// "Master servers", "Game favourites", "Local network", "Recently played": as the window names
// the choice.
QString SourceTitle(SourceKind kind);
// "masters", "favourites", "lan", "recent": as settings store the choice; unknown text gives
// Masters.
QByteArray SourceKey(SourceKind kind);
SourceKind SourceOfKey(QByteArrayView key);

class ServerSource : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Starts over; Finished comes later, never from here.
    virtual void Start() = 0;
    // Stops; no Finished after it.
    virtual void Cancel() = 0;
    // The servers found, each address and port once; valid after Finished.
    virtual const QList<FoundCandidate>& Candidates() const = 0;
    // What the status area says about the search: which masters answered, which files were
    // read and how many entries were skipped, why the local network could not be asked.
    virtual QStringList Lines() const = 0;

Q_SIGNALS:
    void Finished();
};

// The master servers' merged lists (MasterSearch).
class MasterSource final : public ServerSource {
    Q_OBJECT

public:
    explicit MasterSource(QList<MasterAddress> masters, MasterLimits limits = {},
                          QObject* parent = nullptr);
    void Start() override;
    void Cancel() override;
    const QList<FoundCandidate>& Candidates() const override { return m_candidates; }
    QStringList Lines() const override;
    const QList<MasterOutcome>& Outcomes() const { return m_search.Result().outcomes; }

private:
    QList<MasterAddress> m_masters;
    MasterSearch m_search;
    QList<FoundCandidate> m_candidates;
};

// Time a favourite's host name may take to resolve.
inline constexpr int kFavouriteLookupTimeoutMs = 5000;

// The game's favourites from these ini files (FavouriteFiles), their host names looked up on
// other threads within the time limit. A name that does not resolve stays a candidate with the
// reason as its problem. Two favourites that turn out to be the same address and port count
// once.
class FavouritesSource final : public ServerSource {
    Q_OBJECT

public:
    explicit FavouritesSource(QStringList files, int lookupTimeoutMs = kFavouriteLookupTimeoutMs,
                              QObject* parent = nullptr);
    void Start() override;
    void Cancel() override;
    const QList<FoundCandidate>& Candidates() const override { return m_candidates; }
    QStringList Lines() const override;
    const FavouritesReading& Reading() const { return m_reading; }

private:
    void Read();
    void Resolved(const QByteArray& host, const QString& address, const QString& failure);
    void Complete();

    QStringList m_files;
    int m_lookupTimeoutMs;
    quint64 m_generation = 0;
    FavouritesReading m_reading;
    platform::HostLookup m_lookup;
    QHash<QByteArray, QString> m_addresses;  // host in lower case -> dotted address
    QHash<QByteArray, QString> m_failures;   // host in lower case -> why it did not resolve
    QList<FoundCandidate> m_candidates;
};

// Servers on the local network (LanSearch). A null endpoint: the real one.
class LanSource final : public ServerSource {
    Q_OBJECT

public:
    explicit LanSource(LanSearchTargets targets,
                       std::unique_ptr<platform::UdpEndpoint> endpoint = nullptr,
                       QObject* parent = nullptr);
    void Start() override;
    void Cancel() override;
    const QList<FoundCandidate>& Candidates() const override { return m_candidates; }
    QStringList Lines() const override;

private:
    LanSearchTargets m_targets;
    LanSearch m_search;
    QList<FoundCandidate> m_candidates;
};

// The servers joined through Vantor, the latest first, as the history keeps them; each one's
// description gives the date of its last join (local time).
class RecentSource final : public ServerSource {
    Q_OBJECT

public:
    explicit RecentSource(QList<RecentJoin> joins, QObject* parent = nullptr);
    void Start() override;
    void Cancel() override { ++m_generation; }
    const QList<FoundCandidate>& Candidates() const override { return m_candidates; }
    QStringList Lines() const override;

private:
    QList<RecentJoin> m_joins;
    QList<FoundCandidate> m_candidates;
    quint64 m_generation = 0;
};

// Runs a source to its end on a local event loop (every source ends by its own limits), for
// command-line tools and tests.
void RunSource(ServerSource& source);

}  // namespace monitor
