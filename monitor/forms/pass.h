#pragma once
// frmPass: enters the game password, held in memory only and shown masked. A fresh dialog is
// made for every opening.

#include <QByteArray>
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace monitor {

class MonitorSession;

class TfrmPass : public QDialog {
    Q_OBJECT
public:
    TfrmPass(MonitorSession& session, QWidget* parent, const QByteArray& currentPassword);

    void btnUseClick();
    void btnDiscardClick();
    void btnCloseClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    MonitorSession& m_session;
    QLineEdit* m_password = nullptr;   // Edit1
    QPushButton* m_use = nullptr;      // btnUse
    QPushButton* m_discard = nullptr;  // btnDiscard
    QPushButton* m_close = nullptr;    // btnClose
};

}  // namespace monitor
