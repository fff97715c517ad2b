#include "tests/support/private_session_bus.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

namespace testsupport {

namespace {

constexpr int kStartMs = 10000;

}  // namespace

PrivateSessionBus::PrivateSessionBus() {
    const QString program = QStandardPaths::findExecutable(u"dbus-daemon"_s);
    if (program.isEmpty()) {
        m_reason = u"dbus-daemon is not installed (Debian package dbus-daemon)"_s;
        return;
    }
    if (!m_dir.isValid()) {
        m_reason = u"no temporary folder"_s;
        return;
    }
    // A session bus as the desktop's, without its service folders: nothing is started on
    // demand, so a test sees only the services it registers itself.
    const QString config = m_dir.filePath(u"bus.conf"_s);
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) {
        m_reason = file.errorString();
        return;
    }
    file.write(
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
        "<busconfig>\n  <type>session</type>\n  <listen>unix:dir=" +
        m_dir.path().toUtf8() +
        "</listen>\n  <auth>EXTERNAL</auth>\n"
        "  <policy context=\"default\">\n    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
        "    <allow eavesdrop=\"true\"/>\n    <allow own=\"*\"/>\n  </policy>\n</busconfig>\n");
    file.close();
    m_daemon.setProgram(program);
    m_daemon.setArguments(
        {u"--config-file="_s + config, u"--nofork"_s, u"--nopidfile"_s, u"--print-address=1"_s});
    m_daemon.start();
    if (!m_daemon.waitForStarted(kStartMs)) {
        m_reason = u"dbus-daemon did not start: "_s + m_daemon.errorString();
        return;
    }
    const QDeadlineTimer deadline(kStartMs);
    while (!m_daemon.canReadLine() && !deadline.hasExpired() &&
           m_daemon.state() == QProcess::Running) {
        m_daemon.waitForReadyRead(int(deadline.remainingTime()));
    }
    m_address = QString::fromUtf8(m_daemon.readLine().trimmed());
    if (m_address.isEmpty()) {
        m_reason = u"dbus-daemon gave no address: "_s +
                   QString::fromLocal8Bit(m_daemon.readAllStandardError());
    }
}

PrivateSessionBus::~PrivateSessionBus() {
    for (const QString& name : std::as_const(m_connections)) {
        QDBusConnection::disconnectFromBus(name);
    }
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(kStartMs)) {
            m_daemon.kill();
            m_daemon.waitForFinished(kStartMs);
        }
    }
}

QDBusConnection PrivateSessionBus::Connect() {
    const QString name =
        u"kv-test-bus-%1-%2"_s.arg(quintptr(this), 0, 16).arg(m_connections.size());
    m_connections.append(name);
    return QDBusConnection::connectToBus(m_address, name);
}

}  // namespace testsupport
