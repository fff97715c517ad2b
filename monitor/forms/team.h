#pragma once
// frmTeam: chooses the player's team colour from five rows drawn in their colours.

#include <QDialog>

class QColor;
class QListWidget;

namespace monitor {

class MonitorSession;

// The colour of a team row: black, red, blue, green, olive for rows 0 ... 4.
QColor TeamRowColour(int row);

class TfrmTeam : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTeam(MonitorSession& session, QWidget* parent);

    // The row selected when the dialog opens next (0 ... 4).
    void SetRowToSelect(int row);
    int RowToSelect() const { return m_rowToSelect; }

    void btnSelectClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    MonitorSession& m_session;
    QListWidget* m_list = nullptr;  // ListBox1
    int m_rowToSelect = 0;
};

}  // namespace monitor
