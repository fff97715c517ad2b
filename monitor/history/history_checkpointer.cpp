#include "monitor/history/history_checkpointer.h"

#include <QFile>

#include "monitor/history/sqlite_library.h"

namespace monitor {

HistoryCheckpointer::~HistoryCheckpointer() {
    Stop();
}

bool HistoryCheckpointer::Start(const QString& path) {
    Stop();
    if (Sqlite() == nullptr) {
        return false;
    }
    {
        const std::lock_guard lock(m_mutex);
        m_isRequested = false;
        m_isStopping = false;
    }
    m_thread = std::thread(&HistoryCheckpointer::Run, this, QFile::encodeName(path));
    return true;
}

void HistoryCheckpointer::Request() {
    {
        const std::lock_guard lock(m_mutex);
        m_isRequested = true;
    }
    m_wake.notify_one();
}

void HistoryCheckpointer::Stop() {
    if (!m_thread.joinable()) {
        return;
    }
    {
        const std::lock_guard lock(m_mutex);
        m_isStopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

int HistoryCheckpointer::Folds() const {
    const std::lock_guard lock(m_mutex);
    return m_folds;
}

void HistoryCheckpointer::Run(const QByteArray& path) {
    const SqliteLibrary& lib = *Sqlite();
    sqlite3* db = nullptr;
    // Only an existing file: the thread never makes a database of its own.
    if (lib.open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        lib.close_v2(db);
        db = nullptr;
    } else {
        // A first read opens the journal, so the connection folds it from the first request.
        (void)lib.exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    }
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_isRequested || m_isStopping; });
        if (m_isStopping) {
            break;
        }
        m_isRequested = false;
        lock.unlock();
        // Passive: folds what no reader still needs, never waits; a failure (a full disk, a
        // folder made read-only, the writer folding) leaves the journal for the next request.
        const bool isFolded =
            db != nullptr && lib.wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr,
                                                   nullptr) == SQLITE_OK;
        lock.lock();
        if (isFolded) {
            ++m_folds;
        }
    }
    lock.unlock();
    if (db != nullptr) {
        lib.close_v2(db);
    }
}

}  // namespace monitor
