/*
 * Opens each dialog of the main window and surrounds it with the session calls it needs. Form
 * creates a dialog into its unique_ptr slot on first use and returns that same instance
 * afterwards, so dialogs keep their state between openings; only the password dialog is built anew
 * each time. Several openings save the server list first and beep, then read results back after
 * exec. Scan and information do not open when the session's Begin call refuses, and they call the
 * matching End only after a successful Begin.
 */
#include "monitor/forms/dialogs.h"

#include <QWidget>

#include "monitor/forms/about.h"
#include "monitor/forms/add.h"
#include "monitor/forms/find.h"
#include "monitor/forms/friends.h"
#include "monitor/forms/info.h"
#include "monitor/forms/nick.h"
#include "monitor/forms/pass.h"
#include "monitor/forms/rem.h"
#include "monitor/forms/right.h"
#include "monitor/forms/scan.h"
#include "monitor/forms/team.h"
#include "monitor/forms/user.h"
#include "monitor/history/history_keeper.h"
#include "monitor/query/player_counts.h"
#include "monitor/session/monitor_session.h"

namespace monitor {

namespace {

// True only when the player text parses and the maximum is positive. For example, 8 of 8 players
// is full and 7 of 8 is not, while a maximum of 0 never counts as full.
bool IsFull(const ServerEntry& entry) {
    int players = 0;
    int maxPlayers = 0;
    return ParsePlayerCounts(entry.players, &players, &maxPlayers) && maxPlayers > 0 &&
           players >= maxPlayers;
}

}  // namespace

MonitorDialogs::MonitorDialogs(MonitorSession& session, QWidget& parent)
    : m_session(session), m_parent(parent), m_findSource(SourceKind::Masters) {}

MonitorDialogs::~MonitorDialogs() = default;

template <typename Dialog, typename... Args>
Dialog& MonitorDialogs::Form(std::unique_ptr<Dialog>& slot, Args&&... args) {
    if (!slot) {
        slot = std::make_unique<Dialog>(std::forward<Args>(args)...);
    }
    return *slot;
}

TfrmScan* MonitorDialogs::frmScan() {
    return &Form(m_frmScan, m_session.Scan(), &m_parent);
}

TfrmInfo* MonitorDialogs::frmInfo() {
    return &Form(m_frmInfo, m_session, &m_parent);
}

TfrmRight* MonitorDialogs::frmRight() {
    // The options popup gets a callback into Information, so it can open the information window
    // for a row.
    return &Form(
        m_frmRight, m_session, [this](int row) { Information(row); }, &m_parent);
}

void MonitorDialogs::About() {
    m_session.Prompter().Beep();
    Form(m_frmAbout, &m_parent).exec();
}

void MonitorDialogs::AddServer() {
    // Saved first so StoredServers, which the add dialog lists, reflects the current server list.
    m_session.SaveServerList();
    m_session.Prompter().Beep();
    Form(
        m_frmAdd, m_session, [this] { OpenFind(); }, &m_parent)
        .exec();
}

void MonitorDialogs::RemoveServer() {
    m_session.SaveServerList();
    m_session.Prompter().Beep();
    Form(m_frmRem, m_session, &m_parent).exec();
}

void MonitorDialogs::Nicknames() {
    m_session.Prompter().Beep();
    Form(m_frmNick, m_session, &m_parent).exec();
    m_session.LoadNickname();
}

void MonitorDialogs::Team() {
    TfrmTeam& team = Form(m_frmTeam, m_session, &m_parent);
    // TeamRowOf gives a negative row for a team number it does not know, and the dialog's earlier
    // selection is then left as it was.
    const int row = TeamRowOf(m_session.Identity().teamNumber);
    if (row >= 0) {
        team.SetRowToSelect(row);
    }
    m_session.Prompter().Beep();
    team.exec();
}

void MonitorDialogs::Password() {
    m_session.Prompter().Beep();
    // Built on the stack at each opening with the current password, so it always starts from the
    // stored value.
    TfrmPass frmPass(m_session, &m_parent, m_session.Identity().gamePassword);
    frmPass.exec();
}

void MonitorDialogs::UserFile() {
    Form(m_frmUser, m_session, &m_parent).exec();
    m_session.StoreUserFileChoice();
}

void MonitorDialogs::FindServers() {
    m_session.SaveServerList();
    OpenFind();
}

void MonitorDialogs::OpenFind() {
    TfrmFind& find = Form(m_frmFind, m_session, &m_parent);
    // The source, history and watch callbacks are passed before every exec, because the dialog is
    // kept and SetHistory may have changed the history since the last opening.
    find.SetSource(m_findSource);
    find.SetHistory(m_history);
    find.SetWatchActions(
        [this] { Friends(); },
        [this](const ServerEntry& server) { m_session.Watch().ToggleSlotMark(server); },
        [this](const ServerEntry& server) { m_session.Watch().ToggleJoinMark(server); },
        [this](const ServerEntry& server) { return m_session.Watch().MarkOf(server); });
    find.exec();
    // Read back so the next opening starts on the source the player chose last.
    m_findSource = find.Source();
}

void MonitorDialogs::Friends() {
    TfrmFriends& friends = Form(m_frmFriends, m_session.Watch(), m_session.Prompter(), &m_parent);
    friends.SetHistory(m_history);
    friends.Reload();
    friends.exec();
}

void MonitorDialogs::ScanAll() {
    TfrmScan& scan = *frmScan();
    // The scan dialog is made even when BeginScan refuses, but EndScan runs only after a
    // successful begin.
    if (!m_session.BeginScan()) {
        return;
    }
    scan.ScanPrepared();
    scan.exec();
    m_session.EndScan();
}

void MonitorDialogs::Information(int row) {
    if (!m_session.BeginInformation(row)) {
        return;
    }
    const ServerEntry& entry = m_session.Table().entries[size_t(row)];
    ServerEntry server;
    // Only the ServerTexts part of the entry is copied, and the callbacks capture that copy by
    // value, not a reference into the table.
    static_cast<ServerTexts&>(server) = entry;
    frmInfo()->SetSlotMarks({[this, server] { m_session.Watch().ToggleSlotMark(server); },
                             [this, server] { m_session.Watch().ToggleJoinMark(server); },
                             [this, server] { return m_session.Watch().MarkOf(server); }},
                            IsFull(entry));
    // The table entry is read before exec. Only the copied server is used once the window is open.
    frmInfo()->InfoPrepare(entry.address, entry.ping, entry.match);
    frmInfo()->ShowHistory(m_history, entry.address, entry.port);
    frmInfo()->exec();
    m_session.EndInformation();
}

void MonitorDialogs::Options(int row) {
    // Rows outside the table are ignored. The row is set before each exec, since the popup is
    // reused.
    if (row < 0 || row >= m_session.RowCount()) {
        return;
    }
    frmRight()->SetServerIndex(row);
    frmRight()->exec();
}

}  // namespace monitor
