/*
 * Builds a fixed-size about box: a centred version label along the top, a close button in the
 * bottom-right corner that accepts the dialog, and a background painted on each paint event
 * instead of loaded from an image. The constructor places its children at absolute positions
 * inside the kWidthPx by kHeightPx client area, and paintEvent fills that same area, so the size
 * constants must change together.
 */
#include "monitor/forms/about.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QStyle>

#include "monitor/forms/dialog_frame.h"

namespace monitor {

namespace {

constexpr int kWidthPx = 154;
constexpr int kHeightPx = 130;
constexpr int kCloseButtonPx = 20;

}  // namespace

TfrmAbout::TfrmAbout(QWidget* parent) : QDialog(parent) {
    SetUpDialogFrame(*this, "frmAbout", " About ", kWidthPx, kHeightPx);

    auto* version = new QLabel("Vantor - Version - 1.3 ", this);
    version->setObjectName("Label1");
    version->setStyleSheet("QLabel { color: white; background: transparent; }");
    version->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    version->setGeometry(0, 4, kWidthPx, 18);

    auto* close = new QPushButton(this);
    close->setObjectName("btnClose");
    close->setToolTip("Close");
    close->setCursor(Qt::PointingHandCursor);
    // A light plate keeps the small button visible on the dark picture.
    close->setStyleSheet("QPushButton { background: rgba(255, 255, 255, 170); border: none; }");
    close->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    // The button sits 4 px in from the right and bottom edges: with a 154 by 130 client area and a
    // 20 px button, its top-left corner is at (130, 106).
    close->setGeometry(kWidthPx - kCloseButtonPx - 4, kHeightPx - kCloseButtonPx - 4,
                       kCloseButtonPx, kCloseButtonPx);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

// The picture: a night sky over a volcano's glow, drawn rather than shipped.
void TfrmAbout::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    // The gradient runs from the top to kHeightPx, so its last stop lands on the dialog's bottom
    // edge, with the middle stop at 70 percent of the height.
    QLinearGradient sky(0, 0, 0, kHeightPx);
    sky.setColorAt(0.0, QColor(10, 20, 60));
    sky.setColorAt(0.7, QColor(90, 30, 40));
    sky.setColorAt(1.0, QColor(220, 90, 20));
    painter.fillRect(rect(), sky);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(30, 15, 15));
    // Five points: the two bottom corners and three peak points between x 55 and 85. drawPolygon
    // closes the shape along the bottom edge.
    const QPointF mountain[] = {
        {0, qreal(kHeightPx)}, {55, 70}, {70, 74}, {85, 68}, {qreal(kWidthPx), qreal(kHeightPx)}};
    painter.drawPolygon(mountain, 5);
}

}  // namespace monitor
