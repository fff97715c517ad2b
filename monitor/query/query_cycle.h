#pragma once
// The query cycle: carries echo, status and players requests to one server at a time over the
// single UDP endpoint, measures the ping, stores replies into the server table and tells its
// owner (the main window, the scan) what to show. Driven by the endpoint's notifications and
// the main window's shared timer, both injected.

#include <QByteArray>
#include <QString>
#include <algorithm>

#include "monitor/query/protocol.h"
#include "monitor/query/records.h"
#include "monitor/query/reply_parts.h"
#include "platform/clock.h"
#include "platform/udp_endpoint.h"

namespace monitor {

// How long a scan step waits at least, after a whole players list, for the properties asked with
// it (see FinishPlayers).
inline constexpr int kScanPropertyWaitMs = 250;

inline constexpr int kQueryTimeoutMs = 5000;
inline constexpr int kScanQueryTimeoutMs = 2500;

enum class QueryEnd {
    Completed,  // ping stored, status stored (information query), or players ordered
    Failed,     // no reply in time, a socket error, or a port the network cannot carry
};

// What the cycle calls in its owner.
class QueryOwner {
public:
    virtual void ShowEntryRow(int index) = 0;
    virtual void ShowPlayers(int index) = 0;
    virtual void ScanNext() = 0;
    virtual void SetStatusText(const QString& text) = 0;
    // A game port that is not a number: the conversion message, nothing was sent.
    virtual void ShowConversionError(const QString& message) = 0;
    // The query of entry `index` ended, after the calls above. Owners that drive one query
    // after another (headless tools) use it; the windows follow the calls above alone. A full
    // refresh whose players reply, in datagrams without part numbers, never completes does not
    // end by itself.
    virtual void QueryEnded(int index, QueryEnd end) {
        Q_UNUSED(index);
        Q_UNUSED(end);
    }

protected:
    ~QueryOwner() = default;
};

struct QueryState {
    int currentIndex = 0;
    QByteArray address;
    QByteArray gamePort;
    quint16 queryPort = 0;  // replies count only from address:queryPort
    bool pingOnly = false;
    bool echoPending = false;
    bool statusWanted = false;
    bool playersWanted = false;
    // A full refresh asks the game properties just ahead of the players request; they are
    // taken while the endpoint stays open (a reply after the players list updates the row)
    // and never hold a refresh up: a server that does not answer them leaves them unknown. A
    // scan step waits for them after the players list, up to the step's time-out.
    bool propertiesPending = false;
    bool isStepHeldForProperties = false;  // a scan step's players came, its properties not yet
    bool scanMode = false;
    bool awaitingReply = false;
    bool infoCapture = false;
    qint64 sendTimeMs = 0;
    QByteArray replyArea;  // the datagram being read (at most 2000 bytes)
    // The status reply of an information query, whole as the status was read (at least 2000
    // bytes, zero-filled).
    QByteArray capturedReply;
    // The player list of the last full refresh arrived whole (not only read at the time-out).
    bool arePlayersWhole = false;
    QByteArrayView request;  // the request of the current step
    int retriesLeft = 0;     // how often it may still be sent again
};

class QueryCycle final : public platform::UdpEndpointListener {
public:
    // Every service must outlive the cycle; the cycle becomes the endpoint's listener.
    QueryCycle(ServerTable& table, platform::UdpEndpoint& endpoint, platform::Timer& timer,
               const platform::Clock& clock, QueryOwner& owner);
    ~QueryCycle();
    QueryCycle(const QueryCycle&) = delete;
    QueryCycle& operator=(const QueryCycle&) = delete;

    // The three starts: make entry `index` current, set the flags and send the first request.
    // They return false when the game port is not a number (the owner was told) or the index
    // lies outside the table. A full refresh also empties the entry's player slots.
    bool StartFullRefresh(int index);
    bool StartPing(int index);
    bool StartInformation(int index);  // also empties the captured reply

    bool SendQuery();

    // The main window's shared timer fired while no picture-restore countdown is pending.
    void TimerFired();

    // Closes the endpoint (its closed notification runs) and clears awaiting reply.
    void Abandon();

    void SetScanMode(bool on) { m_state.scanMode = on; }

    // Headless tools may wait a different time for a reply; 0 restores the fixed time-outs
    // (kQueryTimeoutMs, kScanQueryTimeoutMs in a scan).
    void SetTimeoutOverrideMs(int timeoutMs) { m_timeoutOverrideMs = timeoutMs; }
    void ClearInfoCapture() { m_state.infoCapture = false; }

    // Headless tools on lossy links may send the request of a step again, up to `retries`
    // times, spread evenly over the step's time-out: with a time-out T and N retries the
    // request leaves at 0, T/(N+1), 2T/(N+1), ... and the step fails at T as before. A ping is
    // timed from the most recent echo request. 0 (the default, and the windows' way): one
    // request per step.
    void SetRetries(int retries) { m_retries = std::max(0, retries); }

    // A status reply is read whole, in any arrival order: its numbered parts ("\queryid\N.k")
    // are gathered and each field is taken from the lowest part holding it. The status counts
    // as soon as the parts from 1 on hold every field it reads (a reply in order ends with its
    // first datagram, as before), or once every part up to the final one came; at the time-out
    // it is read from the parts that came. A datagram without a part number is the whole reply.
    //
    // A player list is gathered the same way: it is complete once every numbered part up to
    // the one with the final key arrived, in any order (a list in order completes with its
    // last datagram, as before). At the time-out it is shown as far as it came, and
    // arePlayersWhole stays false. A datagram without a part number ends the list when it holds
    // the final key; a list in such parts that never completes is not reported.

    const QueryState& State() const { return m_state; }
    const QByteArray& CapturedReply() const { return m_state.capturedReply; }

    // Endpoint notifications.
    void EndpointReady() override;
    void EndpointDataAvailable() override;
    void EndpointClosed() override;
    void EndpointError(const QString& reason) override;

private:
    void StoreStatus(const ServerStatus& status);
    // The status reply was read (whole or as far as it came).
    void FinishStatus(QByteArrayView reply);
    // A property datagram of the players step.
    void TakeProperties(QByteArrayView reply);
    void UpdateMatch();
    void SendRequest(QByteArrayView request);
    void ReportFailure();
    void MakeCurrent(int index);
    // The player list was read, whole or as far as it came at the time-out.
    void FinishPlayers(bool isWhole);
    // The scan step of the current entry is done: the scan moves on.
    void EndScanStep();

    ServerTable& m_table;
    platform::UdpEndpoint& m_endpoint;
    platform::Timer& m_timer;
    const platform::Clock& m_clock;
    QueryOwner& m_owner;
    QueryState m_state;
    int m_timeoutOverrideMs = 0;
    int m_retries = 0;
    ReplyParts m_statusParts;
    ReplyParts m_playerParts;
    ServerProperties m_properties;
};

}  // namespace monitor
