#pragma once
// frmUser: chooses the game's standard user file or the mod's "KVUser.ini".

#include <QDialog>

namespace monitor {

class TfrmMain;

class TfrmUser : public QDialog {
    Q_OBJECT
public:
    explicit TfrmUser(TfrmMain& main);

protected:
    void showEvent(QShowEvent* event) override;

private:
    TfrmMain& m_main;
};

}  // namespace monitor
