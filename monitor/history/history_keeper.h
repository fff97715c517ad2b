#pragma once
// The history as a running program keeps it: the store opened when the program is ready for it
// (rounds and joins before that are held), its upkeep in small steps on a timer, and a failure to
// write told once in the status line (then the samples are dropped until a write works again).

#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include "monitor/history/history_store.h"
#include "platform/clock.h"

namespace monitor {

// Upkeep pace: a step every kBusyUpkeepMs while there is work, then every kIdleUpkeepMs.
inline constexpr int kBusyUpkeepMs = 250;
inline constexpr int kIdleUpkeepMs = 10 * 60 * 1000;
// Rounds (and joins) held before the store is open; older ones go first beyond this.
inline constexpr int kHeldRounds = 200;

class HistoryKeeper {
public:
    HistoryKeeper(const platform::Clock& wallClock, std::unique_ptr<platform::Timer> upkeepTimer);
    HistoryKeeper(const HistoryKeeper&) = delete;
    HistoryKeeper& operator=(const HistoryKeeper&) = delete;

    // A line for the status line (writes failing; once per run of failures).
    void SetStatusHandler(std::function<void(const QString&)> onStatus) {
        m_onStatus = std::move(onStatus);
    }
    // A message for the player (a damaged database moved aside).
    void SetNoticeHandler(std::function<void(const QString&)> onNotice) {
        m_onNotice = std::move(onNotice);
    }

    // Opens the store and writes the rounds and joins held; a failure is told in the status line.
    void Open(const QString& path);
    bool IsOpen() const { return m_store.IsOpen(); }

    void Record(const QList<HistoryObservation>& round);
    void RecordJoin(const HistoryServer& server);
    platform::Result Forget();

    const HistoryStore& Store() const { return m_store; }
    qint64 NowS() const { return m_clock.NowMs() / 1000; }

private:
    void Told(const platform::Result& result);
    void Upkeep();

    const platform::Clock& m_clock;
    HistoryStore m_store;
    std::unique_ptr<platform::Timer> m_upkeep;
    std::function<void(const QString&)> m_onStatus;
    std::function<void(const QString&)> m_onNotice;
    QList<QList<HistoryObservation>> m_held;
    QList<HistoryServer> m_heldJoins;
    bool m_isOpened = false;  // Open was called (the store may still have failed)
    bool m_hasToldFailure = false;
};

}  // namespace monitor
