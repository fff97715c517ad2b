#pragma once
// frmAbout: the program's version over a picture, closed by a small button.

#include <QDialog>

namespace monitor {

class TfrmMain;

class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAbout(TfrmMain& main);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace monitor
