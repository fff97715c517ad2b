#pragma once
// One outgoing TCP connection (IPv4) on Qt's event loop, for clients that fetch from a server
// named by host name or dotted address.
//
// Contract:
//  - Connect starts a new connection, dropping an earlier one without notifications. A host
//    name is looked up away from the event loop. Nothing is told before Connect returns; then
//    comes either the connected notification or the error notification.
//  - Once connected, the data notification runs while received bytes wait; Receive reads at
//    most capacity of them and returns how many, 0 when none wait now, -1 when not connected.
//    When the peer has closed and every byte it sent has been read, the closed notification
//    runs once.
//  - Send queues the bytes and writes them as the socket takes them; false when not connected.
//  - The error notification carries the real reason (the name lookup's or the system's
//    text). After the closed or the error notification nothing more is told.
//  - Abort drops the connection at once without notifications; it may be called from inside
//    any notification. Destroying the connection aborts it.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <memory>

namespace platform {

class TcpConnectionListener {
public:
    virtual void ConnectionEstablished() = 0;
    virtual void ConnectionDataAvailable() = 0;
    virtual void ConnectionClosed() = 0;
    virtual void ConnectionError(const QString& reason) = 0;

protected:
    ~TcpConnectionListener() = default;
};

class TcpConnection {
public:
    TcpConnection();
    ~TcpConnection();
    TcpConnection(const TcpConnection&) = delete;
    TcpConnection& operator=(const TcpConnection&) = delete;

    void SetListener(TcpConnectionListener* listener);
    void Connect(const QString& host, quint16 port);
    bool IsConnected() const;
    bool Send(QByteArrayView bytes);
    qint64 Receive(char* area, qint64 capacity);
    void Abort();

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace platform
