#pragma once
// The monitor behind its main window: the server table and the rows the list shows, the
// player's identity, the query cycle with its one shared timer, the scan, the join with the
// picture swap and its countdown, and the start-up and end. It is the one writer of Vantor.ini:
// the dialogs change the server list and the nicknames through it. It knows no widget: a view
// (the main window, a headless tool, a test) watches it through SessionObserver and calls the
// operations below with the row the player chose.

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "monitor/history/history_keeper.h"
#include "monitor/join/add_found.h"
#include "monitor/query/query_cycle.h"
#include "monitor/query/records.h"
#include "monitor/session/scan_pacer.h"
#include "monitor/session/watch_session.h"
#include "monitor/settings/identity.h"
#include "monitor/settings/monitor_settings.h"
#include "monitor/settings/server_list.h"
#include "platform/clock.h"
#include "platform/host_lookup.h"
#include "platform/prompter.h"
#include "platform/udp_endpoint.h"

namespace monitor {

// The eight column texts of one row of the server list.
using ServerRow = ServerTexts;

enum class ListChange {
    Appended,  // a row was added at the end
    Removed,   // the row at the index went; the rows after it moved up
    Reset,     // every row was made anew (the index is -1); no row is selected any more
};

class SessionObserver {
public:
    virtual void RowChanged(int index) = 0;
    virtual void ListChanged(ListChange change, int index) = 0;
    // The player list shows the players of entry `index`; -1 empties it.
    virtual void PlayersChanged(int index) = 0;
    virtual void StatusChanged(const QString& text) = 0;
    virtual void CaptionChanged(const QString& caption) = 0;
    // The query of entry `index` ended, after the notifications it caused. A full refresh whose
    // players reply, in datagrams without part numbers, never completes does not end by itself.
    virtual void QueryEnded(int index, QueryEnd end) {
        Q_UNUSED(index);
        Q_UNUSED(end);
    }
    // A join started the game: the window makes way for it.
    virtual void GameStarted() {}

protected:
    ~SessionObserver() = default;
};

struct SessionServices {
    QString monitorFolder;                            // ends in '/'
    platform::Prompter* prompter = nullptr;           // required
    std::unique_ptr<platform::UdpEndpoint> endpoint;  // null: platform::MakeUdpEndpoint()
    std::unique_ptr<platform::Timer> sharedTimer;     // null: platform::MakeQtTimer()
    std::unique_ptr<platform::Timer> scanTimer;       // null: platform::MakeQtTimer()
    // The watch's queries and its round timer: its own, never the list's. Unset: the real ones.
    QueryServices watchQuery;
    std::unique_ptr<platform::Timer> watchTimer;
};

class MonitorSession final : private QueryOwner, private ScanSteps {
public:
    // Detects the game build; loads nothing yet (Start does).
    explicit MonitorSession(SessionServices services);
    ~MonitorSession();
    MonitorSession(const MonitorSession&) = delete;
    MonitorSession& operator=(const MonitorSession&) = delete;

    void SetObserver(SessionObserver* observer);  // null: nobody is told
    // Where each refresh's and scan's sample and each join go; null: nothing is kept.
    void SetHistory(HistoryKeeper* history) { m_history = history; }

    // The start-up sequence: the server list and its rows, the watch's friends and settings, the
    // nickname, the profile's skin and
    // team, the user file choice, the caption. A damaged number in the profile was reported
    // and ends the sequence there; the rest keeps what was loaded.
    void Start();
    // The player quits: the list is saved, the timer stopped and the picture restored.
    void Quit();
    // The program ends: the timer stops and the picture is restored, once.
    void End();

    // ---- what a view shows
    const QString& MonitorFolder() const { return m_folder; }
    // The game build detected at the start (where the game's own files are).
    const kestrava::GameBuild& GameBuild() const { return m_settings.GameBuild(); }
    // The view's own prompter, given with the services.
    platform::Prompter& Prompter() { return *m_prompter; }
    int RowCount() const { return int(m_rows.size()); }
    const ServerRow& Row(int index) const { return m_rows.at(index); }
    // The players of entry index (free slots included); null outside the table.
    const PlayerSlots* Players(int index) const;
    const QString& StatusText() const { return m_status; }
    const QString& Caption() const { return m_caption; }
    const ServerTable& Table() const { return m_table; }
    const PlayerIdentity& Identity() const { return m_identity; }
    // The scan's pace, which the scan window shows and stops (its view part, see ScanPacer).
    ScanPacer& Scan() { return *m_scan; }
    // The watch beside the list: friends, slot marks and their notices (see WatchSession). It
    // gets the stored list from the session at every change.
    WatchSession& Watch() { return *m_watch; }
    const WatchSession& Watch() const { return *m_watch; }

    // ---- the list
    // The servers Vantor.ini lists, as the add and remove dialogs show them; nullopt when the
    // file is missing.
    std::optional<QList<StoredServer>> StoredServers() const;
    // A server the player typed. A bad entry is told and its check returned; a good one is
    // stored at the end of Vantor.ini's list and gets its row (EntryCheck::Ok). A full list or a
    // file that could not be written is told, and nothing changes.
    EntryCheck AddServer(const QString& address, const QString& port);
    // The same for an address that may be a host name: the name is looked up away from the
    // event loop (at most kHostLookupTimeoutMs) and its dotted address stored; a name that does
    // not resolve is told with the reason, nothing is stored, and the check is Incorrect. `done`
    // runs once with the check: at once for an address that needs no look-up, else later. A
    // look-up still under way is dropped.
    void AddServerByName(const QString& address, const QString& port,
                         std::function<void(EntryCheck)> done);
    bool IsLookingUpHost() const { return m_hostLookup.PendingCount() > 0; }
    // Removes the stored server at index (from 0) from Vantor.ini; its row goes and the players
    // of the servers after it move up with them. False when the file could not be written (told;
    // nothing changed) or there is no such server.
    bool RemoveServer(int index);
    // Servers chosen in the Find Servers window: the new ones are stored as AddFoundServers
    // says and get their rows; a full list, a failed write and servers the list cannot hold
    // are told, and the status line says how many were in the list already.
    AddFoundResult AddFoundServers(const QList<ServerEntry>& chosen);
    // Swaps the server at index with the one above (-1) or below (+1), saves the list and
    // shows every row anew.
    void ShiftServer(int index, int direction);
    // Stores the list as the rows hold it (before a dialog shows what Vantor.ini lists).
    void SaveServerList();
    void SelectRow(int index);  // the player picked a row: its players show
    void ClearStatus();
    // A line from beside the main list (the watch) in the status line.
    void ShowStatus(const QString& text);

    // ---- identity
    // The nicknames Vantor.ini lists, the current one first; nullopt when the file is missing.
    std::optional<QList<QByteArray>> StoredNicknames() const;
    // Writes the nickname list to Vantor.ini in one replacement; a failure is told (false). The
    // nickname in use follows at LoadNickname, when the dialog closes.
    bool StoreNicknames(const QList<QByteArray>& names);
    void LoadNickname();  // and the caption
    void SetTeam(int row);
    void SetGamePassword(const QByteArray& text);
    void ApplyUserFileChoice(kestrava::UserFile choice);
    void StoreUserFileChoice();  // and the caption

    // ---- queries
    void Refresh(int index);
    void Ping(int index);
    // A scan of every listed server: false when there is nothing to scan. Between BeginScan and
    // EndScan the scan pacer drives the steps.
    bool BeginScan();
    void EndScan();
    // The information query of entry index; false when it could not start. The captured reply
    // is read until EndInformation.
    bool BeginInformation(int index);
    // The reply captured so far.
    QByteArray InformationReply() const;
    void EndInformation();

    // ---- joining
    // Confirms and starts the game on the server at index, as player or spectator. A mod
    // server's game gets the mod's picture for the join; it is restored once the countdown is
    // over.
    void Join(int index, bool spectate);
    // A slot freed on a server marked to join: joined as the Join button does, without asking,
    // unless a game our programs started is running.
    WatchSession::JoinOutcome JoinFreedSlot(const ServerEntry& server);

private:
    friend struct MonitorSessionProbe;  // the tests' way in (tests/support/session_probe.h)

    // QueryOwner: the cycle's notifications.
    void ShowEntryRow(int index) override;
    void ShowPlayers(int index) override;
    void ScanNext() override;
    void SetStatusText(const QString& text) override;
    void ShowConversionError(const QString& message) override;
    void QueryEnded(int index, QueryEnd end) override;

    int ScanStep(int position) override;
    void ScanEnded() override;

    // The one shared timer. It times out queries, and after a join it counts the picture
    // restore down instead, at one tick a second. A refresh started during the countdown sets
    // the timer to the query time-out: the ticks keep counting the countdown, now at that pace,
    // so the restore comes later. The player knows this stretch; it stays.
    void SharedTimerFired();
    // The sample of the refresh or scan query in flight (m_historyIndex) goes to the history.
    void TakeSample(bool isAnswered);
    void RestoreLogo();
    // The join of a server (index: its row, -1 when it is not listed); true when the game
    // started. confirms: the player is asked first.
    bool JoinServer(const ServerTexts& server, int index, bool spectate, bool confirms);

    void LoadServerList();
    // Shows every row from the table (after a scan, a shift); the query in flight is dropped.
    void RebuildRows();
    // A server stored at the end of Vantor.ini: its row is appended and the list reloaded.
    void AppendRow(const QByteArray& name, const QByteArray& address, const QByteArray& port);
    // The server at index left Vantor.ini: its row goes, the players of the servers after it
    // move up with them, and the list is reloaded.
    void DropRow(int index);
    // Tells why a list could not be written; true when it was.
    bool ListWritten(WriteListResult result, const QString& error);
    void FillRows();
    // The watch gets the stored list anew.
    void FeedWatch();
    void RebuildCaption();
    // The stored server at position may be queried; a port that is not a number was reported.
    bool MayQuery(int position);
    void RestoreCountdownTick();

    QString m_folder;
    platform::Prompter* m_prompter;
    std::unique_ptr<platform::UdpEndpoint> m_endpoint;
    std::unique_ptr<platform::Timer> m_sharedTimer;
    platform::SystemClock m_clock;
    MonitorSettings m_settings;
    ServerTable m_table;
    PlayerIdentity m_identity;
    QList<ServerRow> m_rows;
    QString m_status;
    QString m_caption;
    std::unique_ptr<QueryCycle> m_cycle;
    std::unique_ptr<ScanPacer> m_scan;
    std::unique_ptr<WatchSession> m_watch;
    SessionObserver* m_observer = nullptr;
    platform::HostLookup m_hostLookup;
    bool m_restorePending = false;
    int m_restoreCountdown = 0;
    bool m_ended = false;
    HistoryKeeper* m_history = nullptr;
    int m_historyIndex = -1;  // the refresh or scan query whose sample is not taken yet
};

}  // namespace monitor
