#pragma once
// The history of the servers the monitor queried, the players it saw and the joins it made,
// kept in one SQLite database that Vantor and vantor-query share (WAL journal, a busy time-out,
// writes in immediate transactions, so two writers wait for each other instead of losing a
// round). Times come from the injected wall clock, in seconds since 1970 (UTC).
//
//   monitor::HistoryStore store(wallClock);
//   QString notice;                              // set when a damaged file was moved aside
//   if (platform::Result opened = store.Open(monitor::DefaultHistoryPath(), &notice); ...)
//   store.AddRound(observations);                // one sample per server, its players seen
//   while (store.MaintainStep()) { ... }         // folds hours, prunes; small steps
//
// Kept: minute samples for kSampleKeepS, hourly aggregates, players seen and joins for
// kHourKeepS. Nothing here goes to the network.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

#include "monitor/history/history_checkpointer.h"
#include "platform/clock.h"
#include "platform/result.h"

struct sqlite3;
struct sqlite3_stmt;

namespace monitor {

inline constexpr qint64 kSampleKeepS = 48 * 3600;
inline constexpr qint64 kHourKeepS = 400 * 24 * 3600;
inline constexpr int kHistoryBusyTimeoutMs = 5000;
// The journal is folded into the file (on the checkpointer's thread) once it holds this many
// pages of 4 KiB.
inline constexpr int kHistoryFoldPages = 1000;
// A writer faster than those folds (the journal cannot restart while it grows) folds it itself
// at this size, so the journal stays bounded.
inline constexpr int kHistoryFoldInWriterPages = 8 * kHistoryFoldPages;
// How often (2 ms apart) that writer tries while the checkpointer's fold holds the fold's lock.
inline constexpr int kHistoryFoldWaits = 250;
// The schema this build writes; a database of a later one is read, never written.
inline constexpr int kHistorySchemaVersion = 1;

// A server as the history names it: its address and game port, as the list holds them.
struct HistoryServer {
    QByteArray address;
    QByteArray port;
    QByteArray name;  // the latest name it answered with (bytes as sent)
    friend bool operator==(const HistoryServer& a, const HistoryServer& b) {
        return a.address == b.address && a.port == b.port;
    }
};

// One query's facts of one server.
struct HistorySample {
    qint64 timeS = 0;
    bool isAnswered = false;
    int players = 0;
    int humans = 0;
    int bots = 0;
    int maximum = 0;
    QByteArray map;
    int pingMs = -1;  // -1: no answer to the echo
    friend bool operator==(const HistorySample&, const HistorySample&) = default;
};

// What one query of one server brings to the history (the time is the store's clock).
struct HistoryObservation {
    HistoryServer server;
    HistorySample sample;
    QList<QByteArray> playerNames;  // the players it listed (empty when not asked)
};

// One hour of one server, folded from its minute samples. The humans figures count answered
// samples only (-1 when none answered).
struct HistoryHour {
    qint64 hourS = 0;  // the hour's start
    int samples = 0;
    int answered = 0;
    int humansMin = -1;
    double humansMean = -1;
    int humansMax = -1;
    double playersMean = -1;
    double UpShare() const { return samples > 0 ? double(answered) / samples : 0; }
};

struct PlayerSighting {
    QByteArray name;
    HistoryServer server;
    qint64 timeS = 0;
};

struct RecentJoin {
    HistoryServer server;
    qint64 lastJoinS = 0;
    int joins = 0;
};

// $XDG_STATE_HOME/vantor/history.sqlite (default ~/.local/state/vantor/).
QString DefaultHistoryPath();

class HistoryStore {
public:
    explicit HistoryStore(const platform::Clock& wallClock);
    ~HistoryStore();
    HistoryStore(const HistoryStore&) = delete;
    HistoryStore& operator=(const HistoryStore&) = delete;

    // Opens (or makes) the database at path, its folder made when missing. A file that is not
    // a database or fails its check is moved aside as PATH.damaged-YYYYMMDD-HHMMSS and a new one
    // made; notice (when given) then tells the player so, once. A database of a later schema is
    // opened for reading only. Fails with the reason when no database could be had (a read-only
    // folder): the store stays closed and every call below does nothing.
    platform::Result Open(const QString& path, QString* notice = nullptr);
    bool IsOpen() const { return m_db != nullptr; }
    bool IsWritable() const { return m_db != nullptr && m_isWritable; }
    const QString& Path() const { return m_path; }
    void Close();
    // How often the journal was folded into the file on the checkpointer's thread so far.
    int JournalFolds() const { return m_checkpointer.Folds(); }

    // ---- writing; a failure (disk full, read-only) drops what it was given and says why
    // One round of queries: a sample per server and the players each listed, in one
    // transaction. A round that finds the database busy beyond the time-out is kept in memory
    // and written before the next one.
    platform::Result AddRound(const QList<HistoryObservation>& round);
    platform::Result AddJoin(const HistoryServer& server);
    // Removes everything kept; the file is rewritten so nothing of it stays on the disk.
    platform::Result Forget();
    // One small step of upkeep: folds the oldest finished hour of minute samples into hourly
    // aggregates, or removes a batch of what is older than kept. True while more is left.
    bool MaintainStep();

    // ---- reading (empty when closed)
    QList<HistoryServer> Servers() const;
    std::optional<HistoryServer> FindServer(const QByteArray& address,
                                            const QByteArray& port) const;
    // Minute samples of a server from sinceS on, oldest first.
    QList<HistorySample> Samples(const HistoryServer& server, qint64 sinceS) const;
    // Hourly aggregates from sinceS on, oldest first.
    QList<HistoryHour> Hours(const HistoryServer& server, qint64 sinceS) const;
    // The hours of the server together with the current, not yet folded ones.
    QList<HistoryHour> HoursWithRecent(const HistoryServer& server, qint64 sinceS) const;
    std::optional<qint64> LastAnswered(const HistoryServer& server) const;
    // The latest sighting of a player of exactly this name.
    std::optional<PlayerSighting> LastSeen(const QByteArray& name) const;
    // The latest sighting of every name seen.
    QList<PlayerSighting> LatestSightings() const;
    // Servers joined, the latest first.
    QList<RecentJoin> RecentJoins(int limit = 50) const;
    qint64 PendingRounds() const { return m_pending.size(); }

private:
    platform::Result OpenFile(const QString& path, bool* isDamaged);
    platform::Result Migrate();
    platform::Result WriteRound(const QList<HistoryObservation>& round, qint64 nowS);
    platform::Result Exec(const char* sql);
    platform::Result Failure(const QString& what) const;
    qint64 NowS() const { return m_clock.NowMs() / 1000; }
    qint64 ServerId(const HistoryServer& server);  // made when missing; -1 on failure
    std::optional<qint64> FindServerId(const HistoryServer& server) const;
    // Inside a write: forgets the remembered server ids when another writer forgot the history.
    void CheckGeneration();

    // The statement of an SQL text kept prepared until Close (keyed by the literal's address).
    sqlite3_stmt* Prepared(const char* sql) const;

    const platform::Clock& m_clock;
    mutable QHash<const char*, sqlite3_stmt*> m_statements;
    mutable int m_prepareFailure = 0;  // the code of the last statement that did not prepare
    struct KnownServer {
        qint64 id = -1;
        QByteArray name;
    };
    QHash<QByteArray, KnownServer> m_serverIds;  // "address:port"; valid for m_generation
    qint64 m_generation = -1;
    sqlite3* m_db = nullptr;
    HistoryCheckpointer m_checkpointer;
    bool m_isWritable = false;
    QString m_path;
    struct PendingRound {
        QList<HistoryObservation> round;
        qint64 timeS = 0;
    };
    QList<PendingRound> m_pending;
};

}  // namespace monitor
