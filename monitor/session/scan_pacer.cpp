#include "monitor/session/scan_pacer.h"

#include <algorithm>

namespace monitor {

ScanPacer::ScanPacer(ScanSteps& steps, std::unique_ptr<platform::Timer> timer)
    : m_steps(steps), m_timer(timer ? std::move(timer) : platform::MakeQtTimer()) {
    m_timer->SetEnabled(false);
    m_timer->SetInterval(kScanStepMs);
    m_timer->SetHandler([this] { TimerTick(); });
}

ScanPacer::~ScanPacer() {
    m_timer->SetEnabled(false);
}

void ScanPacer::Prepare(int total) {
    m_total = total;
    m_next = 0;
    m_started = 0;
    m_step = 1;
    m_inStep = false;
    m_maximum = std::max(total, 0);
    ShowStep();
    m_step = 2;
}

void ScanPacer::ShowStep() {
    // The bar holds its last position when the step runs past the end of the range.
    if (onProgress) {
        onProgress(std::min(m_step, m_maximum), m_maximum);
    }
}

void ScanPacer::SetRunning(bool running) {
    m_running = running;
    if (!running) {
        m_timer->SetEnabled(false);
    }
}

void ScanPacer::Activate() {
    if (!m_running) {
        return;
    }
    if (m_next >= m_total) {
        End();
        return;
    }
    RunStep();
    m_timer->SetInterval(kScanStepMs);
    m_timer->SetEnabled(m_running);
}

void ScanPacer::Stop() {
    SetRunning(false);
}

void ScanPacer::Finish() {
    ShowStep();
    End();
}

void ScanPacer::End() {
    m_steps.ScanEnded();
    if (onFinished) {
        onFinished();
    }
}

void ScanPacer::RunStep() {
    // A step may show a message (a stored port that is not a number) and wait for the player:
    // the timer rests meanwhile, so its ticks neither repeat the message for the same server
    // nor stack further boxes on it. The next tick moves on.
    const bool timerWasOn = m_timer->IsEnabled();
    m_timer->SetEnabled(false);
    m_inStep = true;
    m_next = m_steps.ScanStep(m_next);
    m_inStep = false;
    if (timerWasOn && m_running) {
        m_timer->SetEnabled(true);
    }
}

void ScanPacer::Advance() {
    if (m_inStep) {
        return;  // a completion arriving while a step's message is up
    }
    RunStep();
    const int reached = m_next;
    if (reached > m_started) {
        m_started = reached;
        ShowStep();
        ++m_step;
    }
}

void ScanPacer::ScanNext() {
    if (!m_running) {
        return;
    }
    m_timer->SetEnabled(false);
    if (m_next >= m_total) {
        Finish();
        return;
    }
    Advance();
    m_timer->SetInterval(kScanStepMs);
    m_timer->SetEnabled(true);
}

void ScanPacer::TimerTick() {
    if (!m_running) {
        m_timer->SetEnabled(false);
        return;
    }
    if (m_next >= m_total) {
        m_timer->SetEnabled(false);
        Finish();
        return;
    }
    Advance();
}

}  // namespace monitor
