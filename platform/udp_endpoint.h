#pragma once
// One UDP endpoint (IPv4) on Qt's event loop with the notifications the query cycle expects.
//
// Contract:
//  - Open binds a fresh socket to 0.0.0.0, port 0, aimed at address:port (not connected: every
//    datagram sent to the local port is reported, whatever its source). The ready notification
//    runs before Open returns, so it always comes before any datagram.
//  - Send sends one datagram to the aimed address and port; SendTo sends one to another
//    dotted address and port from the same socket (false for an address that is not dotted
//    IPv4 text). The replies to either are reported alike.
//  - Broadcast addresses are refused by the system (a send fails) unless the endpoint was
//    made with UdpBroadcast::Allowed: then every socket it opens may send to them.
//  - Receive reads the waiting datagram into area (at most capacity bytes; a longer one is cut)
//    and returns its length, source address and source port, or -1 when nothing could be read.
//    waitedMs (optional) tells how long the datagram had been waiting since it reached this
//    machine, in whole milliseconds, as the system stamped its arrival (0 when it did not): a
//    reply's time is its arrival, not the moment a busy event loop got round to it.
//    Opening an open endpoint first drops the old socket without a closed notification. An
//    address that is not dotted IPv4 text (or a socket that cannot bind) gives no ready
//    notification; the error notification follows from the event loop after Open returns.
//  - The data notification runs once per waiting datagram as long as the listener reads one
//    per notification; a listener that reads nothing is not called again for the same one.
//  - Close discards anything unread; when the endpoint was open the closed notification runs
//    before Close returns. Closing a closed endpoint does nothing. Close and Open may be called
//    from inside any notification.
//  - The error notification runs when the socket reports an error.

#include <QByteArrayView>
#include <QString>
#include <memory>

namespace platform {

inline constexpr qint64 kDatagramAreaBytes = 2000;

class UdpEndpointListener {
public:
    virtual void EndpointReady() = 0;
    virtual void EndpointDataAvailable() = 0;
    virtual void EndpointClosed() = 0;
    virtual void EndpointError(const QString& reason) = 0;

protected:
    ~UdpEndpointListener() = default;
};

class UdpEndpoint {
public:
    virtual ~UdpEndpoint() = default;
    virtual void SetListener(UdpEndpointListener* listener) = 0;
    virtual void Open(const QString& address, quint16 port) = 0;
    virtual bool IsOpen() const = 0;
    virtual bool Send(QByteArrayView datagram) = 0;
    virtual bool SendTo(const QString& address, quint16 port, QByteArrayView datagram) = 0;
    virtual qint64 Receive(char* area, qint64 capacity, QString* sourceAddress, quint16* sourcePort,
                           qint64* waitedMs = nullptr) = 0;
    virtual void Close() = 0;
};

enum class UdpBroadcast { Refused, Allowed };

// The real endpoint: a non-blocking socket watched by the event loop.
std::unique_ptr<UdpEndpoint> MakeUdpEndpoint(UdpBroadcast broadcast = UdpBroadcast::Refused);

}  // namespace platform
