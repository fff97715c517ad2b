#include "monitor/forms/scan.h"

#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace monitor {

TfrmScan::TfrmScan(ScanPacer& pacer, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_pacer(pacer) {
    setObjectName("frmScan");
    setWindowTitle("Scaning all Servers..........");
    setModal(true);
    setFixedSize(257, 54);

    m_progressBar1 = new QProgressBar(this);
    m_progressBar1->setObjectName("ProgressBar1");
    m_progressBar1->setFixedSize(249, 12);
    m_progressBar1->setTextVisible(false);
    m_btnClose = new QPushButton(" &Abort", this);
    m_btnClose->setObjectName("btnClose");
    m_btnClose->setAutoDefault(false);
    connect(m_btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addWidget(m_progressBar1, 0, Qt::AlignHCenter);
    layout->addWidget(m_btnClose, 0, Qt::AlignHCenter);

    m_pacer.onProgress = [this](int value, int maximum) {
        m_progressBar1->setRange(0, maximum);
        m_progressBar1->setValue(value);
    };
    m_pacer.onFinished = [this] { close(); };
}

TfrmScan::~TfrmScan() {
    m_pacer.Stop();
    m_pacer.onProgress = nullptr;
    m_pacer.onFinished = nullptr;
}

void TfrmScan::ScanPrepared() {
    m_activatePending = true;
}

void TfrmScan::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Runs once the window is up, so the first step (and a scan that ends at once) happens
    // inside the modal loop. Only the first show of a scan starts it: the window shown again
    // after it was minimised or covered goes on where it was.
    if (!m_activatePending) {
        return;
    }
    m_activatePending = false;
    m_pacer.SetRunning(true);
    QTimer::singleShot(0, this, [this] {
        if (isVisible()) {
            m_pacer.Activate();
            if (QWidget* focused = focusWidget()) {
                focused->clearFocus();
            }
        }
    });
}

void TfrmScan::btnCloseClick() {
    close();
}

void TfrmScan::done(int result) {
    // Abort, the close box and the end of the scan all stop the scan.
    m_pacer.Stop();
    QDialog::done(result);
}

}  // namespace monitor
