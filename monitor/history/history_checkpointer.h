#pragma once
// Folding the history's journal back into its database on a thread of its own. A write only
// appends to the journal (no disk sync); the fold syncs the journal and the file, which on a
// slow disk takes milliseconds, so it runs here and never inside a round the window waits for.
//
//   HistoryCheckpointer folder;
//   folder.Start(path);          // its own connection to the same file
//   folder.Request();            // wakes it; it folds what the journal holds, passively
//   folder.Stop();               // waits for a fold under way, closes its connection
//
// A fold never waits for a writer or a reader: what it cannot fold now stays in the journal
// for the next one (the library's passive checkpoint).

#include <QString>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace monitor {

class HistoryCheckpointer {
public:
    HistoryCheckpointer() = default;
    HistoryCheckpointer(const HistoryCheckpointer&) = delete;
    HistoryCheckpointer& operator=(const HistoryCheckpointer&) = delete;
    ~HistoryCheckpointer();

    // Starts the thread on the database at path (already opened and in WAL mode by the caller);
    // false when the library is not loaded.
    bool Start(const QString& path);
    void Request();
    void Stop();
    // Folds done so far (for tests and figures).
    int Folds() const;

private:
    void Run(const QByteArray& path);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::thread m_thread;
    bool m_isRequested = false;
    bool m_isStopping = false;
    int m_folds = 0;
};

}  // namespace monitor
