#include "launcher/forms/error.h"

#include <QLabel>

namespace launcher {

TfrmError::TfrmError(QWidget* parent)
    : PictureForm(parent, "frmError", QStringLiteral(" File not Found!"), QSize(180, 135),
                  look::FormBackground(QSize(180, 135), QStringLiteral("File not Found!"),
                                       QStringLiteral("Kestrava could not find:"), look::kRed),
                  QRect(133, 113, 40, 19), QStringLiteral("Exit")) {
    m_label1 = MakeLabel(this, "Label1", QStringLiteral(" "), QRect(21, 80, 150, 16), SansFont(11),
                         look::kRed);
}

void TfrmError::SetFileName(const QString& name) {
    m_label1->setText(name);
}

QString TfrmError::FileName() const {
    return m_label1->text();
}

}  // namespace launcher
