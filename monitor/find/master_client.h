#pragma once
// Asks the master servers for the game's server list: one TCP connection per master, all at
// once, each with a connect time-out and the reader's bounds, the whole search within a total
// time. The lists are merged in master order with every server kept once; a master that fails
// gets a line saying which and why, and the others still count.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTimer>
#include <memory>
#include <optional>
#include <vector>

#include "monitor/find/master_protocol.h"

namespace monitor {

struct MasterAddress {
    QString host;
    quint16 port = kDefaultMasterPort;
    QString Text() const;  // "host:port"
    friend bool operator==(const MasterAddress&, const MasterAddress&) = default;
};

// "host:port" or "host" (port 28900). A host is a name of letters, digits, '.' and '-' or a
// dotted address, at most 253 characters; a port is 1..65535.
std::optional<MasterAddress> ParseMasterAddress(QStringView text);
// Addresses separated by commas or blanks, at most kMaxMasters; items that do not parse are
// named in *rejected.
QList<MasterAddress> ParseMasterList(QStringView text, QStringList* rejected);
inline constexpr int kMaxMasters = 16;

struct MasterLimits {
    int connectTimeoutMs = 5000;
    int totalTimeMs = 15000;  // for the whole search; a master still busy then fails
};

struct MasterOutcome {
    MasterAddress master;
    bool isComplete = false;  // the list ended in "\final\"
    int serverCount = 0;      // servers taken from this master (also from an incomplete list)
    int malformedCount = 0;
    QString reason;  // why the list is not complete; empty when it is
    // "host:port: 12 servers" or "host:port: failed: reason", malformed entries mentioned.
    QString Line() const;
};

struct MasterSearchResult {
    QList<ListedServer> servers;  // merged, each address and port once, in master order
    QList<MasterOutcome> outcomes;
};

class MasterSearch final : public QObject {
    Q_OBJECT

public:
    explicit MasterSearch(MasterLimits limits = {}, QObject* parent = nullptr);
    ~MasterSearch() override;

    // Starts a new search (an earlier one is dropped). Finished comes later, never from here.
    void Start(const QList<MasterAddress>& masters);
    // Ends a running search now, each busy master failing with "cancelled"; no Finished.
    void Cancel();
    bool IsRunning() const { return m_isRunning; }
    const MasterSearchResult& Result() const { return m_result; }

Q_SIGNALS:
    void Finished();

private:
    struct Fetch;

    void ConnectFetch(Fetch& fetch);
    void ReadFetch(Fetch& fetch);
    void EndFetch(Fetch& fetch, const QString& reason);
    void EndAll(const QString& reason);
    void CheckAllDone();

    MasterLimits m_limits;
    std::vector<std::unique_ptr<Fetch>> m_fetches;
    QTimer m_deadline;
    bool m_isRunning = false;
    MasterSearchResult m_result;
};

// The same for command-line tools and tests: waits, within the limits, for the result.
MasterSearchResult SearchMasters(const QList<MasterAddress>& masters, MasterLimits limits = {});

}  // namespace monitor
