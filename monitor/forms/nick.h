#pragma once
// frmNick: the player's list of up to ten nicknames in Vantor.ini; the first one is the
// nickname used for joining.

#include <QByteArray>
#include <QDialog>
#include <QList>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace monitor {

class MonitorSession;

class TfrmNick : public QDialog {
    Q_OBJECT
public:
    explicit TfrmNick(MonitorSession& session, QWidget* parent);

    void btnAddClick();
    void btnRemoveClick();
    void btnSelectClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowNames();
    void ShowFirstName();
    int SelectedRow() const;
    void WriteList();

    MonitorSession& m_session;
    QList<QByteArray> m_names;
    QListWidget* m_list = nullptr;    // ListBox1
    QLabel* m_current = nullptr;      // lblNick
    QLineEdit* m_input = nullptr;     // Edit1
    QPushButton* m_select = nullptr;  // btnSelect
    QPushButton* m_remove = nullptr;  // btnRemove
    QPushButton* m_add = nullptr;     // btnAdd
    QPushButton* m_close = nullptr;   // btnClose
};

}  // namespace monitor
