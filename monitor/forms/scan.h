#pragma once
// The scan window: a small modal progress window over a scan of every listed server; the
// scan's pace is the session's (monitor/session/scan_pacer.h).

#include <QDialog>

#include "monitor/session/scan_pacer.h"

class QProgressBar;
class QPushButton;

namespace monitor {

class TfrmScan : public QDialog {
    Q_OBJECT

public:
    TfrmScan(ScanPacer& pacer, QWidget* parent);
    ~TfrmScan() override;

    // A scan is about to be shown: its first show starts it.
    void ScanPrepared();
    void btnCloseClick();

    bool IsScanning() const { return isVisible(); }
    int Next() const { return m_pacer.Next(); }
    QProgressBar* ProgressBar1() const { return m_progressBar1; }
    QPushButton* btnClose() const { return m_btnClose; }
    platform::Timer& Timer1() { return m_pacer.Timer(); }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    ScanPacer& m_pacer;
    QProgressBar* m_progressBar1 = nullptr;
    QPushButton* m_btnClose = nullptr;
    bool m_activatePending = false;  // the first show of this scan is still to come
};

}  // namespace monitor
