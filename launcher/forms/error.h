#pragma once
// TfrmError: the missing-file report, a picture form naming the file that was not found.

#include "launcher/forms/main_look.h"

class QLabel;

namespace launcher {

class TfrmError : public PictureForm {
public:
    explicit TfrmError(QWidget* parent);

    // The name shown; it stays until the next report.
    void SetFileName(const QString& name);
    QString FileName() const;

private:
    QLabel* m_label1;
};

}  // namespace launcher
