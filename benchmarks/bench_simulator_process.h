#pragma once
// kv-gamesim in a process of its own for the benchmarks: the simulated servers answer whatever
// the measured process's event loop is busy with, as real servers do, and their work is not
// counted as the measured process's.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>

#include "tools/simulator/game_server_simulator.h"

namespace bench {

inline constexpr int kSimulatorWaitLimitMs = 10000;

// Simulated servers in a process of their own (kv-gamesim), so that, as real servers do, they
// answer whatever this process's event loop is busy with.
class SimulatorProcess {
public:
    SimulatorProcess(int servers, int delayMs, int silentIndex, int lifetimeSeconds = 120) {
        quint16 base = 0;
        {
            // a free run of ports, found by the in-process simulator and released again
            gamesim::GameServerSimulator probe;
            QList<gamesim::SimServer> probeServers(servers);
            if (!probe.StartOnFreePorts(probeServers)) {
                return;
            }
            base = probe.GamePort(0);
        }
        m_basePort = base;
        QStringList arguments{"--servers",   QString::number(servers),
                              "--delay",     QString::number(delayMs),
                              "--base-port", QString::number(base),
                              "--lifetime",  QString::number(lifetimeSeconds)};
        if (silentIndex >= 0) {
            arguments << "--silent" << QString::number(silentIndex);
        }
        m_process.start(QCoreApplication::applicationDirPath() + "/../tools/kv-gamesim", arguments);
        if (!m_process.waitForStarted(kSimulatorWaitLimitMs)) {
            return;
        }
        QElapsedTimer waited;
        waited.start();
        // ready once it has listed every server
        while (m_process.state() == QProcess::Running && waited.elapsed() < kSimulatorWaitLimitMs &&
               m_listed < servers) {
            m_process.waitForReadyRead(100);
            while (m_process.canReadLine()) {
                m_listed += m_process.readLine().startsWith("serving ") ? 1 : 0;
            }
        }
        m_isReady = m_listed == servers;
    }
    ~SimulatorProcess() {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }
    bool IsReady() const { return m_isReady; }
    quint16 GamePort(int index) const { return quint16(m_basePort + index); }

private:
    QProcess m_process;
    quint16 m_basePort = 0;
    int m_listed = 0;
    bool m_isReady = false;
};

}  // namespace bench
