#pragma once
// frmRight: the options popup of a server row; each button runs one main-window action on the
// selected server and closes the popup.

#include <QDialog>

namespace monitor {

class TfrmMain;

class TfrmRight : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRight(TfrmMain& main);

    // The row the popup was opened for (the main list's selected row).
    void SetServerIndex(int index) { m_serverIndex = index; }
    int ServerIndex() const { return m_serverIndex; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    TfrmMain& m_main;
    int m_serverIndex = -1;
};

}  // namespace monitor
