// The UDP endpoint on 127.0.0.1 against a plain QUdpSocket peer: notification order, bounded
// reads, and closing from inside a notification.

#include <QUdpSocket>
#include <QtTest>
#include <functional>

#include "platform/udp_endpoint.h"

using platform::UdpEndpoint;

namespace {

// Records notifications and, at the same index in parallel lists, each datagram with its source
// address and port. By default it reads exactly one datagram per data notification.
class RecordingListener final : public platform::UdpEndpointListener {
public:
    explicit RecordingListener(UdpEndpoint* endpoint) : m_endpoint(endpoint) {}

    QStringList events;
    QList<QByteArray> datagrams;
    QStringList sources;
    QList<quint16> sourcePorts;
    std::function<void()> onData;  // replaces the default "read one datagram"

    void EndpointReady() override { events << "ready"; }
    void EndpointDataAvailable() override {
        // Unlike the TCP listener, every data notification is recorded separately, so tests can
        // count notifications against datagrams.
        events << "data";
        if (onData) {
            onData();
            return;
        }
        ReadOne();
    }
    void EndpointClosed() override {
        events << "closed";
        m_endpoint->Close();  // the query cycle closes again from here; must do nothing
    }
    void EndpointError(const QString& reason) override { events << "error:" + reason; }

    // Receives into a buffer of kDatagramAreaBytes. A negative length means nothing was waiting,
    // and then nothing is appended. The length is returned so a test can check for -1.
    qint64 ReadOne() {
        char area[platform::kDatagramAreaBytes];
        QString source;
        quint16 port = 0;
        // A longer datagram is cut to the area's size, and the rest of it is not delivered (see
        // the 3000-byte reply below).
        const qint64 length = m_endpoint->Receive(area, sizeof area, &source, &port);
        if (length >= 0) {
            datagrams << QByteArray(area, length);
            sources << source;
            sourcePorts << port;
        }
        return length;
    }

private:
    UdpEndpoint* m_endpoint;
};

}  // namespace

class TestUdpEndpoint : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The peer is bound to a loopback port chosen by the system, and the endpoint is made by the
    // factory with its default settings.
    void init() {
        m_peer = std::make_unique<QUdpSocket>();
        QVERIFY(m_peer->bind(QHostAddress::LocalHost, 0));
        m_endpoint = platform::MakeUdpEndpoint();
        m_listener = std::make_unique<RecordingListener>(m_endpoint.get());
        m_endpoint->SetListener(m_listener.get());
    }
    // The endpoint is destroyed before the listener it points to, so nothing can notify a
    // destroyed listener.
    void cleanup() {
        m_endpoint.reset();
        m_listener.reset();
        m_peer.reset();
    }

    void readyBeforeOpenReturnsThenRequestAndCutReply() {
        m_endpoint->Open("127.0.0.1", m_peer->localPort());
        // Unlike the TCP connection's "connected", ready is told from inside Open, before it
        // returns.
        QCOMPARE(m_listener->events, QStringList{"ready"});
        QVERIFY(m_endpoint->IsOpen());
        QVERIFY(m_endpoint->Send("\\status\\"));

        // ReceiveAtPeer returns 0 on a timeout or a wrong payload. A nonzero value both confirms
        // the request and gives the endpoint's local port to reply to.
        const quint16 endpointPort = ReceiveAtPeer("\\status\\");
        QVERIFY(endpointPort != 0);
        // A 3000-byte reply. Only its first kDatagramAreaBytes bytes may reach the listener.
        QByteArray reply(3000, 'x');
        for (int i = 0; i < reply.size(); ++i) {
            reply[i] = char('a' + i % 26);
        }
        m_peer->writeDatagram(reply, QHostAddress::LocalHost, endpointPort);
        QTRY_COMPARE_WITH_TIMEOUT(m_listener->datagrams.size(), 1, 5000);
        QCOMPARE(m_listener->datagrams[0], reply.left(platform::kDatagramAreaBytes));
        QCOMPARE(m_listener->sources[0], QString("127.0.0.1"));
        QCOMPARE(m_listener->sourcePorts[0], m_peer->localPort());
        QCOMPARE(m_listener->events, (QStringList{"ready", "data"}));
    }

    void everyDatagramIsToldOnceReadOnePerNotification() {
        m_endpoint->Open("127.0.0.1", m_peer->localPort());
        QVERIFY(m_endpoint->Send("\\players\\"));
        const quint16 endpointPort = ReceiveAtPeer("\\players\\");
        const QList<QByteArray> replies{"\\player_0\\A", "\\player_1\\B", "\\final\\"};
        for (const QByteArray& reply : replies) {
            m_peer->writeDatagram(reply, QHostAddress::LocalHost, endpointPort);
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_listener->datagrams.size(), 3, 5000);
        QCOMPARE(m_listener->datagrams, replies);
        // Delivers anything still queued, so one notification too many would show in the count.
        QCoreApplication::processEvents();
        QCOMPARE(m_listener->events.count("data"), 3);  // no notification without a datagram
        // All three datagrams have been read, so Receive reports -1.
        QCOMPARE(m_listener->ReadOne(), -1);
    }

    // The arrival stamp: a datagram left unread reports at least the time it waited (the
    // reading side's delay is not counted as the peer's).
    void readTellsHowLongTheDatagramWaited() {
        m_listener->onData = [] {};  // read nothing when told
        m_endpoint->Open("127.0.0.1", m_peer->localPort());
        QVERIFY(m_endpoint->Send("\\echo\\"));
        const quint16 endpointPort = ReceiveAtPeer("\\echo\\");
        m_peer->writeDatagram("\\echo\\", QHostAddress::LocalHost, endpointPort);
        QTRY_VERIFY_WITH_TIMEOUT(m_listener->events.contains("data"), 5000);
        // The kernel stamps arrivals on the system clock, which a busy virtual machine may set
        // while the test sleeps; the wait is then not measurable, by contract.
        const qint64 systemBefore = QDateTime::currentMSecsSinceEpoch();
        QElapsedTimer steady;
        steady.start();
        QTest::qSleep(60);
        char area[platform::kDatagramAreaBytes];
        qint64 waitedMs = -1;
        QCOMPARE(m_endpoint->Receive(area, sizeof area, nullptr, nullptr, &waitedMs), qint64(6));
        // The wall-clock time passed minus the steady time passed. With both at 60 ms the drift is
        // 0; if the system clock was set back 100 ms during the sleep, the drift is -100.
        const qint64 clockDriftMs =
            (QDateTime::currentMSecsSinceEpoch() - systemBefore) - steady.elapsed();
        // The test is skipped only when the wait looks short and the clock moved by more than 5
        // ms. A short wait with a steady clock still fails.
        if (waitedMs < 55 && qAbs(clockDriftMs) > 5) {
            QSKIP(qPrintable(QStringLiteral("the system clock was set by %1 ms during the test")
                                 .arg(clockDriftMs)));
        }
        // 55 ms allows up to 5 ms less than the 60 ms slept.
        QVERIFY2(waitedMs >= 55, qPrintable(QString::number(waitedMs)));
    }

    void closeFromInsideTheDataNotification() {
        m_endpoint->Open("127.0.0.1", m_peer->localPort());
        QVERIFY(m_endpoint->Send("\\echo\\Vermix"));
        const quint16 endpointPort = ReceiveAtPeer("\\echo\\Vermix");
        m_listener->onData = [this] { m_endpoint->Close(); };  // never reads the datagram
        m_peer->writeDatagram("\\echo\\Vermix", QHostAddress::LocalHost, endpointPort);
        // A second datagram is already on its way when Close runs, and it must not produce another
        // data notification.
        m_peer->writeDatagram("late", QHostAddress::LocalHost, endpointPort);
        QTRY_VERIFY_WITH_TIMEOUT(m_listener->events.contains("closed"), 5000);
        // Runs deletions queued with deleteLater before the wait, so objects scheduled for
        // deletion are gone when stray notifications are looked for.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::qWait(50);  // give a stray notification the chance to show
        QCOMPARE(m_listener->events, (QStringList{"ready", "data", "closed"}));
        QVERIFY(!m_endpoint->IsOpen());
        // Send fails on a closed endpoint.
        QVERIFY(!m_endpoint->Send("x"));
    }

    // Close on an endpoint never opened tells nothing. A second Close after the first tells
    // nothing either, so closed comes once per open.
    void closedIsToldOnlyForAnOpenEndpoint() {
        m_endpoint->Close();
        QCOMPARE(m_listener->events, QStringList{});
        m_endpoint->Open("127.0.0.1", m_peer->localPort());
        m_endpoint->Close();
        m_endpoint->Close();
        QCOMPARE(m_listener->events, (QStringList{"ready", "closed"}));
    }

    // Opening an open endpoint replaces its socket. The local port changes, nothing goes to the
    // old port, and the events show ready twice with no closed in between.
    void reopeningDropsTheOldSocketAndItsDatagrams() {
        m_endpoint->Open("127.0.0.1", m_peer->localPort());
        QVERIFY(m_endpoint->Send("first"));
        const quint16 oldPort = ReceiveAtPeer("first");
        m_endpoint->Open("127.0.0.1", m_peer->localPort());
        QVERIFY(m_endpoint->Send("second"));
        const quint16 newPort = ReceiveAtPeer("second");
        QVERIFY(newPort != oldPort);
        m_peer->writeDatagram("to old", QHostAddress::LocalHost, oldPort);
        m_peer->writeDatagram("to new", QHostAddress::LocalHost, newPort);
        QTRY_COMPARE_WITH_TIMEOUT(m_listener->datagrams.size(), 1, 5000);
        QCOMPARE(m_listener->datagrams, QList<QByteArray>{"to new"});
        QCOMPARE(m_listener->events, (QStringList{"ready", "ready", "data"}));
    }

    // "a.b.c.d" cannot be used. The error comes only after Open returns and without a ready, and
    // Send fails meanwhile. A size above 6 means the reason after "error:" is not empty.
    void unusableAddressIsAnErrorAfterOpenReturns() {
        m_endpoint->Open("a.b.c.d", 7778);
        QCOMPARE(m_listener->events, QStringList{});
        QVERIFY(!m_endpoint->Send("\\status\\"));
        QTRY_COMPARE_WITH_TIMEOUT(m_listener->events.size(), 1, 5000);
        QVERIFY(m_listener->events[0].startsWith("error:"));
        QVERIFY(m_listener->events[0].size() > 6);
    }

    // SendTo reaches another port from the same socket, and its reply is told like any other.
    void sendToAnotherTargetFromTheSameSocket() {
        QUdpSocket other;
        QVERIFY(other.bind(QHostAddress::LocalHost, 0));
        m_endpoint->Open("127.0.0.1", m_peer->localPort());
        QVERIFY(m_endpoint->Send("aimed"));
        QVERIFY(m_endpoint->SendTo("127.0.0.1", other.localPort(), "elsewhere"));
        QVERIFY(!m_endpoint->SendTo("localhost", other.localPort(), "named"));
        const quint16 endpointPort = ReceiveAtPeer("aimed");
        QVERIFY(QTest::qWaitFor([&other] { return other.hasPendingDatagrams(); }, 5000));
        QByteArray data(64, '\0');
        quint16 fromPort = 0;
        data.resize(other.readDatagram(data.data(), data.size(), nullptr, &fromPort));
        QCOMPARE(data, QByteArray("elsewhere"));
        // The datagram left from the endpoint's own port, so the second target was reached from
        // the same socket.
        QCOMPARE(fromPort, endpointPort);
        other.writeDatagram("reply", QHostAddress::LocalHost, fromPort);
        QTRY_COMPARE_WITH_TIMEOUT(m_listener->datagrams.size(), 1, 5000);
        QCOMPARE(m_listener->sourcePorts[0], other.localPort());
    }

    // An endpoint allowed to broadcast opens and sends as any other (to loopback only here).
    void broadcastingEndpointSendsAlike() {
        // Local variables are destroyed in reverse order, so this listener dies before the
        // endpoint. SetListener(nullptr) at the end detaches it first.
        const std::unique_ptr<UdpEndpoint> endpoint =
            platform::MakeUdpEndpoint(platform::UdpBroadcast::Allowed);
        RecordingListener listener(endpoint.get());
        endpoint->SetListener(&listener);
        endpoint->Open("127.0.0.1", m_peer->localPort());
        QCOMPARE(listener.events, QStringList{"ready"});
        QVERIFY(endpoint->SendTo("127.0.0.1", m_peer->localPort(), "REPORTQUERY"));
        QVERIFY(ReceiveAtPeer("REPORTQUERY") != 0);
        endpoint->SetListener(nullptr);
    }

private:
    // Waits for one datagram at the peer, checks it, and returns the port it came from.
    quint16 ReceiveAtPeer(const QByteArray& expected) {
        // Waits up to 5 s. The 64-byte buffer cuts any longer datagram, which then fails the
        // comparison and yields 0.
        if (!QTest::qWaitFor([this] { return m_peer->hasPendingDatagrams(); }, 5000)) {
            return 0;
        }
        QByteArray data(64, '\0');
        QHostAddress from;
        quint16 port = 0;
        data.resize(m_peer->readDatagram(data.data(), data.size(), &from, &port));
        return data == expected ? port : 0;
    }

    std::unique_ptr<QUdpSocket> m_peer;
    std::unique_ptr<UdpEndpoint> m_endpoint;
    std::unique_ptr<RecordingListener> m_listener;
};

QTEST_GUILESS_MAIN(TestUdpEndpoint)
#include "test_udp_endpoint.moc"
