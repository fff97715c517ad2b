/*
 * Carries out the scripted endpoint: sends are recorded rather than transmitted, and delivered
 * datagrams wait in a queue that Receive empties front first. Open, Close and the Deliver calls
 * run the listener's notification straight away when a listener is set. Close empties that queue,
 * so datagrams never outlive the open that received them. The records can be cleared between
 * phases of a test.
 */
#include "fakes/scripted_endpoint.h"

#include <algorithm>
#include <cstring>

namespace testsupport {

void ScriptedEndpoint::Open(const QString& address, quint16 port) {
    // Reopening closes first, so a reopen counts one close and runs the closed notification before
    // the ready one.
    Close();
    m_isOpen = true;
    m_address = address;
    m_port = port;
    ++m_openCount;
    if (m_listener) {
        m_listener->EndpointReady();
    }
}

bool ScriptedEndpoint::Send(QByteArrayView datagram) {
    if (!m_isOpen) {
        return false;
    }
    // The scripted failure is used up by the first send through Send or SendTo, and the failed
    // datagram is not recorded.
    if (m_isNextSendFailing) {
        m_isNextSendFailing = false;
        return false;
    }
    m_sent.append({m_address, m_port, datagram.toByteArray()});
    return true;
}

bool ScriptedEndpoint::SendTo(const QString& address, quint16 port, QByteArrayView datagram) {
    if (!m_isOpen) {
        return false;
    }
    if (m_isNextSendFailing) {
        m_isNextSendFailing = false;
        return false;
    }
    m_sent.append({address, port, datagram.toByteArray()});
    return true;
}

qint64 ScriptedEndpoint::Receive(char* area, qint64 capacity, QString* sourceAddress,
                                 quint16* sourcePort, qint64* waitedMs) {
    if (!m_isOpen || m_pending.isEmpty()) {
        return -1;
    }
    // An unreadable entry is still removed, so the next Receive reads the datagram queued after
    // it.
    const Pending next = m_pending.takeFirst();
    if (!next.isReadable) {
        return -1;
    }
    // A short area truncates as a datagram socket does: capacity 4 with a 10-byte datagram copies
    // and returns 4, and the other 6 bytes are lost.
    const qint64 length = std::min<qint64>(capacity, next.datagram.size());
    if (length > 0) {
        std::memcpy(area, next.datagram.constData(), size_t(length));
    }
    if (sourceAddress) {
        *sourceAddress = next.source;
    }
    if (sourcePort) {
        *sourcePort = next.sourcePort;
    }
    if (waitedMs) {
        *waitedMs = next.waitedMs;
    }
    return length;
}

void ScriptedEndpoint::Close() {
    if (!m_isOpen) {
        return;
    }
    m_isOpen = false;
    m_pending.clear();
    ++m_closeCount;
    if (m_listener) {
        m_listener->EndpointClosed();
    }
}

void ScriptedEndpoint::Deliver(const QByteArray& datagram, const QString& sourceAddress,
                               quint16 sourcePort, qint64 waitedMs) {
    if (!m_isOpen) {
        return;
    }
    m_pending.append(
        {datagram, sourceAddress, sourcePort != 0 ? sourcePort : m_port, true, waitedMs});
    if (m_listener) {
        m_listener->EndpointDataAvailable();
    }
}

void ScriptedEndpoint::DeliverUnreadable() {
    if (!m_isOpen) {
        return;
    }
    m_pending.append({{}, {}, 0, false});
    if (m_listener) {
        m_listener->EndpointDataAvailable();
    }
}

void ScriptedEndpoint::FireError(const QString& reason) {
    if (m_listener) {
        m_listener->EndpointError(reason);
    }
}

// Only the records are reset; the open state, the queue and a pending send failure are kept.
void ScriptedEndpoint::ClearRecords() {
    m_sent.clear();
    m_openCount = 0;
    m_closeCount = 0;
}

}  // namespace testsupport
