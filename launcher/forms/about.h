#pragma once
// The launcher's About box: a picture with the version, an exit picture and a link to the
// makers' web site.

#include <QDialog>
#include <QString>

namespace platform {
class Prompter;
}

namespace launcher {

class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    TfrmAbout(QString websiteAddress, QString makersName, platform::Prompter& prompter,
              QWidget* parent = nullptr);

    void Image3Click();  // the web-site link
    void Image2Click();  // exit

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString m_websiteAddress;
    QString m_makersName;
    platform::Prompter& m_prompter;
};

}  // namespace launcher
