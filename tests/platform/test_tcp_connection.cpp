// The TCP connection on 127.0.0.1 against a plain QTcpServer peer: notification order, reads
// bounded by the caller's area, the real reason of a failure, aborting from a notification.

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>
#include <functional>
#include <memory>

#include "platform/tcp_connection.h"

using platform::TcpConnection;

namespace {

// Records every notification as a string in events, so a test can compare the whole order in one
// check. By default it drains the connection on each data notification; setting onData replaces
// that.
class RecordingListener final : public platform::TcpConnectionListener {
public:
    explicit RecordingListener(TcpConnection* connection) : m_connection(connection) {}

    QStringList events;
    QByteArray received;
    // The size of the buffer handed to each Receive call. The exchange test sets it to 7, so its
    // 5000-byte reply takes 714 full reads of 7 bytes and one of 2.
    qint64 areaBytes = 4096;
    std::function<void()> onData;  // replaces the default "read what waits"

    void ConnectionEstablished() override { events << "connected"; }
    void ConnectionDataAvailable() override {
        // Data notifications that follow each other are merged into a single "data" entry. The
        // expected order therefore does not depend on how many pieces the peer's bytes arrive in.
        if (events.isEmpty() || events.last() != "data") {
            events << "data";
        }
        if (onData) {
            onData();
            return;
        }
        QByteArray area(areaBytes, '\0');
        // Keeps reading until Receive returns 0 or less, so every byte waiting at the notification
        // is taken. The QVERIFY asserts that Receive never reports more than the area it was
        // given.
        for (qint64 length; (length = m_connection->Receive(area.data(), area.size())) > 0;) {
            QVERIFY(length <= areaBytes);
            received += area.first(length);
        }
    }
    void ConnectionClosed() override { events << "closed"; }
    void ConnectionError(const QString& reason) override { events << "error:" + reason; }

private:
    TcpConnection* m_connection;
};

}  // namespace

class TestTcpConnection : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test. It sets up a fresh server on a loopback port chosen by the system
    // (port 0), and a fresh connection and listener wired to each other.
    void init() {
        m_server = std::make_unique<QTcpServer>();
        QVERIFY(m_server->listen(QHostAddress::LocalHost, 0));
        m_connection = std::make_unique<TcpConnection>();
        m_listener = std::make_unique<RecordingListener>(m_connection.get());
        m_connection->SetListener(m_listener.get());
    }
    // The connection is destroyed before the listener, so no notification can reach a listener
    // that is already gone.
    void cleanup() {
        m_connection.reset();
        m_listener.reset();
        m_server.reset();
    }

    // The whole exchange: connected, the request reaches the peer, the reply is read through
    // a small area, and closed comes once every byte has been read.
    void exchangeReadThroughSmallAreaThenClosed_data() {
        // The same exchange runs once with a numeric address and once with a name that must be
        // looked up first.
        QTest::addColumn<QString>("host");
        QTest::newRow("dotted address") << QStringLiteral("127.0.0.1");
        QTest::newRow("host name") << QStringLiteral("localhost");
    }
    void exchangeReadThroughSmallAreaThenClosed() {
        QFETCH(QString, host);
        m_listener->areaBytes = 7;
        m_connection->Connect(host, m_server->serverPort());
        // Connect returns before anything happens, and no event is recorded until the event loop
        // runs. Send is refused until "connected" has been told.
        QCOMPARE(m_listener->events, QStringList{});  // nothing from inside Connect
        QVERIFY(!m_connection->Send("early"));
        QTRY_COMPARE_WITH_TIMEOUT(m_listener->events, QStringList{"connected"}, 5000);
        QVERIFY(m_connection->IsConnected());
        QVERIFY(m_connection->Send("\\list\\"));

        QTRY_VERIFY_WITH_TIMEOUT(m_server->hasPendingConnections(), 5000);
        std::unique_ptr<QTcpSocket> peer(m_server->nextPendingConnection());
        // 6 is the length of the request: two backslashes around "list".
        QTRY_COMPARE_WITH_TIMEOUT(peer->bytesAvailable(), qint64(6), 5000);
        QCOMPARE(peer->readAll(), QByteArray("\\list\\"));
        QByteArray reply;
        // A 5000-byte reply of repeating letters, far larger than the 7-byte area, so reading it
        // needs many Receive calls.
        for (int i = 0; i < 5000; ++i) {
            reply += char('a' + i % 26);
        }
        peer->write(reply);
        // The peer closes right after writing. The expected events then show that closed is told
        // only after all 5000 bytes have been read.
        peer->disconnectFromHost();
        QTRY_VERIFY_WITH_TIMEOUT(m_listener->events.contains("closed"), 5000);
        QCOMPARE(m_listener->received, reply);
        QCOMPARE(m_listener->events, (QStringList{"connected", "data", "closed"}));
        QVERIFY(!m_connection->IsConnected());
        // Once closed, Receive reports -1 rather than 0, even for a zero-length area.
        QCOMPARE(m_connection->Receive(nullptr, 0), qint64(-1));
    }

    // The server's port is taken and then closed, so nothing listens there and the connection is
    // refused. The failure must arrive after Connect returns, carrying the system's own message.
    void refusedConnectionGivesTheSystemsReason() {
        const quint16 closedPort = m_server->serverPort();
        m_server->close();
        m_connection->Connect(QStringLiteral("127.0.0.1"), closedPort);
        QCOMPARE(m_listener->events, QStringList{});
        QTRY_COMPARE_WITH_TIMEOUT(m_listener->events.size(), 1, 5000);
        QCOMPARE(m_listener->events[0], QStringLiteral("error:Connection refused"));
    }

    // onData aborts without reading. "second" and the peer's disconnect then follow, and neither
    // may produce another data notification or a closed one.
    void abortFromInsideTheDataNotificationEndsEverything() {
        m_connection->Connect(QStringLiteral("127.0.0.1"), m_server->serverPort());
        QTRY_VERIFY_WITH_TIMEOUT(m_server->hasPendingConnections(), 5000);
        std::unique_ptr<QTcpSocket> peer(m_server->nextPendingConnection());
        QTRY_COMPARE_WITH_TIMEOUT(m_listener->events, QStringList{"connected"}, 5000);
        m_listener->onData = [this] { m_connection->Abort(); };  // reads nothing
        peer->write("first");
        peer->flush();
        QTRY_VERIFY_WITH_TIMEOUT(m_listener->events.contains("data"), 5000);
        peer->write("second");
        peer->disconnectFromHost();
        QTest::qWait(50);  // give a stray notification the chance to show
        QCOMPARE(m_listener->events, (QStringList{"connected", "data"}));
        QVERIFY(!m_connection->IsConnected());
    }

    // A connection still looking its peer up or connecting can be dropped or destroyed: no
    // notification reaches the listener afterwards.
    void droppedWhileConnectingTellsNothing() {
        // The first attempt is dropped by Abort, possibly while "localhost" is still being looked
        // up. The second is dropped by destroying the connection. After 100 ms of event
        // processing, nothing may have been recorded.
        m_connection->Connect(QStringLiteral("localhost"), m_server->serverPort());
        m_connection->Abort();
        m_connection->Connect(QStringLiteral("127.0.0.1"), m_server->serverPort());
        m_connection.reset();
        QTest::qWait(100);
        QCOMPARE(m_listener->events, QStringList{});
    }

private:
    std::unique_ptr<QTcpServer> m_server;
    std::unique_ptr<TcpConnection> m_connection;
    std::unique_ptr<RecordingListener> m_listener;
};

QTEST_GUILESS_MAIN(TestTcpConnection)
#include "test_tcp_connection.moc"
