#include "monitor/session/monitor_session.h"

#include <algorithm>
#include <utility>

#include "kestrava/game_build.h"
#include "kestrava/game_runs.h"
#include "kestrava/logo_swap.h"
#include "monitor/history/history_sample.h"
#include "monitor/join/join_command.h"
#include "monitor/join/nicknames.h"
#include "monitor/settings/server_address.h"
#include "monitor/watch/watch_rules.h"
#include "platform/conversions.h"
#include "platform/shell_start.h"

using namespace Qt::Literals::StringLiterals;

namespace monitor {

namespace {

const QString kMessageCaption = u"Vantor"_s;
const QString kIncorrectEntry = u"Incorrect Entry!"_s;

// The name and ping a typed server is stored and shown with until it answers.
constexpr QByteArrayView kUnknownName = "Unknown";

// Row texts until a server is first queried.
constexpr QByteArrayView kPlaceholderPlayers = " --/--";
constexpr QByteArrayView kPlaceholderMap = "----------";
constexpr QByteArrayView kPlaceholderGameType = "-----------";
constexpr QByteArrayView kPlaceholderPassword = "-----";
constexpr QByteArrayView kPlaceholderPing = "----";

constexpr int kRestoreTickMs = 1000;
// The countdown restores on the tick after this many: the twelfth at one tick a second.
constexpr int kRestoreAfterTicks = 10;

ServerRow PlaceholderRow(const QByteArray& name, const QByteArray& pingText,
                         const QByteArray& address, const QByteArray& port) {
    return {name,
            pingText,
            kPlaceholderPlayers.toByteArray(),
            kPlaceholderMap.toByteArray(),
            kPlaceholderGameType.toByteArray(),
            address,
            port,
            kPlaceholderPassword.toByteArray()};
}

}  // namespace

MonitorSession::MonitorSession(SessionServices services)
    : m_folder(std::move(services.monitorFolder)),
      m_prompter(services.prompter),
      m_endpoint(services.endpoint ? std::move(services.endpoint) : platform::MakeUdpEndpoint()),
      m_sharedTimer(services.sharedTimer ? std::move(services.sharedTimer)
                                         : platform::MakeQtTimer()),
      m_settings(m_folder, *m_prompter) {
    Q_ASSERT(m_prompter != nullptr);
    m_sharedTimer->SetEnabled(false);
    m_sharedTimer->SetInterval(kQueryTimeoutMs);
    m_sharedTimer->SetHandler([this] { SharedTimerFired(); });
    m_cycle = std::make_unique<QueryCycle>(m_table, *m_endpoint, *m_sharedTimer, m_clock,
                                           static_cast<QueryOwner&>(*this));
    m_scan =
        std::make_unique<ScanPacer>(static_cast<ScanSteps&>(*this), std::move(services.scanTimer));
    m_watch = std::make_unique<WatchSession>(
        m_folder,
        services.watchQuery.makeEndpoint ? std::move(services.watchQuery) : RealQueryServices(),
        services.watchTimer ? std::move(services.watchTimer) : platform::MakeQtTimer());
    m_watch->SetJoiner([this](const ServerEntry& server) { return JoinFreedSlot(server); });
}

MonitorSession::~MonitorSession() {
    End();
    m_observer = nullptr;
    m_watch.reset();
    m_scan.reset();
    m_cycle.reset();
}

void MonitorSession::SetObserver(SessionObserver* observer) {
    m_observer = observer;
}

// ---- start-up and end

void MonitorSession::Start() {
    m_restorePending = false;
    LoadServerList();
    const QString friendsNote = m_watch->Load();
    FillRows();
    if (!friendsNote.isEmpty()) {
        ShowStatus(friendsNote);
    }
    m_settings.LoadNickname(m_identity);
    if (!m_settings.LoadSkinOptions(m_identity)) {
        return;
    }
    int teamRow = -1;
    if (!m_settings.LoadTeam(&teamRow)) {
        return;
    }
    if (teamRow >= 0) {
        SetTeam(teamRow);
    }
    m_settings.LoadUserFileChoice(m_identity);
    ApplyUserFileChoice(m_identity.userFileChoice);
    RebuildCaption();
}

void MonitorSession::Quit() {
    SaveServerList();
    m_sharedTimer->SetEnabled(false);
    RestoreLogo();
}

void MonitorSession::End() {
    if (m_ended) {
        return;
    }
    m_ended = true;
    m_watch->Stop();
    m_sharedTimer->SetEnabled(false);
    RestoreLogo();
}

void MonitorSession::SharedTimerFired() {
    if (m_restorePending) {
        RestoreCountdownTick();
    } else {
        m_cycle->TimerFired();
    }
}

// ---- rows, players, caption, status

const PlayerSlots* MonitorSession::Players(int index) const {
    if (index < 0 || index >= kServerCapacity) {
        return nullptr;
    }
    return &m_table.entries[size_t(index)].slots;
}

void MonitorSession::FillRows() {
    int rows = 0;
    while (rows < kServerCapacity) {
        const ServerEntry& entry = m_table.entries[size_t(rows)];
        if (entry.address.isEmpty() || entry.address == " ") {
            break;
        }
        m_rows.append(
            PlaceholderRow(entry.name, kPlaceholderPing.toByteArray(), entry.address, entry.port));
        if (m_observer != nullptr) {
            m_observer->ListChanged(ListChange::Appended, rows);
        }
        ++rows;
    }
    // One reload for all the rows: the file did not change in between.
    if (rows > 0) {
        LoadServerList();
    }
    FeedWatch();
}

void MonitorSession::RebuildCaption() {
    QString caption = u"Vantor"_s;
    if (!m_identity.nickname.isEmpty()) {
        caption += u" - "_s + QString::fromLatin1(m_identity.nickname);
    }
    if (!m_identity.skinType.isEmpty()) {
        caption += u" - "_s + QString::fromLatin1(m_identity.skinType);
    }
    if (!m_identity.teamNumber.isEmpty()) {
        caption += u" - "_s + QString::fromLatin1(m_identity.teamName);
    }
    if (!m_identity.gamePassword.isEmpty()) {
        // Never the password itself: one star per character between two more.
        caption += u" - *"_s + QString(m_identity.gamePassword.size(), u'*') + u'*';
    }
    if (!m_identity.userFileName.isEmpty()) {
        caption += u" - "_s + QString::fromLatin1(m_identity.userFileName);
    }
    m_caption = caption;
    if (m_observer != nullptr) {
        m_observer->CaptionChanged(m_caption);
    }
}

void MonitorSession::ShowEntryRow(int index) {
    if (index < 0 || index >= RowCount() || index >= kServerCapacity) {
        return;
    }
    m_rows[index] = static_cast<const ServerTexts&>(m_table.entries[size_t(index)]);
    if (m_observer != nullptr) {
        m_observer->RowChanged(index);
    }
}

void MonitorSession::ShowPlayers(int index) {
    if (m_observer != nullptr) {
        m_observer->PlayersChanged(index >= 0 && index < kServerCapacity ? index : -1);
    }
}

void MonitorSession::SelectRow(int index) {
    ShowPlayers(index);
}

void MonitorSession::ClearStatus() {
    SetStatusText(QString());
}

void MonitorSession::ShowStatus(const QString& text) {
    SetStatusText(text);
}

void MonitorSession::SetStatusText(const QString& text) {
    m_status = text;
    if (m_observer != nullptr) {
        m_observer->StatusChanged(m_status);
    }
}

void MonitorSession::ShowConversionError(const QString& message) {
    m_prompter->Message(kMessageCaption, message, platform::PromptIcon::Error);
}

void MonitorSession::TakeSample(bool isAnswered) {
    const int index = std::exchange(m_historyIndex, -1);
    if (m_history == nullptr || index < 0 || index >= m_table.count) {
        return;
    }
    m_history->Record({ObservationOf(m_table.entries[size_t(index)], isAnswered, isAnswered)});
}

void MonitorSession::QueryEnded(int index, QueryEnd end) {
    // A scan's completed query was taken at ScanNext, before the next one started.
    if (index == m_historyIndex && (end == QueryEnd::Failed || !m_cycle->State().scanMode)) {
        TakeSample(end == QueryEnd::Completed);
    }
    if (m_observer != nullptr) {
        m_observer->QueryEnded(index, end);
    }
}

void MonitorSession::RebuildRows() {
    m_historyIndex = -1;
    m_cycle->Abandon();
    m_cycle->SetScanMode(false);
    m_rows.clear();
    for (int i = 0; i < m_table.count && i < kServerCapacity; ++i) {
        m_rows.append(static_cast<const ServerTexts&>(m_table.entries[size_t(i)]));
    }
    if (m_observer != nullptr) {
        m_observer->ListChanged(ListChange::Reset, -1);
    }
    FeedWatch();
}

void MonitorSession::FeedWatch() {
    m_watch->StoredListChanged(m_table, RowCount());
}

// ---- the list

void MonitorSession::LoadServerList() {
    m_settings.LoadServerList(m_table);
}

void MonitorSession::SaveServerList() {
    m_settings.SaveServerList(m_table, RowCount());
}

std::optional<QList<StoredServer>> MonitorSession::StoredServers() const {
    return ReadStoredServers(platform::IniFile(m_settings.SettingsPath()));
}

bool MonitorSession::ListWritten(WriteListResult result, const QString& error) {
    switch (result) {
        case WriteListResult::NoServers:
            m_prompter->Message(kMessageCaption, u"There are no Servers!"_s);
            return true;
        case WriteListResult::TooMany:
            m_prompter->Message(kMessageCaption, u"Sorry!\nMaximum Servers allowed is 20"_s);
            return false;
        case WriteListResult::Failed:
            m_prompter->Message(kMessageCaption, error, platform::PromptIcon::Error);
            return false;
        case WriteListResult::Written:
            break;
    }
    return true;
}

EntryCheck MonitorSession::AddServer(const QString& address, const QString& port) {
    const CheckedEntry entry = CheckServerEntry(address, port);
    if (entry.check == EntryCheck::NotAnInteger) {
        ShowConversionError(platform::NotAnIntegerMessage(port));
        return entry.check;
    }
    if (entry.check == EntryCheck::Incorrect) {
        m_prompter->Beep();
        m_prompter->Message(kMessageCaption, kIncorrectEntry);
        return entry.check;
    }
    QList<QByteArray> lines;
    for (const StoredServer& server : StoredServers().value_or(QList<StoredServer>())) {
        lines.append(server.Line());
    }
    lines.append(entry.address + ':' + entry.port + ' ' + kUnknownName);
    QString error;
    if (ListWritten(WriteStoredServers(m_settings.SettingsPath(), lines, false, &error), error)) {
        AppendRow(kUnknownName.toByteArray(), entry.address, entry.port);
    }
    return entry.check;
}

void MonitorSession::AddServerByName(const QString& address, const QString& port,
                                     std::function<void(EntryCheck)> done) {
    m_hostLookup.Cancel();
    const QString host = address.trimmed();
    // An address, or no host at all, is checked as typed (the resolver would take "10.0.0").
    if (platform::IsDottedAddress(host) || !platform::IsServerHost(host)) {
        done(AddServer(address, port));
        return;
    }
    m_hostLookup.LookUp(
        host, kHostLookupTimeoutMs,
        [this, host, port, done = std::move(done)](const QString& dotted, const QString& failure) {
            if (dotted.isEmpty()) {
                m_prompter->Beep();
                m_prompter->Message(kMessageCaption,
                                    u"The server name %1 was not found.\n%2"_s.arg(host, failure),
                                    platform::PromptIcon::Error);
                done(EntryCheck::Incorrect);
                return;
            }
            done(AddServer(dotted, port));
        });
}

bool MonitorSession::RemoveServer(int index) {
    QList<QByteArray> lines;
    for (const StoredServer& server : StoredServers().value_or(QList<StoredServer>())) {
        lines.append(server.Line());
    }
    if (index < 0 || index >= lines.size()) {
        return false;
    }
    lines.removeAt(index);
    QString error;
    if (!ListWritten(WriteStoredServers(m_settings.SettingsPath(), lines, true, &error), error)) {
        return false;
    }
    DropRow(index);
    return true;
}

AddFoundResult MonitorSession::AddFoundServers(const QList<ServerEntry>& chosen) {
    platform::IniFile file(m_settings.SettingsPath());
    AddFoundResult outcome = monitor::AddFoundServers(file, chosen);
    if (!ListWritten(outcome.result, outcome.error)) {
        return outcome;
    }
    for (const StoredServer& server : outcome.added) {
        AppendRow(server.name, server.address, server.port);
    }
    if (outcome.alreadyListed > 0) {
        // Otherwise a second Add of a listed server would look as if it did nothing.
        ShowStatus(outcome.alreadyListed == 1
                       ? u"Already in the server list: one of the servers chosen"_s
                       : u"Already in the server list: %1 of the servers chosen"_s.arg(
                             outcome.alreadyListed));
    }
    if (outcome.notStorable > 0) {
        m_prompter->Beep();
        m_prompter->Message(kMessageCaption, kIncorrectEntry);
    }
    return outcome;
}

void MonitorSession::AppendRow(const QByteArray& name, const QByteArray& address,
                               const QByteArray& port) {
    m_rows.append(PlaceholderRow(name, kPlaceholderPing.toByteArray(), address, port));
    if (m_observer != nullptr) {
        m_observer->ListChanged(ListChange::Appended, RowCount() - 1);
    }
    LoadServerList();
    FeedWatch();
}

void MonitorSession::DropRow(int index) {
    if (index < 0 || index >= RowCount()) {
        return;
    }
    m_rows.removeAt(index);
    if (m_observer != nullptr) {
        m_observer->ListChanged(ListChange::Removed, index);
    }
    // The players of the servers after it move up with them; the last block is freed.
    for (int i = index; i + 1 < kServerCapacity; ++i) {
        m_table.entries[size_t(i)].slots = std::move(m_table.entries[size_t(i + 1)].slots);
    }
    m_table.entries[kServerCapacity - 1].slots = PlayerSlots{};
    LoadServerList();
    FeedWatch();
}

void MonitorSession::ShiftServer(int index, int direction) {
    if (index < 0 || (direction != -1 && direction != 1)) {
        return;
    }
    const int partner = index + direction;
    if (partner < 0 || partner >= RowCount() || partner >= kServerCapacity) {
        return;
    }
    std::swap(m_table.entries[size_t(index)], m_table.entries[size_t(partner)]);
    SaveServerList();
    ShowPlayers(-1);
    RebuildRows();
}

// ---- identity

std::optional<QList<QByteArray>> MonitorSession::StoredNicknames() const {
    return ReadNicknames(platform::IniFile(m_settings.SettingsPath()));
}

bool MonitorSession::StoreNicknames(const QList<QByteArray>& names) {
    QString error;
    if (!WriteNicknames(m_settings.SettingsPath(), names, &error)) {
        m_prompter->Message(kMessageCaption, error, platform::PromptIcon::Error);
        return false;
    }
    return true;
}

void MonitorSession::LoadNickname() {
    m_settings.LoadNickname(m_identity);
    RebuildCaption();
}

void MonitorSession::SetTeam(int row) {
    SetTeamPair(m_identity, row);
    RebuildCaption();
    m_settings.StoreTeam(m_identity);
}

void MonitorSession::SetGamePassword(const QByteArray& text) {
    m_identity.passwordInUse = !text.isEmpty();
    m_identity.gamePassword = text;
    RebuildCaption();
}

void MonitorSession::ApplyUserFileChoice(kestrava::UserFile choice) {
    m_settings.ApplyUserFileChoice(m_identity, choice);
}

void MonitorSession::StoreUserFileChoice() {
    m_settings.StoreUserFileChoice(m_identity);
    RebuildCaption();
}

// ---- queries

bool MonitorSession::MayQuery(int position) {
    const ServerEntry& entry = m_table.entries[size_t(position)];
    switch (ServerIsValid(entry)) {
        case Validity::Invalid:
            return false;
        case Validity::PortNotNumber:
            ShowConversionError(StoredPortMessage(m_folder, position, entry.port));
            return false;
        case Validity::Valid:
            break;
    }
    return !entry.address.isEmpty() && !entry.port.isEmpty();
}

void MonitorSession::Refresh(int index) {
    if (index < 0 || index >= kServerCapacity || !MayQuery(index)) {
        return;
    }
    m_cycle->SetScanMode(false);
    ShowPlayers(-1);
    m_historyIndex = -1;
    if (m_cycle->StartFullRefresh(index)) {
        m_historyIndex = index;
        SetStatusText(u"Connecting to Server "_s +
                      QString::fromLatin1(m_table.entries[size_t(index)].address));
    }
}

void MonitorSession::Ping(int index) {
    if (index < 0 || index >= kServerCapacity) {
        return;
    }
    const ServerEntry& entry = m_table.entries[size_t(index)];
    if (entry.address.isEmpty() || entry.port.isEmpty()) {
        return;
    }
    m_cycle->SetScanMode(false);
    m_historyIndex = -1;
    m_cycle->StartPing(index);
}

bool MonitorSession::BeginScan() {
    if (m_table.count < 1 || RowCount() == 0) {
        return false;
    }
    m_cycle->SetScanMode(true);
    ShowPlayers(-1);
    m_scan->Prepare(m_table.count);
    return true;
}

void MonitorSession::EndScan() {
    m_scan->Stop();
    m_cycle->Abandon();
    m_cycle->SetScanMode(false);
}

int MonitorSession::ScanStep(int position) {
    // The step's time ran out: before the server answered, or while its properties were awaited
    // after a whole answer.
    TakeSample(m_cycle->State().isStepHeldForProperties);
    m_cycle->Abandon();
    if (position >= 0 && position < kServerCapacity && MayQuery(position) &&
        m_cycle->StartFullRefresh(position)) {
        m_historyIndex = position;
    }
    return position + 1;
}

void MonitorSession::ScanEnded() {
    // The last server's step is over: it gave no answer in it, or a whole one whose properties
    // were still awaited.
    TakeSample(m_cycle->State().isStepHeldForProperties);
    RebuildRows();
}

void MonitorSession::ScanNext() {
    TakeSample(true);
    m_scan->ScanNext();
}

bool MonitorSession::BeginInformation(int index) {
    if (index < 0 || index >= kServerCapacity || !MayQuery(index)) {
        return false;
    }
    m_historyIndex = -1;
    return m_cycle->StartInformation(index);
}

QByteArray MonitorSession::InformationReply() const {
    return m_cycle->CapturedReply();
}

void MonitorSession::EndInformation() {
    m_cycle->ClearInfoCapture();
}

// ---- joining

void MonitorSession::Join(int index, bool spectate) {
    if (index < 0 || index >= kServerCapacity) {
        return;
    }
    JoinServer(m_table.entries[size_t(index)], index, spectate, true);
}

WatchSession::JoinOutcome MonitorSession::JoinFreedSlot(const ServerEntry& server) {
    if (kestrava::IsAnyGameRunning()) {
        return WatchSession::JoinOutcome::GameRunning;
    }
    const int index = m_watch->RowOf(WatchServerKey(server));
    ServerTexts texts = server;
    if (index >= 0 && index < kServerCapacity && texts.gameType.isEmpty()) {
        texts.gameType = m_table.entries[size_t(index)].gameType;
    }
    return JoinServer(texts, index, false, false) ? WatchSession::JoinOutcome::Joined
                                                  : WatchSession::JoinOutcome::Failed;
}

bool MonitorSession::JoinServer(const ServerTexts& entry, int index, bool spectate, bool confirms) {
    if (!IsJoinTarget(entry.address, entry.port)) {
        // The row stays in the list as it is; only the start is refused.
        QByteArray line = index >= 0 ? StoredServerLine(m_folder, index) : QByteArray();
        if (line.isEmpty()) {
            line = entry.address + ':' + entry.port;  // the file went meanwhile
        }
        m_prompter->Message(kMessageCaption,
                            NotAJoinTargetMessage(kServerPlaces.Key(std::max(index, 0) + 1), line),
                            platform::PromptIcon::Error);
        return false;
    }
    // The mod's user file is settled now; a join that asked for it names the file it got, also
    // the standard one it fell back to. Not in the native build, though: it reads its own
    // User.ini from the preference folder, and the word would point it at System's stock one.
    bool namesUserFile = m_identity.userFileChoice == kestrava::UserFile::Mod;
    if (namesUserFile) {
        ApplyUserFileChoice(kestrava::UserFile::Mod);
        namesUserFile =
            m_identity.userFileChoice == kestrava::UserFile::Mod || !m_settings.GameBuild().native;
    }
    const JoinCommand command = ComposeJoin(entry.address + ':' + entry.port, entry.gameType,
                                            m_identity, spectate, namesUserFile);

    m_prompter->Beep();
    if (confirms && !m_prompter->Confirm(u" Joining Server as:"_s, command.confirmationText)) {
        return false;
    }
    if (command.modServer && kestrava::SwapLogo(m_folder)) {
        m_restoreCountdown = 0;
        m_restorePending = true;
        m_sharedTimer->SetInterval(kRestoreTickMs);
        m_sharedTimer->SetEnabled(true);
    }

    const kestrava::GameBuild& build = m_settings.GameBuild();
    const platform::Result result =
        kestrava::StartGame(build, kestrava::GameRole::Client, command.FullParameters());
    if (result.Code() == platform::kShellFileNotFound) {
        m_prompter->Message(u"File not found!"_s,
                            build.HasClient() ? build.client.ShownName() : build.ClientLookedFor(),
                            platform::PromptIcon::Error);
        return false;
    }
    if (!result) {
        // The player has to learn that no game is coming; the window stays where it is.
        m_prompter->Message(u"Could not start!"_s,
                            build.client.ShownName() + u'\n' + result.Message(),
                            platform::PromptIcon::Error);
        return false;
    }
    if (m_history != nullptr) {
        m_history->RecordJoin({entry.address, entry.port, entry.name});
    }
    if (m_observer != nullptr) {
        m_observer->GameStarted();
    }
    return true;
}

void MonitorSession::RestoreLogo() {
    kestrava::RestoreLogo(m_folder);
}

void MonitorSession::RestoreCountdownTick() {
    if (m_restoreCountdown > kRestoreAfterTicks) {
        m_restorePending = false;
        m_sharedTimer->SetEnabled(false);
        RestoreLogo();
    }
    ++m_restoreCountdown;
}

}  // namespace monitor
