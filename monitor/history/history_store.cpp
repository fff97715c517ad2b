/*
 * HistoryStore keeps server history in an SQLite file: servers keyed by address and port, minute
 * samples, hourly aggregates folded from them, player sightings, joins and a generation counter in
 * meta. Open creates the folder, opens and checks the file, moves a damaged file aside and starts
 * a new one, switches to WAL, migrates the schema, and starts a checkpointer thread that a WAL
 * hook wakes. AddRound and AddJoin each write in one immediate transaction, and rounds refused by
 * a busy database wait in memory with their own times. MaintainStep folds one finished hour or
 * prunes one batch per call. The readers return per-server samples, hours, sightings and joins
 * through cached prepared statements.
 */
#include "monitor/history/history_store.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <iterator>
#include <thread>

#include "monitor/history/sqlite_library.h"
#include "platform/file_ops.h"

using namespace Qt::Literals::StringLiterals;

namespace monitor {

namespace {

// How many rows one upkeep step removes at most, so a step stays short beside the window.
constexpr int kPruneBatch = 2000;
// Rounds held in memory while the database stays busy; older ones go first beyond this.
constexpr int kMaxPendingRounds = 120;

// The library; only reached once a database is open, which needs it loaded.
const SqliteLibrary& Lib() {
    return *Sqlite();
}

// One use of a prepared statement of the store's cache, reset when it goes.
class Statement {
public:
    // Wraps a statement owned by the store's cache; it never finalizes it, and Close does that.
    explicit Statement(sqlite3_stmt* prepared) : m_stmt(prepared) {}
    // Resetting on scope exit ends any step in progress and clears the bindings, so the cached
    // statement is ready for its next use.
    ~Statement() { Reset(); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool IsPrepared() const { return m_stmt != nullptr; }
    Statement& Bind(int column, qint64 value) {
        Lib().bind_int64(m_stmt, column, value);
        return *this;
    }
    Statement& Bind(int column, const QByteArray& value) {
        // An empty value binds a pointer to "" rather than a possibly null pointer, so SQLite
        // stores a zero-length blob instead of NULL in the NOT NULL columns. SQLITE_TRANSIENT
        // makes SQLite copy the bytes.
        Lib().bind_blob(m_stmt, column, value.isEmpty() ? "" : value.constData(), int(value.size()),
                        SQLITE_TRANSIENT);
        return *this;
    }
    // A statement that failed to prepare steps as SQLITE_ERROR, so callers see an ordinary failure
    // without their own null checks.
    int Step() { return IsPrepared() ? Lib().step(m_stmt) : SQLITE_ERROR; }
    void Reset() {
        if (m_stmt) {
            Lib().reset(m_stmt);
            Lib().clear_bindings(m_stmt);
        }
    }
    qint64 Int(int column) const { return Lib().column_int64(m_stmt, column); }
    bool IsNull(int column) const { return Lib().column_type(m_stmt, column) == SQLITE_NULL; }
    double Real(int column) const { return Lib().column_double(m_stmt, column); }
    QByteArray Bytes(int column) const {
        const void* data = Lib().column_blob(m_stmt, column);
        const int size = Lib().column_bytes(m_stmt, column);
        // column_blob gives null for NULL and for zero-length values; both become an empty array.
        return data ? QByteArray(static_cast<const char*>(data), size) : QByteArray();
    }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

bool IsDamage(int rc) {
    // With extended result codes on (OpenFile), the primary code sits in the low byte, so every
    // extended form of NOTADB or CORRUPT counts as damage.
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// In sample, folded=1 marks rows already added into hour. The hour table keeps sums rather than
// means, so late samples can be merged in; humans_min and humans_max stay NULL when no sample of
// that hour was answered. Forget raises the generation in meta.
const char* const kSchemaV1 = R"sql(
CREATE TABLE server(
    id INTEGER PRIMARY KEY,
    address BLOB NOT NULL,
    port BLOB NOT NULL,
    name BLOB NOT NULL DEFAULT x'',
    UNIQUE(address, port));
CREATE TABLE sample(
    server_id INTEGER NOT NULL,
    time INTEGER NOT NULL,
    answered INTEGER NOT NULL,
    players INTEGER NOT NULL,
    humans INTEGER NOT NULL,
    bots INTEGER NOT NULL,
    maximum INTEGER NOT NULL,
    map BLOB NOT NULL,
    ping INTEGER NOT NULL,
    folded INTEGER NOT NULL DEFAULT 0);
CREATE INDEX sample_by_server ON sample(server_id, time);
CREATE INDEX sample_unfolded ON sample(folded, time);
CREATE TABLE hour(
    server_id INTEGER NOT NULL,
    hour INTEGER NOT NULL,
    samples INTEGER NOT NULL,
    answered INTEGER NOT NULL,
    humans_min INTEGER,
    humans_sum INTEGER NOT NULL,
    humans_max INTEGER,
    players_sum INTEGER NOT NULL,
    PRIMARY KEY(server_id, hour)) WITHOUT ROWID;
CREATE INDEX hour_by_time ON hour(hour);
CREATE TABLE seen(
    name BLOB NOT NULL,
    server_id INTEGER NOT NULL,
    time INTEGER NOT NULL,
    PRIMARY KEY(name, server_id)) WITHOUT ROWID;
CREATE INDEX seen_by_time ON seen(time);
CREATE TABLE joined(
    server_id INTEGER NOT NULL,
    time INTEGER NOT NULL);
CREATE INDEX joined_by_time ON joined(time);
CREATE TABLE meta(key TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID;
INSERT INTO meta VALUES('generation', 0);
)sql";

// The steps from each schema to the next, the first making schema 1 from an empty file.
const char* const kMigrations[] = {kSchemaV1};
// Ties the migration list to the schema version: raising kHistorySchemaVersion without adding a
// step fails to compile.
static_assert(std::size(kMigrations) == kHistorySchemaVersion);

}  // namespace

QString DefaultHistoryPath() {
    return platform::StateFolder(u"vantor"_s) + u"/history.sqlite"_s;
}

HistoryStore::HistoryStore(const platform::Clock& wallClock) : m_clock(wallClock) {}

HistoryStore::~HistoryStore() {
    Close();
}

// Each SQL is prepared once per connection with the PERSISTENT hint and then reused. On failure
// the extended error code goes to m_prepareFailure, which OpenFile reads, and the cache entry
// stays null, so the next call tries to prepare it again.
sqlite3_stmt* HistoryStore::Prepared(const char* sql) const {
    if (!m_db) {
        return nullptr;
    }
    sqlite3_stmt*& prepared = m_statements[sql];
    if (!prepared && Lib().prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &prepared,
                                      nullptr) != SQLITE_OK) {
        m_prepareFailure = Lib().extended_errcode(m_db);
        Lib().finalize(prepared);
        prepared = nullptr;
    }
    return prepared;
}

void HistoryStore::Close() {
    // -1 matches no stored generation, so the first CheckGeneration after a reopen always clears
    // the id cache.
    m_generation = -1;
    for (sqlite3_stmt* prepared : std::as_const(m_statements)) {
        Lib().finalize(prepared);
    }
    m_statements.clear();
    m_serverIds.clear();
    // Stopping the thread first means that when close_v2 runs, the store holds the last connection
    // it opened.
    m_checkpointer.Stop();  // first: the last connection closed folds the journal and removes it
    if (m_db) {
        Lib().close_v2(m_db);
        m_db = nullptr;
    }
    m_isWritable = false;
}

// The reason comes from the connection's last error, so this must be called before Close.
platform::Result HistoryStore::Failure(const QString& what) const {
    const QString reason =
        m_db ? QString::fromUtf8(Lib().errmsg(m_db)) : u"the database is closed"_s;
    return platform::Result::Failure(u"History (%1): %2: %3"_s.arg(m_path, what, reason));
}

// The SQLite return code travels in the Result, so callers can test it for busy or damage.
platform::Result HistoryStore::Exec(const char* sql) {
    char* message = nullptr;
    const int rc = Lib().exec(m_db, sql, nullptr, nullptr, &message);
    if (rc == SQLITE_OK) {
        return {};
    }
    const QString reason = QString::fromUtf8(message ? message : Lib().errstr(rc));
    Lib().free(message);
    // errmsg text from exec must be freed with the library's free, and that handles a null
    // message.
    return platform::Result::Failure(u"History (%1): %2"_s.arg(m_path, reason), rc);
}

platform::Result HistoryStore::Open(const QString& path, QString* notice) {
    // Closing first makes a second Open drop the earlier connection, its statements and its cached
    // ids.
    Close();
    m_path = path;
    if (platform::Result made = platform::MakeFolders(QFileInfo(path).absolutePath()); !made) {
        return made;
    }
    bool isDamaged = false;
    platform::Result opened = OpenFile(path, &isDamaged);
    // Only damage leads to moving the file aside; other failures, such as a locked file or no
    // permission, are returned unchanged.
    if (opened || !isDamaged) {
        return opened;
    }
    Close();
    // A UTC stamp in yyyyMMdd-HHmmss form, so damage found twice in different seconds gives two
    // distinct aside names.
    const QString stamp =
        QDateTime::fromMSecsSinceEpoch(m_clock.NowMs(), Qt::UTC).toString(u"yyyyMMdd-HHmmss"_s);
    const QString aside = path + u".damaged-"_s + stamp;
    if (platform::Result moved = platform::MoveFile(path, aside); !moved) {
        return moved;
    }
    // The journal belongs to the damaged file: it goes with it, never into the new one.
    for (const QString& suffix : {u"-wal"_s, u"-shm"_s}) {
        // The delete after the move only has an effect when the move left the file in place.
        if (platform::FileExists(path + suffix)) {
            (void)platform::MoveFile(path + suffix, aside + suffix);
            (void)platform::DeleteFile(path + suffix);
        }
    }
    if (notice) {
        *notice =
            u"The history database %1 was damaged (%2). It was moved aside as %3 and a "
            u"new one started."_s.arg(path, opened.Message(), aside);
    }
    // The result of the second attempt is returned as it is; a new file found damaged is not moved
    // again.
    return OpenFile(path, &isDamaged);
}

platform::Result HistoryStore::OpenFile(const QString& path, bool* isDamaged) {
    *isDamaged = false;
    QString unavailable;
    if (Sqlite(&unavailable) == nullptr) {
        return platform::Result::Failure(unavailable);
    }
    const QByteArray name = QFile::encodeName(path);
    int rc =
        Lib().open_v2(name.constData(), &m_db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // open_v2 can leave a handle even when it fails. The message is read before Close releases
    // that handle.
    if (rc != SQLITE_OK) {
        platform::Result failed = Failure(u"cannot open"_s);
        *isDamaged = IsDamage(rc);
        Close();
        return failed;
    }
    // Extended codes are needed by IsDamage and by the busy tests, which mask them with 0xff.
    Lib().extended_result_codes(m_db, 1);
    // Another connection's write lock makes calls wait up to kHistoryBusyTimeoutMs before they
    // return SQLITE_BUSY.
    Lib().busy_timeout(m_db, kHistoryBusyTimeoutMs);
    // The check reads every page.
    {
        // quick_check(1) returns one row: "ok", or the first problem found.
        Statement check(Prepared("PRAGMA quick_check(1)"));
        // A file that is no database fails already at preparing.
        rc = check.IsPrepared() ? check.Step() : m_prepareFailure;
        if (rc != SQLITE_ROW || check.Bytes(0) != "ok") {
            *isDamaged = rc == SQLITE_ROW || IsDamage(rc);
            platform::Result failed = rc == SQLITE_ROW
                                          ? platform::Result::Failure(u"its check found: %1"_s.arg(
                                                QString::fromUtf8(check.Bytes(0))))
                                          : Failure(u"cannot read"_s);
            Close();
            return failed;
        }
    }
    // Set before Migrate, which clears it when the file has a later schema.
    m_isWritable = true;
    // With WAL and synchronous=NORMAL a commit only appends to the journal; the disk is synced
    // when the journal is folded.
    if (platform::Result wal = Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"); !wal) {
        *isDamaged = IsDamage(wal.Code());
        Close();
        return wal;
    }
    if (platform::Result migrated = Migrate(); !migrated) {
        *isDamaged = IsDamage(migrated.Code());
        // For a later schema, Migrate has cleared m_isWritable and the code is not damage. The
        // connection then stays open for reading and Open returns success, with no checkpointer
        // started.
        if (*isDamaged || m_isWritable) {
            Close();
            return migrated;
        }
    }
    // The hook is installed only when the thread started. Without it, SQLite's own automatic
    // checkpoint at commit stays in effect.
    if (m_isWritable && m_checkpointer.Start(path)) {
        // Replaces the library's own folding at commit, which syncs the disk inside the write.
        Lib().wal_hook(
            m_db,
            [](void* folder, sqlite3* db, const char* name, int pages) {
                // pages is the journal's size after a commit. The first test wins: at or above
                // kHistoryFoldInWriterPages the writer folds itself, retrying a busy result up to
                // kHistoryFoldWaits times 2 ms apart. At or above kHistoryFoldPages only the
                // thread is woken, and below that nothing happens.
                if (pages >= kHistoryFoldInWriterPages) {
                    // The checkpointer may be folding right now (the fold's lock is busy): its
                    // fold ends soon, so the writer waits for it a bounded while.
                    for (int attempt = 0; attempt < kHistoryFoldWaits; ++attempt) {
                        if (Lib().wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr,
                                                    nullptr) != SQLITE_BUSY) {
                            break;
                        }
                        std::this_thread::sleep_for(std::chrono::milliseconds(2));
                    }
                } else if (pages >= kHistoryFoldPages) {
                    static_cast<HistoryCheckpointer*>(folder)->Request();
                }
                // A WAL hook must return SQLITE_OK; the passive fold's own result is ignored.
                return SQLITE_OK;
            },
            &m_checkpointer);
    }
    return {};
}

platform::Result HistoryStore::Migrate() {
    // Both programs may open a new file at once: the version is read and raised inside one
    // immediate transaction, so only one of them makes the tables.
    if (platform::Result begun = Exec("BEGIN IMMEDIATE"); !begun) {
        return begun;
    }
    Statement version(Prepared("PRAGMA user_version"));
    const int rc = version.Step();
    if (rc != SQLITE_ROW) {
        platform::Result failed = Failure(u"cannot read the schema version"_s);
        (void)Exec("ROLLBACK");
        return platform::Result::Failure(failed.Message(), rc);
    }
    // A new file reads user_version 0. With version 1 the loop then runs kMigrations[0], which is
    // schema 1, and sets user_version to 1, all before COMMIT.
    const int found = int(version.Int(0));
    version.Reset();
    // The file is left as found and the store becomes read-only; the ROLLBACK releases the
    // immediate lock.
    if (found > kHistorySchemaVersion) {
        (void)Exec("ROLLBACK");
        m_isWritable = false;
        return platform::Result::Failure(
            u"History (%1) was written by a later Vantor (schema %2); it is read, not written."_s
                .arg(m_path)
                .arg(found));
    }
    for (int step = found; step < kHistorySchemaVersion; ++step) {
        if (platform::Result done = Exec(kMigrations[step]); !done) {
            (void)Exec("ROLLBACK");
            return done;
        }
    }
    if (found != kHistorySchemaVersion) {
        const QByteArray set = "PRAGMA user_version=" + QByteArray::number(kHistorySchemaVersion);
        if (platform::Result done = Exec(set.constData()); !done) {
            (void)Exec("ROLLBACK");
            return done;
        }
    }
    return Exec("COMMIT");
}

// Read only: this never adds a server, and it gives nullopt for an unknown server or a closed
// database.
std::optional<qint64> HistoryStore::FindServerId(const HistoryServer& server) const {
    if (!m_db) {
        return std::nullopt;
    }
    Statement find(Prepared("SELECT id FROM server WHERE address=?1 AND port=?2"));
    find.Bind(1, server.address).Bind(2, server.port);
    if (find.Step() == SQLITE_ROW) {
        return find.Int(0);
    }
    return std::nullopt;
}

qint64 HistoryStore::ServerId(const HistoryServer& server) {
    // Ids are remembered while no writer forgot the history (CheckGeneration).
    const QByteArray key = server.address + ':' + server.port;
    const auto known = m_serverIds.constFind(key);
    if (known != m_serverIds.cend() && (server.name.isEmpty() || server.name == known->name)) {
        return known->id;
    }
    Statement upsert(
        Prepared("INSERT INTO server(address, port, name) VALUES(?1, ?2, ?3) "
                 "ON CONFLICT(address, port) DO UPDATE SET name=excluded.name "
                 "WHERE excluded.name<>x'' RETURNING id, name"));
    upsert.Bind(1, server.address).Bind(2, server.port).Bind(3, server.name);
    qint64 id = -1;
    QByteArray name;
    if (upsert.Step() == SQLITE_ROW) {
        id = upsert.Int(0);
        name = upsert.Bytes(1);
    } else if (std::optional<HistoryServer> found = FindServer(server.address, server.port)) {
        // No row comes back when the update was skipped (a silent server keeps its known name).
        id = FindServerId(server).value_or(-1);
        name = found->name;
    }
    if (id >= 0) {
        m_serverIds.insert(key, {id, name});
    }
    return id;
}

// Another program's Forget deletes every server and raises the generation, so ids cached here
// could point at missing or reused rows. They are cleared when the value changed or cannot be read
// (-1). Callers run this inside their write transaction.
void HistoryStore::CheckGeneration() {
    Statement read(Prepared("SELECT value FROM meta WHERE key='generation'"));
    const qint64 generation = read.Step() == SQLITE_ROW ? read.Int(0) : -1;
    if (generation != m_generation || generation < 0) {
        m_serverIds.clear();
        m_generation = generation;
    }
}

platform::Result HistoryStore::AddRound(const QList<HistoryObservation>& round) {
    if (!IsWritable()) {
        return platform::Result::Failure(u"History is not kept: no writable database."_s);
    }
    const qint64 nowS = NowS();
    // Rounds the busy database held back go first, in their order and with their own times.
    while (!m_pending.isEmpty()) {
        const PendingRound& first = m_pending.first();
        platform::Result written = WriteRound(first.round, first.timeS);
        if (!written) {
            if ((written.Code() & 0xff) != SQLITE_BUSY) {
                // A pending round that failed for a reason other than busy is dropped, and that
                // failure is returned at once; the current round is not tried.
                m_pending.removeFirst();  // not for waiting: dropped, with its reason
                return written;
            }
            break;
        }
        m_pending.removeFirst();
    }
    platform::Result written =
        m_pending.isEmpty() ? WriteRound(round, nowS) : platform::Result::Failure({}, SQLITE_BUSY);
    if (!written && (written.Code() & 0xff) == SQLITE_BUSY) {
        // At kMaxPendingRounds the oldest waiting round goes, and success is returned because the
        // round is kept.
        if (m_pending.size() >= kMaxPendingRounds) {
            m_pending.removeFirst();
        }
        m_pending.append({round, nowS});
        return {};  // kept; written when the other writer lets go
    }
    return written;
}

// Every sample of the round gets the same time, and the whole round commits or rolls back
// together.
platform::Result HistoryStore::WriteRound(const QList<HistoryObservation>& round, qint64 nowS) {
    if (platform::Result begun = Exec("BEGIN IMMEDIATE"); !begun) {
        return begun;
    }
    // Must run after BEGIN, so the generation it reads matches the rows this transaction writes.
    CheckGeneration();
    Statement sample(
        Prepared("INSERT INTO sample(server_id, time, answered, players, humans, bots, "
                 "maximum, map, ping) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"));
    Statement seen(
        Prepared("INSERT INTO seen(name, server_id, time) VALUES(?1, ?2, ?3) "
                 "ON CONFLICT(name, server_id) DO UPDATE SET time=max(time, excluded.time)"));
    for (const HistoryObservation& observation : round) {
        const qint64 id = ServerId(observation.server);
        if (id < 0) {
            platform::Result failed = Failure(u"cannot store a server"_s);
            (void)Exec("ROLLBACK");
            return failed;
        }
        const HistorySample& s = observation.sample;
        sample.Bind(1, id).Bind(2, nowS).Bind(3, s.isAnswered ? 1 : 0).Bind(4, s.players);
        sample.Bind(5, s.humans)
            .Bind(6, s.bots)
            .Bind(7, s.maximum)
            .Bind(8, s.map)
            .Bind(9, s.pingMs);
        int rc = sample.Step();
        // rc still holds the sample's step result. The name loop skips every name once a step has
        // failed, and the check after the loop catches either failure.
        sample.Reset();
        for (const QByteArray& name : observation.playerNames) {
            if (rc != SQLITE_DONE || name.isEmpty()) {
                continue;
            }
            seen.Bind(1, name).Bind(2, id).Bind(3, nowS);
            rc = seen.Step();
            seen.Reset();
        }
        if (rc != SQLITE_DONE) {
            platform::Result failed =
                platform::Result::Failure(Failure(u"cannot store a sample"_s).Message(), rc);
            (void)Exec("ROLLBACK");
            return failed;
        }
    }
    // A failed COMMIT can leave the transaction open, so it is rolled back.
    platform::Result committed = Exec("COMMIT");
    if (!committed) {
        (void)Exec("ROLLBACK");
    }
    return committed;
}

platform::Result HistoryStore::AddJoin(const HistoryServer& server) {
    if (!IsWritable()) {
        return platform::Result::Failure(u"History is not kept: no writable database."_s);
    }
    if (platform::Result begun = Exec("BEGIN IMMEDIATE"); !begun) {
        return begun;
    }
    CheckGeneration();
    const qint64 id = ServerId(server);
    Statement join(Prepared("INSERT INTO joined(server_id, time) VALUES(?1, ?2)"));
    join.Bind(1, id).Bind(2, NowS());
    // A missing id stops the test before Step, so the row bound with -1 is never inserted.
    if (id < 0 || join.Step() != SQLITE_DONE) {
        platform::Result failed = Failure(u"cannot store the join"_s);
        (void)Exec("ROLLBACK");
        return failed;
    }
    return Exec("COMMIT");
}

platform::Result HistoryStore::Forget() {
    // Waiting rounds are dropped even when the store is not writable.
    m_pending.clear();
    if (!IsWritable()) {
        return platform::Result::Failure(u"History is not kept: no writable database."_s);
    }
    // The generation rise tells other connections to drop their cached server ids
    // (CheckGeneration).
    if (platform::Result cleared = Exec("BEGIN IMMEDIATE; DELETE FROM sample; DELETE FROM hour; "
                                        "DELETE FROM seen; DELETE FROM joined; DELETE FROM server; "
                                        "UPDATE meta SET value=value+1 WHERE key='generation'; "
                                        "COMMIT;");
        !cleared) {
        (void)Exec("ROLLBACK");
        return cleared;
    }
    // The freed pages still hold the old bytes until the file is rewritten and the journal
    // emptied.
    (void)Exec("VACUUM");
    // TRUNCATE folds the journal and cuts it to zero bytes.
    return Exec("PRAGMA wal_checkpoint(TRUNCATE)");
}

// Folding comes before pruning. Each call does at most one fold or one prune batch and returns
// true when it did work, which keeps the timer at the busy pace.
bool HistoryStore::MaintainStep() {
    if (!IsWritable()) {
        return false;
    }
    const qint64 nowS = NowS();
    // nowS 7265 gives 7200; only hours before the current one are folded, so the current hour
    // stays as minute samples.
    const qint64 currentHourS = nowS - nowS % 3600;
    // The oldest finished hour that holds samples not folded yet.
    Statement oldest(Prepared("SELECT min(time) FROM sample WHERE folded=0 AND time<?1"));
    oldest.Bind(1, currentHourS);
    if (oldest.Step() == SQLITE_ROW && !oldest.IsNull(0)) {
        // The start of the oldest unfolded sample's hour, for example time 3725 gives hour 3600.
        const qint64 hourS = oldest.Int(0) - oldest.Int(0) % 3600;
        // The read is reset before the write transaction begins.
        oldest.Reset();
        if (!Exec("BEGIN IMMEDIATE")) {
            return false;  // busy: the next step tries again
        }
        // Counts every sample but sums humans and players only over answered ones; min and max
        // come out NULL when none answered. On conflict, meaning late samples for an hour already
        // folded, the sums add up. Multi-argument min and max return NULL when either side is
        // NULL, so coalesce keeps the side that has a value.
        Statement fold(Prepared(R"sql(
            INSERT INTO hour(server_id, hour, samples, answered, humans_min, humans_sum,
                             humans_max, players_sum)
            SELECT server_id, ?1, count(*), sum(answered),
                   min(CASE WHEN answered THEN humans END),
                   total(CASE WHEN answered THEN humans ELSE 0 END),
                   max(CASE WHEN answered THEN humans END),
                   total(CASE WHEN answered THEN players ELSE 0 END)
            FROM sample WHERE folded=0 AND time>=?1 AND time<?1+3600 GROUP BY server_id
            ON CONFLICT(server_id, hour) DO UPDATE SET
                samples=samples+excluded.samples, answered=answered+excluded.answered,
                humans_min=coalesce(min(humans_min, excluded.humans_min), humans_min,
                                    excluded.humans_min),
                humans_sum=humans_sum+excluded.humans_sum,
                humans_max=coalesce(max(humans_max, excluded.humans_max), humans_max,
                                    excluded.humans_max),
                players_sum=players_sum+excluded.players_sum)sql"));
        fold.Bind(1, hourS);
        Statement mark(
            Prepared("UPDATE sample SET folded=1 WHERE folded=0 AND time>=?1 AND time<?1+3600"));
        mark.Bind(1, hourS);
        // Folding and marking share one transaction, so a sample is either counted in hour and
        // marked folded, or neither.
        if (fold.Step() != SQLITE_DONE || mark.Step() != SQLITE_DONE || !Exec("COMMIT")) {
            (void)Exec("ROLLBACK");
            return false;
        }
        return true;
    }
    oldest.Reset();
    // Then what is older than kept, a batch at a time.
    struct Prune {
        const char* sql;
        qint64 beforeS;
    };
    // Samples are removed only once folded and older than kSampleKeepS; hours, sightings and joins
    // go after kHourKeepS. Each subquery's LIMIT caps one delete at kPruneBatch rows.
    const Prune prunes[] = {
        {"DELETE FROM sample WHERE rowid IN (SELECT rowid FROM sample WHERE folded=1 AND "
         "time<?1 LIMIT ?2)",
         nowS - kSampleKeepS},
        {"DELETE FROM hour WHERE (server_id, hour) IN (SELECT server_id, hour FROM hour "
         "WHERE hour<?1 LIMIT ?2)",
         nowS - kHourKeepS},
        {"DELETE FROM seen WHERE (name, server_id) IN (SELECT name, server_id FROM seen "
         "WHERE time<?1 LIMIT ?2)",
         nowS - kHourKeepS},
        {"DELETE FROM joined WHERE rowid IN (SELECT rowid FROM joined WHERE time<?1 LIMIT ?2)",
         nowS - kHourKeepS},
    };
    for (const Prune& prune : prunes) {
        Statement remove(Prepared(prune.sql));
        remove.Bind(1, prune.beforeS).Bind(2, kPruneBatch);
        if (remove.Step() != SQLITE_DONE) {
            return false;
        }
        // The first table that lost rows ends the step, so the next step continues there. When no
        // table has old rows left, false lets the timer go idle.
        if (Lib().changes(m_db) > 0) {
            return true;
        }
    }
    return false;
}

QList<HistoryServer> HistoryStore::Servers() const {
    QList<HistoryServer> servers;
    if (!m_db) {
        return servers;
    }
    // The order follows the id column.
    Statement all(Prepared("SELECT address, port, name FROM server ORDER BY id"));
    while (all.Step() == SQLITE_ROW) {
        servers.append({all.Bytes(0), all.Bytes(1), all.Bytes(2)});
    }
    return servers;
}

std::optional<HistoryServer> HistoryStore::FindServer(const QByteArray& address,
                                                      const QByteArray& port) const {
    if (!m_db) {
        return std::nullopt;
    }
    Statement find(Prepared("SELECT address, port, name FROM server WHERE address=?1 AND port=?2"));
    find.Bind(1, address).Bind(2, port);
    if (find.Step() == SQLITE_ROW) {
        return HistoryServer{find.Bytes(0), find.Bytes(1), find.Bytes(2)};
    }
    return std::nullopt;
}

QList<HistorySample> HistoryStore::Samples(const HistoryServer& server, qint64 sinceS) const {
    QList<HistorySample> samples;
    const std::optional<qint64> id = FindServerId(server);
    if (!id) {
        return samples;
    }
    // Includes folded rows not yet pruned. Rows with the same second keep their write order
    // through rowid.
    Statement read(
        Prepared("SELECT time, answered, players, humans, bots, maximum, map, ping FROM sample "
                 "WHERE server_id=?1 AND time>=?2 ORDER BY time, rowid"));
    read.Bind(1, *id).Bind(2, sinceS);
    while (read.Step() == SQLITE_ROW) {
        samples.append({read.Int(0), read.Int(1) != 0, int(read.Int(2)), int(read.Int(3)),
                        int(read.Int(4)), int(read.Int(5)), read.Bytes(6), int(read.Int(7))});
    }
    return samples;
}

namespace {

// Means divide by answered samples, not by all samples: 60 samples with 50 answered and humans_sum
// 250 give a mean of 5. With no answered sample, or NULL humans, only the counts are filled in.
HistoryHour HourFrom(qint64 hourS, qint64 samples, qint64 answered, bool hasHumans,
                     qint64 humansMin, double humansSum, qint64 humansMax, double playersSum) {
    HistoryHour hour;
    hour.hourS = hourS;
    hour.samples = int(samples);
    hour.answered = int(answered);
    if (answered > 0 && hasHumans) {
        hour.humansMin = int(humansMin);
        hour.humansMax = int(humansMax);
        hour.humansMean = humansSum / double(answered);
        hour.playersMean = playersSum / double(answered);
    }
    return hour;
}

}  // namespace

QList<HistoryHour> HistoryStore::Hours(const HistoryServer& server, qint64 sinceS) const {
    QList<HistoryHour> hours;
    const std::optional<qint64> id = FindServerId(server);
    if (!id) {
        return hours;
    }
    Statement read(
        Prepared("SELECT hour, samples, answered, humans_min, humans_sum, humans_max, "
                 "players_sum FROM hour WHERE server_id=?1 AND hour>=?2 ORDER BY hour"));
    // sinceS is floored to its hour, so the hour holding it is included: 5000 reads from 3600.
    read.Bind(1, *id).Bind(2, sinceS - sinceS % 3600);
    while (read.Step() == SQLITE_ROW) {
        hours.append(HourFrom(read.Int(0), read.Int(1), read.Int(2), !read.IsNull(3), read.Int(3),
                              read.Real(4), read.Int(5), read.Real(6)));
    }
    return hours;
}

// Adds the unfolded samples, grouped into hours, to the folded rows. That covers the current hour
// and any late samples for hours already folded.
QList<HistoryHour> HistoryStore::HoursWithRecent(const HistoryServer& server, qint64 sinceS) const {
    QList<HistoryHour> hours = Hours(server, sinceS);
    const std::optional<qint64> id = FindServerId(server);
    if (!id) {
        return hours;
    }
    Statement read(Prepared(R"sql(
        SELECT time - time % 3600 AS h, count(*), sum(answered),
               min(CASE WHEN answered THEN humans END),
               total(CASE WHEN answered THEN humans ELSE 0 END),
               max(CASE WHEN answered THEN humans END),
               total(CASE WHEN answered THEN players ELSE 0 END)
        FROM sample WHERE server_id=?1 AND folded=0 AND time>=?2 GROUP BY h ORDER BY h)sql"));
    read.Bind(1, *id).Bind(2, sinceS - sinceS % 3600);
    while (read.Step() == SQLITE_ROW) {
        HistoryHour recent = HourFrom(read.Int(0), read.Int(1), read.Int(2), !read.IsNull(3),
                                      read.Int(3), read.Real(4), read.Int(5), read.Real(6));
        // An hour folded already and still getting late samples: both parts make the hour.
        auto same = std::find_if(hours.begin(), hours.end(),
                                 [&](const HistoryHour& h) { return h.hourS == recent.hourS; });
        if (same == hours.end()) {
            hours.append(recent);
        } else if (recent.answered > 0) {
            // Means are merged weighted by answered counts: folded 30 answered at mean 4 plus
            // recent 10 at mean 8 gives (120 + 80) / 40 = 5.
            const int answered = same->answered + recent.answered;
            const double sumOld = same->answered > 0 ? same->humansMean * same->answered : 0;
            const double playersOld = same->answered > 0 ? same->playersMean * same->answered : 0;
            same->humansMean = (sumOld + recent.humansMean * recent.answered) / answered;
            same->playersMean = (playersOld + recent.playersMean * recent.answered) / answered;
            // A folded minimum below zero counts as none, so the recent minimum replaces it.
            same->humansMin = same->humansMin < 0 ? recent.humansMin
                                                  : std::min(same->humansMin, recent.humansMin);
            same->humansMax = std::max(same->humansMax, recent.humansMax);
            same->answered = answered;
            same->samples += recent.samples;
        } else {
            same->samples += recent.samples;
        }
    }
    // Appended recent hours can land out of order, so the list is sorted by hour at the end.
    std::sort(hours.begin(), hours.end(),
              [](const HistoryHour& a, const HistoryHour& b) { return a.hourS < b.hourS; });
    return hours;
}

std::optional<qint64> HistoryStore::LastAnswered(const HistoryServer& server) const {
    const std::optional<qint64> id = FindServerId(server);
    if (!id) {
        return std::nullopt;
    }
    // Minute samples first; beyond them the last hour with an answer.
    Statement read(
        Prepared("SELECT max(t) FROM (SELECT max(time) AS t FROM sample WHERE server_id=?1 AND "
                 "answered UNION ALL SELECT max(hour) + 3599 FROM hour WHERE server_id=?1 AND "
                 "answered>0)"));
    read.Bind(1, *id);
    if (read.Step() == SQLITE_ROW && !read.IsNull(0)) {
        return read.Int(0);
    }
    return std::nullopt;
}

std::optional<PlayerSighting> HistoryStore::LastSeen(const QByteArray& name) const {
    if (!m_db) {
        return std::nullopt;
    }
    // The name must match byte for byte. The latest sighting across all servers wins.
    Statement read(
        Prepared("SELECT s.name, s.time, v.address, v.port, v.name FROM seen s JOIN server v "
                 "ON v.id=s.server_id WHERE s.name=?1 ORDER BY s.time DESC LIMIT 1"));
    read.Bind(1, name);
    if (read.Step() == SQLITE_ROW) {
        return PlayerSighting{
            read.Bytes(0), {read.Bytes(2), read.Bytes(3), read.Bytes(4)}, read.Int(1)};
    }
    return std::nullopt;
}

QList<PlayerSighting> HistoryStore::LatestSightings() const {
    QList<PlayerSighting> sightings;
    // SQLite takes the other columns of a max() group from the row holding the maximum.
    Statement read(
        Prepared("SELECT s.name, max(s.time), v.address, v.port, v.name FROM seen s "
                 "JOIN server v ON v.id=s.server_id GROUP BY s.name"));
    while (read.Step() == SQLITE_ROW) {
        sightings.append(
            {read.Bytes(0), {read.Bytes(2), read.Bytes(3), read.Bytes(4)}, read.Int(1)});
    }
    return sightings;
}

QList<RecentJoin> HistoryStore::RecentJoins(int limit) const {
    QList<RecentJoin> joins;
    if (!m_db) {
        return joins;
    }
    // One row per server with its latest join and its join count, newest first, at most limit
    // rows.
    Statement read(
        Prepared("SELECT v.address, v.port, v.name, max(j.time) AS last, count(*) FROM joined j "
                 "JOIN server v ON v.id=j.server_id GROUP BY j.server_id "
                 "ORDER BY last DESC LIMIT ?1"));
    read.Bind(1, limit);
    while (read.Step() == SQLITE_ROW) {
        joins.append(
            {{read.Bytes(0), read.Bytes(1), read.Bytes(2)}, read.Int(3), int(read.Int(4))});
    }
    return joins;
}

}  // namespace monitor
