#pragma once
// frmPass: enters the game password, held in memory only and shown masked. A fresh dialog is
// made for every opening.

#include <QByteArray>
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace monitor {

class TfrmMain;

class TfrmPass : public QDialog {
    Q_OBJECT
public:
    TfrmPass(TfrmMain& main, const QByteArray& currentPassword);

    void btnUseClick();
    void btnDiscardClick();
    void btnCloseClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    TfrmMain& m_main;
    QLineEdit* m_password = nullptr;   // Edit1
    QPushButton* m_use = nullptr;      // btnUse
    QPushButton* m_discard = nullptr;  // btnDiscard
    QPushButton* m_close = nullptr;    // btnClose
};

}  // namespace monitor
