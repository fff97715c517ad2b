#include "launcher/forms/error.h"

#include <QLabel>

namespace launcher {

namespace {

const QRect kNamePlace(21, 80, 150, 16);
const QRect kDetailPlace(21, 96, 150, 16);  // the line above the exit picture

}  // namespace

TfrmError::TfrmError(QWidget* parent)
    : PictureForm(parent, "frmError", QStringLiteral(" File not Found!"), QSize(180, 135),
                  look::FormBackground(QSize(180, 135), QStringLiteral("File not Found!"),
                                       QStringLiteral("Kestrava could not find:"), look::kRed),
                  QRect(133, 113, 40, 19), QStringLiteral("Exit")) {
    m_label1 = MakeLabel(this, "Label1", QStringLiteral(" "), kNamePlace, SansFont(11), look::kRed);
    m_label2 = MakeLabel(this, "Label2", QString(), kDetailPlace, SansFont(11), look::kSilver);
}

void TfrmError::SetFileName(const QString& name, const QString& detail) {
    m_label1->setText(name);
    const bool fits = m_label2->fontMetrics().horizontalAdvance(detail) <= kDetailPlace.width();
    m_label2->setText(fits ? detail : QString());
}

QString TfrmError::FileName() const {
    return m_label1->text();
}

QString TfrmError::Detail() const {
    return m_label2->text();
}

}  // namespace launcher
