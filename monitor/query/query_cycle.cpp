#include "monitor/query/query_cycle.h"

#include <algorithm>

#include "monitor/query/no_answer_ping.h"
#include "monitor/query/protocol.h"
#include "monitor/query/server_text.h"
#include "platform/conversions.h"
#include "platform/port_number.h"

using namespace Qt::Literals::StringLiterals;

namespace monitor {

namespace {

constexpr int kStoredAddressCut = 16;
constexpr int kStoredPortCut = 5;

QByteArray CutTo(const QByteArray& text, int width) {
    return text.first(std::min<qsizetype>(text.size(), width));
}

}  // namespace

QueryCycle::QueryCycle(ServerTable& table, platform::UdpEndpoint& endpoint, platform::Timer& timer,
                       const platform::Clock& clock, QueryOwner& owner)
    : m_table(table), m_endpoint(endpoint), m_timer(timer), m_clock(clock), m_owner(owner) {
    m_state.capturedReply = QByteArray(platform::kDatagramAreaBytes, '\0');
    m_endpoint.SetListener(this);
}

QueryCycle::~QueryCycle() {
    // The endpoint may hold a datagram for us; nothing may call back once we are gone.
    m_endpoint.SetListener(nullptr);
    m_endpoint.Close();
}

void QueryCycle::MakeCurrent(int index) {
    m_state.currentIndex = index;
    const ServerEntry& entry = m_table.entries[size_t(index)];
    m_state.address = entry.address;
    m_state.gamePort = entry.port;
}

bool QueryCycle::StartFullRefresh(int index) {
    if (index < 0 || index >= kServerCapacity) {
        return false;
    }
    MakeCurrent(index);
    m_state.pingOnly = false;
    m_state.echoPending = true;
    m_state.statusWanted = true;
    m_state.playersWanted = true;
    m_state.infoCapture = false;
    m_state.awaitingReply = false;
    m_state.propertiesPending = false;
    m_state.isStepHeldForProperties = false;
    m_state.arePlayersWhole = false;
    // Players of an earlier refresh must not survive into this one, nor what they told.
    m_table.entries[size_t(index)].slots = PlayerSlots{};
    m_table.entries[size_t(index)].match = MatchState{};
    m_properties = ServerProperties{};
    return SendQuery();
}

bool QueryCycle::StartPing(int index) {
    if (index < 0 || index >= kServerCapacity) {
        return false;
    }
    MakeCurrent(index);
    m_state.scanMode = false;
    m_state.pingOnly = true;
    m_state.echoPending = false;
    m_state.statusWanted = false;
    m_state.playersWanted = false;
    m_state.propertiesPending = false;
    m_state.isStepHeldForProperties = false;
    m_state.infoCapture = false;
    m_state.awaitingReply = false;
    return SendQuery();
}

bool QueryCycle::StartInformation(int index) {
    if (index < 0 || index >= kServerCapacity) {
        return false;
    }
    MakeCurrent(index);
    m_state.scanMode = false;
    m_state.pingOnly = false;
    m_state.echoPending = false;
    m_state.statusWanted = true;
    m_state.playersWanted = false;
    m_state.propertiesPending = false;
    m_state.isStepHeldForProperties = false;
    m_state.infoCapture = true;
    m_state.awaitingReply = false;
    m_state.capturedReply.fill('\0', platform::kDatagramAreaBytes);
    return SendQuery();
}

bool QueryCycle::SendQuery() {
    m_endpoint.Close();
    m_state.awaitingReply = false;
    m_owner.SetStatusText(QString());

    const std::optional<int> gamePort = platform::StrToInt(QByteArrayView(m_state.gamePort));
    if (!gamePort) {
        m_owner.ShowConversionError(
            platform::NotAnIntegerMessage(QString::fromLatin1(m_state.gamePort)));
        return false;
    }
    // A port the network cannot carry would wrap around to some other port; report it as a
    // server that cannot be reached instead.
    const qint64 queryPort = qint64(*gamePort) + 1;
    if (!platform::IsPort(queryPort)) {
        ReportFailure();
        return true;
    }

    m_state.queryPort = quint16(queryPort);
    m_endpoint.Open(QString::fromLatin1(m_state.address), m_state.queryPort);
    if (m_state.echoPending || m_state.pingOnly) {
        m_table.entries[size_t(m_state.currentIndex)].ping = kNoAnswerPing.toByteArray();
        m_state.sendTimeMs = m_clock.NowMs();
        SendRequest(kEchoRequest);
    } else {
        m_owner.SetStatusText(u"Connecting to Server "_s + QString::fromLatin1(m_state.address));
        if (m_state.statusWanted) {
            m_statusParts.Clear();
            SendRequest(kStatusRequest);
        } else {
            m_playerParts.Clear();
            // The properties go just ahead of the players request: a server answers in the
            // order asked, so their reply is in before the players list completes, and a
            // refresh never waits for it (a scan step waits within its time-out).
            m_state.propertiesPending = true;
            m_endpoint.Send(kPropertiesRequest);
            SendRequest(kPlayersRequest);
        }
    }
    return true;
}

void QueryCycle::SendRequest(QByteArrayView request) {
    m_state.request = request;
    m_state.retriesLeft = m_retries;
    m_endpoint.Send(request);
}

void QueryCycle::EndpointReady() {
    m_state.awaitingReply = true;
    const int timeoutMs = m_timeoutOverrideMs > 0
                              ? m_timeoutOverrideMs
                              : (m_state.scanMode ? kScanQueryTimeoutMs : kQueryTimeoutMs);
    // With retries the countdown runs in equal parts; each but the last sends the request again.
    const int partMs = std::max(1, timeoutMs / (m_retries + 1));
    // Every request restarts the countdown, even when the timer already runs at this interval.
    m_timer.SetEnabled(false);
    m_timer.SetInterval(partMs);
    m_timer.SetEnabled(true);
}

void QueryCycle::EndpointDataAvailable() {
    const qint64 nowMs = m_clock.NowMs();
    // Only a datagram from the queried address and its query port counts. Anything else is
    // read and dropped, and the step keeps waiting with its time-out running, so another
    // process on the network can neither answer for the server nor cost it a time-out.
    m_state.replyArea.fill('\0', platform::kDatagramAreaBytes);
    QString source;
    quint16 sourcePort = 0;
    qint64 waitedMs = 0;
    const qint64 length = m_endpoint.Receive(m_state.replyArea.data(), platform::kDatagramAreaBytes,
                                             &source, &sourcePort, &waitedMs);
    if (length < 0 || sourcePort != m_state.queryPort ||
        source != QString::fromLatin1(m_state.address)) {
        return;
    }
    const QByteArrayView reply =
        QByteArrayView(m_state.replyArea).first(std::min(length, platform::kDatagramAreaBytes));

    if (m_state.echoPending || m_state.pingOnly) {
        if (!IsEchoReply(reply)) {
            return;
        }
        m_state.awaitingReply = false;
        m_state.echoPending = false;
        // Timed to the reply's arrival: a busy event loop that reads it late adds nothing.
        const qint64 elapsedMs = std::max<qint64>(nowMs - waitedMs - m_state.sendTimeMs, 0);
        m_endpoint.Close();
        ServerEntry& entry = m_table.entries[size_t(m_state.currentIndex)];
        entry.ping = CutTo(QByteArray::number(elapsedMs), kEntryPingWidth);
        if (m_state.pingOnly) {
            m_state.pingOnly = false;
            m_state.statusWanted = false;
            m_state.playersWanted = false;
            m_owner.ShowEntryRow(m_state.currentIndex);
            m_owner.QueryEnded(m_state.currentIndex, QueryEnd::Completed);
        } else if (m_state.statusWanted) {
            SendQuery();
        }
        return;
    }

    if (m_state.propertiesPending && IsPropertyReply(reply)) {
        TakeProperties(reply);
        return;
    }
    m_state.awaitingReply = false;
    m_owner.SetStatusText(u"Connected to "_s + QString::fromLatin1(m_state.address));

    if (m_state.statusWanted) {
        if (m_statusParts.Add(reply) == 0) {
            FinishStatus(reply);  // an unnumbered reply is read as it came
            return;
        }
        if (m_statusParts.IsWhole()) {
            FinishStatus(m_statusParts.Joined());
            return;
        }
        const QByteArray leading = m_statusParts.LeadingRun();
        if (HoldsEveryStatusKey(leading)) {
            FinishStatus(leading);
            return;
        }
        m_state.awaitingReply = true;  // the rest of the reply is on its way
        return;
    }

    if (m_state.playersWanted) {
        ParsePlayers(reply, m_table.entries[size_t(m_state.currentIndex)].slots);
        const int part = m_playerParts.Add(reply);
        if (part == 0 ? ReplyIsFinal(reply) : m_playerParts.IsWhole()) {
            FinishPlayers(true);
        } else if (part != 0) {
            m_state.awaitingReply = true;  // the rest of the list is on its way
        }
    }
}

void QueryCycle::FinishPlayers(bool isWhole) {
    m_state.awaitingReply = false;
    m_state.playersWanted = false;
    m_state.arePlayersWhole = isWhole;
    m_playerParts.Clear();
    OrderPlayers(m_table.entries[size_t(m_state.currentIndex)].slots);
    UpdateMatch();
    if (!m_state.scanMode) {
        m_owner.ShowPlayers(m_state.currentIndex);
        m_owner.QueryEnded(m_state.currentIndex, QueryEnd::Completed);
        return;
    }
    if (isWhole && m_state.propertiesPending) {
        // A scan moves on to the next server and drops this one's endpoint. The properties were
        // asked just before the players, so a server that answers them does so about a round
        // trip after the list: the step waits that long (twice its ping, at least
        // kScanPropertyWaitMs, never past its time-out), not the whole time-out, so a scan over
        // old servers, which never answer them, keeps its pace.
        m_state.isStepHeldForProperties = true;
        bool isNumber = false;
        const int pingMs = m_table.entries[size_t(m_state.currentIndex)].ping.toInt(&isNumber);
        const int waitMs =
            std::min(std::max(isNumber ? 2 * pingMs : 0, kScanPropertyWaitMs), m_timer.Interval());
        m_timer.SetEnabled(false);
        m_timer.SetInterval(std::max(1, waitMs));
        m_timer.SetEnabled(true);
        return;
    }
    EndScanStep();
}

void QueryCycle::EndScanStep() {
    m_state.isStepHeldForProperties = false;
    m_owner.ScanNext();
    m_owner.QueryEnded(m_state.currentIndex, QueryEnd::Completed);
}

void QueryCycle::FinishStatus(QByteArrayView reply) {
    m_state.awaitingReply = false;
    if (m_state.infoCapture) {
        m_state.capturedReply = reply.toByteArray();
        if (m_state.capturedReply.size() < platform::kDatagramAreaBytes) {
            m_state.capturedReply.append(
                platform::kDatagramAreaBytes - m_state.capturedReply.size(), '\0');
        }
    }
    m_statusParts.Clear();
    m_state.statusWanted = false;
    StoreStatus(ParseStatus(reply));
    if (!m_state.scanMode && !m_state.infoCapture) {
        m_owner.ShowEntryRow(m_state.currentIndex);
    }
    m_state.infoCapture = false;
    if (m_state.playersWanted) {
        m_endpoint.Close();
        SendQuery();
        return;
    }
    m_owner.QueryEnded(m_state.currentIndex, QueryEnd::Completed);
}

void QueryCycle::TakeProperties(QByteArrayView reply) {
    ParseProperties(reply, m_properties);
    if (!ReplyIsFinal(reply)) {
        return;
    }
    m_state.propertiesPending = false;
    UpdateMatch();
    if (m_state.isStepHeldForProperties) {
        EndScanStep();
        return;
    }
    if (!m_state.playersWanted && !m_state.scanMode) {
        // A late reply, after the players: the row tells the new counts.
        m_owner.ShowEntryRow(m_state.currentIndex);
    }
}

void QueryCycle::UpdateMatch() {
    ServerEntry& entry = m_table.entries[size_t(m_state.currentIndex)];
    entry.match = MatchOf(entry.slots, m_state.arePlayersWhole, entry.players, m_properties);
}

void QueryCycle::EndpointClosed() {
    if (m_endpoint.IsOpen()) {
        m_endpoint.Close();
    }
    m_state.awaitingReply = false;
    m_owner.SetStatusText(QString());
}

void QueryCycle::EndpointError(const QString& reason) {
    Q_UNUSED(reason);  // the status line names the server, not the socket layer's words
    ReportFailure();
}

void QueryCycle::ReportFailure() {
    m_endpoint.Close();
    m_owner.SetStatusText(u"Could not connect to "_s + QString::fromLatin1(m_state.address));
    m_state.awaitingReply = false;
    m_owner.QueryEnded(m_state.currentIndex, QueryEnd::Failed);
}

void QueryCycle::TimerFired() {
    if (m_state.isStepHeldForProperties) {
        // The step's time is up: the scan moves on without the properties.
        m_state.propertiesPending = false;
        EndScanStep();
        return;
    }
    if (m_state.awaitingReply && m_state.statusWanted && !m_statusParts.IsEmpty() &&
        (m_state.retriesLeft == 0 || !m_endpoint.IsOpen())) {
        // Part of the status reply came: it is read as far as it came.
        if (!m_state.scanMode) {
            m_timer.SetEnabled(false);
        }
        FinishStatus(m_statusParts.Joined());
        return;
    }
    if (m_state.awaitingReply && m_state.playersWanted && !m_playerParts.IsEmpty() &&
        (m_state.retriesLeft == 0 || !m_endpoint.IsOpen())) {
        // Part of the player list came: it is shown as far as it came.
        if (!m_state.scanMode) {
            m_timer.SetEnabled(false);
        }
        FinishPlayers(false);
        return;
    }
    if (m_state.awaitingReply && m_state.retriesLeft > 0 && m_endpoint.IsOpen()) {
        --m_state.retriesLeft;
        if (m_state.echoPending || m_state.pingOnly) {
            m_state.sendTimeMs = m_clock.NowMs();
        }
        if (m_state.propertiesPending && m_state.playersWanted) {
            m_endpoint.Send(kPropertiesRequest);
        }
        m_endpoint.Send(m_state.request);
        m_timer.SetEnabled(false);
        m_timer.SetEnabled(true);
        return;
    }
    if (m_state.scanMode) {
        if (m_state.awaitingReply) {
            m_state.awaitingReply = false;
            ReportFailure();
            m_owner.ScanNext();
        }
        return;
    }
    m_timer.SetEnabled(false);
    if (m_state.awaitingReply) {
        m_state.awaitingReply = false;
        ReportFailure();
    }
}

void QueryCycle::Abandon() {
    m_endpoint.Close();
    m_state.awaitingReply = false;
}

void QueryCycle::StoreStatus(const ServerStatus& status) {
    ServerEntry& entry = m_table.entries[size_t(m_state.currentIndex)];
    entry.name = CutAtControl(status.name);
    entry.players = CutAtControl(status.players);
    entry.map = CutAtControl(status.map);
    entry.gameType = CutAtControl(status.gameType);
    entry.address = CutAtNonPrintable(CutTo(m_state.address, kStoredAddressCut));
    entry.port = CutAtNonPrintable(CutTo(m_state.gamePort, kStoredPortCut));
    entry.password = CutAtControl(status.password);
}

}  // namespace monitor
