#pragma once
// frmRight: the options popup of a server row; each button runs one action on the row the
// popup was opened for and closes the popup.

#include <QDialog>
#include <functional>

namespace monitor {

class MonitorSession;

class TfrmRight : public QDialog {
    Q_OBJECT
public:
    // showInformation: the information window of a row.
    TfrmRight(MonitorSession& session, std::function<void(int row)> showInformation,
              QWidget* parent);

    // The row the popup was opened for (the main list's selected row).
    void SetServerIndex(int index) { m_serverIndex = index; }
    int ServerIndex() const { return m_serverIndex; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    MonitorSession& m_session;
    std::function<void(int row)> m_showInformation;
    int m_serverIndex = -1;
};

}  // namespace monitor
