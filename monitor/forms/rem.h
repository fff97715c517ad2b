#pragma once
// frmRem: lists the stored servers and removes the selected one from the server list, through
// the session (which removes it from Vantor.ini).

#include <QDialog>

class QPushButton;
class QTreeWidget;

namespace monitor {

class MonitorSession;

class TfrmRem : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRem(MonitorSession& session, QWidget* parent);

    void btnRemoveClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ReadLists();

    MonitorSession& m_session;
    QTreeWidget* m_listView = nullptr;  // ListView1
    QPushButton* m_remove = nullptr;    // btnRemove
    QPushButton* m_close = nullptr;     // btnClose
};

}  // namespace monitor
