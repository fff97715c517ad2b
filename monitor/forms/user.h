#pragma once
// frmUser: chooses the game's standard user file or the mod's "KVUser.ini".

#include <QDialog>

namespace monitor {

class MonitorSession;

class TfrmUser : public QDialog {
    Q_OBJECT
public:
    explicit TfrmUser(MonitorSession& session, QWidget* parent);

protected:
    void showEvent(QShowEvent* event) override;

private:
    MonitorSession& m_session;
};

}  // namespace monitor
