#pragma once
// frmAdd: lists the stored servers and adds a typed address and port to the server list, through
// the session (which stores it in Vantor.ini). A pasted "HOST:PORT" or game link fills both
// fields; a host name is looked up when the server is added and stored as its dotted address.

#include <QDialog>
#include <QString>
#include <functional>

#include "monitor/settings/server_address.h"

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace monitor {

class MonitorSession;

class TfrmAdd : public QDialog {
    Q_OBJECT
public:
    // openFinder: the Find Servers window, opened from the dialog.
    TfrmAdd(MonitorSession& session, std::function<void()> openFinder, QWidget* parent);
    ~TfrmAdd() override;

    void btnAddClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ReadLists();
    // The address field holds "HOST:PORT" or a link: address and port go to their fields.
    void SplitLink();
    void AddEnded(EntryCheck check);

    MonitorSession& m_session;
    std::function<void()> m_openFinder;
    QTreeWidget* m_listView = nullptr;  // ListView1
    QLineEdit* m_address = nullptr;     // Edit1
    QLineEdit* m_port = nullptr;        // Edit2
    QPushButton* m_add = nullptr;       // btnAdd
    QPushButton* m_close = nullptr;     // btnClose
    QString m_lastAddress;              // the address field before the latest edit
};

}  // namespace monitor
