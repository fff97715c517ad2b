#pragma once
// A UDP endpoint without a network: it records every open, send and close, and the test hands
// it datagrams (with their source address) and fires its notifications. Notifications run
// synchronously, as the real endpoint's ready and closed notifications do.

#include <QByteArray>
#include <QList>
#include <QString>

#include "platform/udp_endpoint.h"

namespace testsupport {

class ScriptedEndpoint final : public platform::UdpEndpoint {
public:
    struct Sent {
        QString address;
        quint16 port = 0;
        QByteArray datagram;
    };

    void SetListener(platform::UdpEndpointListener* listener) override { m_listener = listener; }
    void Open(const QString& address, quint16 port) override;
    bool IsOpen() const override { return m_isOpen; }
    bool Send(QByteArrayView datagram) override;
    bool SendTo(const QString& address, quint16 port, QByteArrayView datagram) override;
    qint64 Receive(char* area, qint64 capacity, QString* sourceAddress, quint16* sourcePort,
                   qint64* waitedMs = nullptr) override;
    void Close() override;

    // A datagram arrives: it is queued and the data notification runs. Ignored while closed,
    // as a closed socket receives nothing. Without a source port it comes from the port the
    // endpoint is aimed at. waitedMs: how long it says the datagram waited before the read.
    void Deliver(const QByteArray& datagram, const QString& sourceAddress, quint16 sourcePort = 0,
                 qint64 waitedMs = 0);
    // A data notification whose datagram cannot be read (Receive fails).
    void DeliverUnreadable();
    void FireError(const QString& reason = QStringLiteral("scripted error"));

    // Makes the next Send report failure.
    void FailNextSend() { m_isNextSendFailing = true; }

    const QList<Sent>& SentDatagrams() const { return m_sent; }
    int OpenCount() const { return m_openCount; }
    int CloseCount() const { return m_closeCount; }
    QString LastAddress() const { return m_address; }
    quint16 LastPort() const { return m_port; }
    int PendingCount() const { return int(m_pending.size()); }
    void ClearRecords();

private:
    struct Pending {
        QByteArray datagram;
        QString source;
        quint16 sourcePort = 0;
        bool isReadable = true;
        qint64 waitedMs = 0;
    };

    platform::UdpEndpointListener* m_listener = nullptr;
    bool m_isOpen = false;
    bool m_isNextSendFailing = false;
    QString m_address;
    quint16 m_port = 0;
    QList<Sent> m_sent;
    QList<Pending> m_pending;
    int m_openCount = 0;
    int m_closeCount = 0;
};

}  // namespace testsupport
