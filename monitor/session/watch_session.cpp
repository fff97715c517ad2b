/*
 * Wraps a Watch with the monitor folder's stored watch settings, a relay that turns its notices
 * into ServerNotices for the view, and an optional master-server search that feeds the Watch a
 * wider server list. Load reads friends, interval, game-on threshold and master coverage, pushes
 * them into the Watch, then lets ConsiderMasters decide whether the master timer runs. Each setter
 * writes the folder first and only on success updates its field and the Watch, so a failed write
 * leaves both as they were. StoredListChanged rebuilds the key list that RowOf searches; Stop
 * detaches the relay and halts the timer and the search, and the destructor calls it.
 */
#include "monitor/session/watch_session.h"

#include <algorithm>

#include "monitor/find/master_client.h"
#include "monitor/find/master_setting.h"
#include "monitor/watch/friend_list.h"
#include "monitor/watch/watch.h"
#include "monitor/watch/watch_settings.h"

using namespace Qt::Literals::StringLiterals;

namespace monitor {

namespace {

// Gives "name (address:port)" with address and port trimmed of surrounding whitespace, the same
// form for every kind of notice.
QString NoticeBody(const WatchNotice& notice) {
    return u"%1 (%2:%3)"_s.arg(notice.serverName, QString::fromLatin1(notice.address.trimmed()),
                               QString::fromLatin1(notice.port.trimmed()));
}

}  // namespace

// The watch's observer: hands its notices on with the row of their server.
class WatchSession::Relay final : public WatchObserver {
public:
    explicit Relay(WatchSession& owner) : m_owner(owner) {}

    // Without a view nothing happens, not even the joiner call. For a notice that wants a join,
    // the joiner runs before the notice is shown, and its outcome replaces the watch's summary for
    // Joined and GameRunning.
    void Notice(const WatchNotice& notice) override {
        if (m_owner.m_view == nullptr) {
            return;
        }
        // Only address, port and game type are filled: enough for the key, the mark lookup and the
        // join.
        ServerEntry server;
        server.address = notice.address;
        server.port = notice.port;
        server.gameType = notice.gameType;
        ServerNotice shown;
        switch (notice.kind) {
            case WatchNotice::Kind::FriendPlaying:
                shown.kind = ServerNotice::Kind::FriendPlaying;
                break;
            case WatchNotice::Kind::SlotFree:
                shown.kind = ServerNotice::Kind::SlotFree;
                break;
            case WatchNotice::Kind::GameOn:
                shown.kind = ServerNotice::Kind::GameOn;
                break;
        }
        shown.summary = notice.Text();
        if (notice.wantsJoin && m_owner.m_joiner) {
            switch (m_owner.m_joiner(server)) {
                case JoinOutcome::Joined:
                    shown.summary = u"Joining %1: a player slot is free"_s.arg(notice.serverName);
                    break;
                case JoinOutcome::GameRunning:
                    shown.summary =
                        u"A player slot is free on %1 (a game is running: not joined)"_s.arg(
                            notice.serverName);
                    break;
                case JoinOutcome::Failed:
                    break;  // the join told why; the notice tells the slot
            }
        }
        shown.body = NoticeBody(notice);
        // The row comes from the keys of the last StoredListChanged; a server not in the stored
        // list gets -1. isMarked is read after the joiner ran.
        shown.serverKey = WatchServerKey(server);
        shown.row = m_owner.RowOf(shown.serverKey);
        shown.isMarked = m_owner.IsMarked(server);
        m_owner.m_view->ShowNotice(shown);
    }
    void MarksChanged() override {
        if (m_owner.m_view != nullptr) {
            m_owner.m_view->MarksChanged();
        }
    }

private:
    WatchSession& m_owner;
};

// Member initializers run before the body, so services.clock and services.makeTimer() are read
// before services is moved into the Watch. The relay exists before the Watch, so SetObserver gets
// a live pointer. The Finished connection uses the search object as context, so it lasts only as
// long as that object.
WatchSession::WatchSession(QString monitorFolder, QueryServices services,
                           std::unique_ptr<platform::Timer> roundTimer)
    : m_folder(std::move(monitorFolder)),
      m_relay(std::make_unique<Relay>(*this)),
      m_intervalSeconds(kWatchIntervalDefaultSeconds),
      m_clock(services.clock),
      m_masterTimer(services.makeTimer()),
      m_masters(std::make_unique<MasterSearch>()) {
    m_watch = std::make_unique<Watch>(std::move(services), std::move(roundTimer));
    m_watch->SetObserver(m_relay.get());
    m_masterTimer->SetInterval(kMasterAskIntervalMs);
    m_masterTimer->SetHandler([this] { ConsiderMasters(); });
    QObject::connect(m_masters.get(), &MasterSearch::Finished, m_masters.get(),
                     [this] { TakeMasterList(); });
}

WatchSession::~WatchSession() {
    Stop();
}

// Returns what LoadFriends reported through its out-text. ConsiderMasters comes last because it
// needs both game-on settings already loaded.
QString WatchSession::Load() {
    QString notTakenAsWritten;
    m_friends = LoadFriends(m_folder, &notTakenAsWritten);
    m_intervalSeconds = LoadWatchIntervalSeconds(m_folder);
    m_watch->SetIntervalSeconds(m_intervalSeconds);
    m_watch->SetFriends(m_friends);
    m_gameOnHumans = LoadGameOnHumans(m_folder);
    m_watch->SetGameOnHumans(m_gameOnHumans);
    m_gameOnCoversMasters = LoadGameOnCoversMasters(m_folder);
    ConsiderMasters();
    return notTakenAsWritten;
}

void WatchSession::Stop() {
    m_watch->SetObserver(nullptr);
    m_watch->SetAllowed(false);
    m_masterTimer->SetEnabled(false);
    m_masters->Cancel();
}

// Only the first rows entries, capped at kServerCapacity, are taken. Key i belongs to row i, which
// is what RowOf relies on; with duplicate keys the first row wins.
void WatchSession::StoredListChanged(const ServerTable& table, int rows) {
    QList<ServerTexts> stored;
    m_rowKeys.clear();
    for (int i = 0; i < rows && i < kServerCapacity; ++i) {
        const ServerTexts& server = table.entries[size_t(i)];
        m_rowKeys.append(WatchServerKey(server));
        stored.append(server);
    }
    m_watch->SetStoredServers(stored);
}

int WatchSession::FriendNameMaxChars() {
    return kFriendNameMaxChars;
}

int WatchSession::FriendCapacity() {
    return kFriendCapacity;
}

int WatchSession::IntervalMinSeconds() {
    return kWatchIntervalMinSeconds;
}

int WatchSession::IntervalMaxSeconds() {
    return kWatchIntervalMaxSeconds;
}

// Works on a copy: a refused add returns the FriendList message with kRefused and touches neither
// the file nor m_friends.
platform::Result WatchSession::AddFriend(const QString& name) {
    FriendList friends(m_friends);
    const FriendList::AddResult added = friends.Add(name);
    if (added != FriendList::AddResult::Added) {
        return platform::Result::Failure(FriendList::Message(added), kRefused);
    }
    return StoreFriends(friends.Names());
}

// Names not in the list are ignored; when nothing was removed, success is returned without
// writing.
platform::Result WatchSession::RemoveFriends(const QStringList& names) {
    FriendList friends(m_friends);
    for (const QString& name : names) {
        friends.Remove(name);
    }
    if (friends.Names() == m_friends) {
        return {};
    }
    return StoreFriends(friends.Names());
}

platform::Result WatchSession::StoreFriends(const QStringList& names) {
    if (platform::Result written = SaveFriends(m_folder, names); !written) {
        return written;
    }
    m_friends = names;
    m_watch->SetFriends(m_friends);
    return {};
}

// The raw value goes to the file, while the field and the Watch get the clamped value.
platform::Result WatchSession::SetIntervalSeconds(int seconds) {
    if (platform::Result written = SaveWatchIntervalSeconds(m_folder, seconds); !written) {
        return written;
    }
    m_intervalSeconds = ClampWatchIntervalSeconds(seconds);
    m_watch->SetIntervalSeconds(m_intervalSeconds);
    return {};
}

int WatchSession::GameOnMinHumans() {
    return kGameOnMinHumans;
}

int WatchSession::GameOnMaxHumans() {
    return kGameOnMaxHumans;
}

platform::Result WatchSession::SetGameOnHumans(int humans) {
    if (platform::Result written = SaveGameOnHumans(m_folder, humans); !written) {
        return written;
    }
    // Read back from the folder rather than taken from humans, so the field equals what the next
    // Load would give.
    m_gameOnHumans = LoadGameOnHumans(m_folder);
    m_watch->SetGameOnHumans(m_gameOnHumans);
    ConsiderMasters();
    return {};
}

platform::Result WatchSession::SetGameOnCoversMasters(bool coversMasters) {
    if (platform::Result written = SaveGameOnCoversMasters(m_folder, coversMasters); !written) {
        return written;
    }
    m_gameOnCoversMasters = coversMasters;
    ConsiderMasters();
    return {};
}

bool WatchSession::IsAskingMasters() const {
    return m_masters->IsRunning();
}

// Masters are wanted only when the game-on threshold is above zero and coverage is on. Turning off
// cancels the search and withdraws a given list once. Turning on gives the kept list once, then
// asks only when no search is running and at least kMasterAskIntervalMs have passed; with no
// earlier ask, it asks at once.
void WatchSession::ConsiderMasters() {
    const bool wantsMasters = m_gameOnHumans > 0 && m_gameOnCoversMasters;
    m_masterTimer->SetEnabled(wantsMasters);
    if (!wantsMasters) {
        m_masters->Cancel();
        if (m_isListGiven) {
            m_isListGiven = false;
            m_watch->SetListedServers({});
        }
        return;
    }
    // Given once: the watch has left out the servers that run another game since.
    if (!m_isListGiven) {
        m_isListGiven = true;
        m_watch->SetListedServers(m_listed);
    }
    const qint64 nowMs = m_clock->NowMs();
    if (m_masters->IsRunning() ||
        (m_mastersAskedMs && nowMs - *m_mastersAskedMs < kMasterAskIntervalMs)) {
        return;
    }
    m_mastersAskedMs = nowMs;
    m_masters->Start(LoadMasterSetting(m_folder).masters);
}

// A search is taken only when some master completed or reported servers. The game port becomes the
// entry's port. While the list is not given, m_listed is only kept for the next ConsiderMasters
// that gives it.
void WatchSession::TakeMasterList() {
    const MasterSearchResult& result = m_masters->Result();
    // A search where no master gave a list keeps the servers the last one gave.
    const bool isAnyListed = std::any_of(
        result.outcomes.begin(), result.outcomes.end(),
        [](const MasterOutcome& outcome) { return outcome.isComplete || outcome.serverCount > 0; });
    if (!isAnyListed) {
        return;
    }
    m_listed.clear();
    for (const ListedServer& listed : result.servers) {
        ServerEntry server;
        server.address = listed.address;
        server.port = QByteArray::number(listed.gamePort);
        m_listed.append(server);
    }
    if (m_isListGiven) {
        m_watch->SetListedServers(m_listed);
    }
}

// A plain mark is removed; no mark, or a join mark, becomes a plain mark, so the toggle turns a
// join mark into a plain one.
void WatchSession::ToggleSlotMark(const ServerEntry& server) {
    if (m_watch->IsMarked(server) && !m_watch->IsJoinMarked(server)) {
        m_watch->Unmark(server);
    } else {
        m_watch->MarkSlot(server, false);
    }
}

// A join mark is removed; no mark, or a plain mark, becomes a join mark.
void WatchSession::ToggleJoinMark(const ServerEntry& server) {
    if (m_watch->IsJoinMarked(server)) {
        m_watch->Unmark(server);
    } else {
        m_watch->MarkSlot(server, true);
    }
}

// The key is split at its last colon, so the address part may hold colons; a key without a colon
// is ignored.
void WatchSession::EndSlotMark(const QByteArray& serverKey) {
    const qsizetype colon = serverKey.lastIndexOf(':');
    if (colon < 0) {
        return;
    }
    ServerEntry server;
    server.address = serverKey.first(colon);
    server.port = serverKey.sliced(colon + 1);
    m_watch->Unmark(server);
}

bool WatchSession::IsJoinMarked(const ServerEntry& server) const {
    return m_watch->IsJoinMarked(server);
}

bool WatchSession::IsMarked(const ServerEntry& server) const {
    return m_watch->IsMarked(server);
}

void WatchSession::SetRoundListener(
    std::function<void(const std::vector<ServerResult>&)> listener) {
    m_watch->SetRoundListener(std::move(listener));
}

// -1 for a key not among the stored rows.
int WatchSession::RowOf(const QByteArray& serverKey) const {
    return int(m_rowKeys.indexOf(serverKey));
}

}  // namespace monitor
