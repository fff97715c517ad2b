#pragma once
// frmAbout: the program's version over a picture, closed by a small button.

#include <QDialog>

namespace monitor {

class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace monitor
