#pragma once
// frmAdd: lists the stored servers and adds a typed address and port to Vantor.ini and to the
// main window's server list.

#include <QByteArray>
#include <QDialog>
#include <QList>

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace monitor {

class TfrmMain;

class TfrmAdd : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAdd(TfrmMain& main);

    void btnAddClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ReadLists();
    bool WriteList();

    TfrmMain& m_main;
    QTreeWidget* m_listView = nullptr;  // ListView1
    QLineEdit* m_address = nullptr;     // Edit1
    QLineEdit* m_port = nullptr;        // Edit2
    QPushButton* m_add = nullptr;       // btnAdd
    QPushButton* m_close = nullptr;     // btnClose
    QList<QByteArray> m_lines;          // the hidden list: one server line per row
};

}  // namespace monitor
