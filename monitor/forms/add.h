#pragma once
// frmAdd: lists the stored servers and adds a typed address and port to Vantor.ini and to the
// main window's server list.

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <functional>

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

    void btnAddClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ReadLists();
    bool WriteList();

    MonitorSession& m_session;
    std::function<void()> m_openFinder;
    QTreeWidget* m_listView = nullptr;  // ListView1
    QLineEdit* m_address = nullptr;     // Edit1
    QLineEdit* m_port = nullptr;        // Edit2
    QPushButton* m_add = nullptr;       // btnAdd
    QPushButton* m_close = nullptr;     // btnClose
    QList<QByteArray> m_lines;          // the hidden list: one server line per row
};

}  // namespace monitor
