#pragma once
// TfrmError: the missing-file report, a picture form naming the file that was not found.

#include "launcher/forms/main_look.h"

class QLabel;

namespace launcher {

class TfrmError : public PictureForm {
public:
    explicit TfrmError(QWidget* parent);

    // The name shown, and under it the detail (where the file was looked for) when that fits
    // the label's width; both stay until the next report.
    void SetFileName(const QString& name, const QString& detail = {});
    QString FileName() const;
    QString Detail() const;

private:
    QLabel* m_label1;
    QLabel* m_label2;
};

}  // namespace launcher
