/*
 * Runs one TCP fetch per master at the same time and merges their server lists. Start creates a
 * Fetch for each address and connects it. Each Fetch forwards its connection's notifications to
 * ReadFetch or EndFetch. ReadFetch first gathers the greeting until a challenge appears, answers
 * it with the list request, then feeds the bytes to the fetch's MasterListReader. EndFetch records
 * the outcome and queues CheckAllDone. CheckAllDone waits until every fetch is done, then merges
 * the lists in master order and emits Finished. The shared deadline and Cancel end all fetches
 * through EndAll.
 */
#include "monitor/find/master_client.h"

#include <QEventLoop>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>

#include "platform/host_lookup.h"
#include "platform/port_number.h"
#include "platform/tcp_connection.h"

using namespace Qt::Literals::StringLiterals;

namespace monitor {

namespace {

constexpr qint64 kReadChunkBytes = 64 * 1024;

QString Seconds(int ms) {
    return QString::number(double(ms) / 1000.0, 'g', 3) + u" s"_s;
}

}  // namespace

QString MasterAddress::Text() const {
    return host + u':' + QString::number(port);
}

std::optional<MasterAddress> ParseMasterAddress(QStringView text) {
    const QStringView trimmed = text.trimmed();
    // The last colon splits host from port, so "masters.example:28900" gives that host and port
    // 28900; without a colon the default port stays.
    const qsizetype colon = trimmed.lastIndexOf(u':');
    MasterAddress address;
    address.host = (colon < 0 ? trimmed : trimmed.first(colon)).toString();
    if (!platform::IsServerHost(address.host)) {
        return std::nullopt;
    }
    if (colon >= 0) {
        const QStringView portText = trimmed.sliced(colon + 1);
        const std::optional<quint16> port = platform::ParsePort(portText);
        if (!port) {
            return std::nullopt;
        }
        address.port = *port;
    }
    return address;
}

QList<MasterAddress> ParseMasterList(QStringView text, QStringList* rejected) {
    static const QRegularExpression kSeparators(u"[,\\s]+"_s);
    QList<MasterAddress> masters;
    for (const QString& item : text.toString().split(kSeparators, Qt::SkipEmptyParts)) {
        const std::optional<MasterAddress> master = ParseMasterAddress(item);
        // Once kMaxMasters addresses are kept, every further item is rejected, even a valid one or
        // a repeat. Below the limit, a repeat is dropped silently and is not named as rejected.
        if (!master || masters.size() == kMaxMasters) {
            rejected->append(item);
        } else if (!masters.contains(*master)) {
            masters.append(*master);
        }
    }
    return masters;
}

QString MasterOutcome::Line() const {
    // For example, "host:28900: failed: cancelled (12 servers kept), 2 malformed entries skipped".
    QString line = master.Text() + u": "_s;
    if (isComplete) {
        line += u"%1 servers"_s.arg(serverCount);
    } else {
        line += u"failed: "_s + reason;
        if (serverCount > 0) {
            line += u" (%1 servers kept)"_s.arg(serverCount);
        }
    }
    if (malformedCount > 0) {
        line += u", %1 malformed entries skipped"_s.arg(malformedCount);
    }
    return line;
}

// The state of one master's fetch. isValidated turns true once the challenge has been answered,
// and isDone once EndFetch has recorded the outcome. greeting holds the bytes read before the
// challenge was complete, and reader holds the list bytes read after it.
struct MasterSearch::Fetch final : platform::TcpConnectionListener {
    Fetch(MasterSearch* owner, const MasterAddress& address) : search(owner), master(address) {
        outcome.master = address;
        connection.SetListener(this);
    }

    void ConnectionEstablished() override { connectTimer.stop(); }
    void ConnectionDataAvailable() override { search->ReadFetch(*this); }
    void ConnectionClosed() override {
        // The isDone check keeps the reason EndFetch already recorded. Otherwise the reason
        // depends on whether the request had been sent.
        if (!isDone) {
            search->EndFetch(*this, isValidated
                                        ? u"the connection closed before the end of the list"_s
                                        : u"the connection closed before a challenge came"_s);
        }
    }
    void ConnectionError(const QString& reason) override {
        search->EndFetch(*this, u"could not connect: "_s + reason);
    }

    MasterSearch* search;
    MasterAddress master;
    platform::TcpConnection connection;
    QTimer connectTimer;
    QByteArray greeting;
    bool isValidated = false;
    bool isDone = false;
    MasterListReader reader;
    MasterOutcome outcome;
};

MasterSearch::MasterSearch(MasterLimits limits, QObject* parent)
    : QObject(parent), m_limits(limits) {
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this,
            [this] { EndAll(u"no complete list within "_s + Seconds(m_limits.totalTimeMs)); });
}

MasterSearch::~MasterSearch() {
    for (const auto& fetch : m_fetches) {
        fetch->connection.Abort();
    }
}

void MasterSearch::Start(const QList<MasterAddress>& masters) {
    // Cancel aborts the old fetches' connections before their objects are destroyed by clear.
    Cancel();
    m_fetches.clear();
    m_result = {};
    m_isRunning = true;
    for (const MasterAddress& master : masters) {
        m_fetches.push_back(std::make_unique<Fetch>(this, master));
    }
    m_deadline.start(m_limits.totalTimeMs);
    for (const auto& fetch : m_fetches) {
        ConnectFetch(*fetch);
    }
    // An empty search, or one whose masters all failed at once, still ends later.
    QMetaObject::invokeMethod(this, &MasterSearch::CheckAllDone, Qt::QueuedConnection);
}

void MasterSearch::ConnectFetch(Fetch& fetch) {
    Fetch* const target = &fetch;
    fetch.connectTimer.setSingleShot(true);
    connect(&fetch.connectTimer, &QTimer::timeout, this, [this, target] {
        // ConnectionEstablished stops this timer. The IsConnected check also covers a timeout that
        // was already pending when the connection came up.
        if (!target->connection.IsConnected()) {
            EndFetch(*target, u"no connection within "_s + Seconds(m_limits.connectTimeoutMs));
        }
    });
    fetch.connectTimer.start(m_limits.connectTimeoutMs);
    fetch.connection.Connect(fetch.master.host, fetch.master.port);
}

void MasterSearch::ReadFetch(Fetch& fetch) {
    QByteArray area(kReadChunkBytes, Qt::Uninitialized);
    // Reads in 64 KiB chunks until nothing is waiting or the fetch has ended.
    while (!fetch.isDone) {
        const qint64 length = fetch.connection.Receive(area.data(), area.size());
        if (length <= 0) {
            return;
        }
        const QByteArray chunk = area.first(length);
        // The challenge may arrive split over several reads, so the greeting accumulates until
        // MasterChallenge finds a value or calls it broken.
        if (!fetch.isValidated) {
            fetch.greeting += chunk;
            bool isBroken = false;
            const std::optional<QByteArray> challenge = MasterChallenge(fetch.greeting, &isBroken);
            if (isBroken) {
                EndFetch(fetch, u"it sent no valid challenge"_s);
                return;
            }
            if (!challenge) {
                continue;
            }
            fetch.isValidated = true;
            // Any bytes left in the greeting after the challenge are dropped, not fed to the
            // reader.
            fetch.greeting.clear();
            fetch.connection.Send(MasterListRequest(MasterValidation(*challenge, kMasterGameKey)));
            continue;
        }
        switch (fetch.reader.Feed(chunk)) {
            case MasterListReader::State::Reading:
                break;
            case MasterListReader::State::Final:
                EndFetch(fetch, QString());
                return;
            case MasterListReader::State::TooLarge:
                EndFetch(fetch, u"it sent more than 1 MB; the rest was not read"_s);
                return;
            case MasterListReader::State::TooMany:
                EndFetch(fetch, u"it listed more than %1 entries; the rest was not read"_s.arg(
                                    kMaxListedServers));
                return;
            case MasterListReader::State::Refused:
                EndFetch(fetch, u"it refused the request: "_s +
                                    QString::fromLatin1(fetch.reader.ErrorText()));
                return;
        }
    }
}

void MasterSearch::EndFetch(Fetch& fetch, const QString& reason) {
    if (fetch.isDone) {
        return;
    }
    fetch.isDone = true;
    fetch.connectTimer.stop();
    fetch.connection.Abort();
    // An empty reason marks a complete list. The server and malformed counts are taken either way,
    // so a failed fetch still reports what it read.
    fetch.outcome.isComplete = reason.isEmpty();
    fetch.outcome.reason = reason;
    fetch.outcome.serverCount = int(fetch.reader.Servers().size());
    fetch.outcome.malformedCount = fetch.reader.MalformedCount();
    // Called from the socket's own notifications: the rest happens once they have returned.
    QMetaObject::invokeMethod(this, &MasterSearch::CheckAllDone, Qt::QueuedConnection);
}

void MasterSearch::EndAll(const QString& reason) {
    for (const auto& fetch : m_fetches) {
        EndFetch(*fetch, reason);
    }
}

void MasterSearch::Cancel() {
    if (!m_isRunning) {
        return;
    }
    // Cleared before EndAll, so the CheckAllDone calls that EndAll queues return without emitting
    // Finished.
    m_isRunning = false;
    m_deadline.stop();
    EndAll(u"cancelled"_s);
}

void MasterSearch::CheckAllDone() {
    if (!m_isRunning) {
        return;
    }
    for (const auto& fetch : m_fetches) {
        if (!fetch->isDone) {
            return;
        }
    }
    m_isRunning = false;
    m_deadline.stop();
    QSet<QByteArray> seen;
    for (const auto& fetch : m_fetches) {
        m_result.outcomes.append(fetch->outcome);
        for (const ListedServer& server : fetch->reader.Servers()) {
            // A server listed by several masters is kept once, at the place of the first master
            // that listed it.
            const QByteArray key = server.address + ':' + QByteArray::number(server.gamePort);
            if (!seen.contains(key)) {
                seen.insert(key);
                m_result.servers.append(server);
            }
        }
        fetch->reader = MasterListReader();  // the merged list holds them now
    }
    Q_EMIT Finished();
}

MasterSearchResult SearchMasters(const QList<MasterAddress>& masters, MasterLimits limits) {
    MasterSearch search(limits);
    QEventLoop loop;
    QObject::connect(&search, &MasterSearch::Finished, &loop, &QEventLoop::quit);
    search.Start(masters);
    // The search's own deadline ends it; this guard only keeps a fault from hanging the caller.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    // With the default limits this is 15000 + 5000 + 1000 = 21000 ms.
    guard.start(limits.totalTimeMs + limits.connectTimeoutMs + 1000);
    loop.exec();
    // Cancel is needed only when the guard ended the loop. It marks any busy master "cancelled"
    // and emits no Finished.
    search.Cancel();
    return search.Result();
}

}  // namespace monitor
