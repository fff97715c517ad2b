/*
 * The shared look of the launcher's windows: font choice by installed family, the PictureBox
 * picture control, the click test and the label helpers. It also holds the code-painted pictures
 * in the look namespace and PictureForm, the small fixed dialog with a background picture and an
 * exit button. A PictureBox shows one pixmap, plus a lit one while the pointer is over it when one
 * is given, and can put off drawing until its first paint. The main window and the small forms are
 * built from these pieces.
 */
#include "launcher/forms/main_look.h"

#include <QEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QLinearGradient>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QShowEvent>

#include "launcher/forms/skin_art.h"
#include "platform/ui/screen_place.h"

namespace launcher {

using namespace look;

namespace {

// The first of the families installed here, or the whole list when none is. Naming the
// installed family alone spares the font database a search through every installed font for a
// stand-in each time a family in front of it is missing (the fonts differ between machines).
QStringList InstalledFamily(const QStringList& families) {
    QStringList installed = QFontDatabase::families();
    for (QString& name : installed) {
        // A family name can carry a foundry in brackets. Keeping the part before " [" makes the
        // comparison by family alone.
        name = name.section(QStringLiteral(" ["), 0, 0);  // "Family [Foundry]"
    }
    // The caller's order decides: the first listed family found installed wins, compared without
    // regard to case.
    for (const QString& family : families) {
        if (installed.contains(family, Qt::CaseInsensitive)) {
            return {family};
        }
    }
    return families;
}

QFont FontOf(const QStringList& families, int pixelSize, QFont::StyleHint hint) {
    QFont font;
    // The whole list is set, so later families act as fallbacks. The style hint steers font
    // matching when none of them is found.
    font.setFamilies(families);
    font.setPixelSize(pixelSize);
    font.setStyleHint(hint);
    return font;
}

const QColor kGroundTop{8, 14, 22};
const QColor kGroundBottom{2, 4, 8};
const QColor kDeepTeal{0, 60, 64};

// The pixmap starts transparent, so the corners outside a rounded plate stay see-through.
QPixmap Blank(QSize size) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

void FillGround(QPainter& painter, QRect area) {
    QLinearGradient ground(area.topLeft(), area.bottomLeft());
    ground.setColorAt(0.0, kGroundTop);
    ground.setColorAt(1.0, kGroundBottom);
    painter.fillRect(area, ground);
}

// A bevelled plate: the shape of every picture button.
void Plate(QPainter& painter, QRectF area, const QColor& top, const QColor& bottom,
           const QColor& rim) {
    QPainterPath path;
    // The half-pixel inset puts the one-pixel rim on pixel centres, keeping it inside the area.
    path.addRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    QLinearGradient fill(area.topLeft(), area.bottomLeft());
    fill.setColorAt(0.0, top);
    fill.setColorAt(1.0, bottom);
    painter.fillPath(path, fill);
    painter.setPen(QPen(rim, 1));
    painter.drawPath(path);
}

}  // namespace

QFont SansFont(int pixelSize) {
    // Because the list is static, the installed family is chosen once, on the first call, and kept
    // for the rest of the run.
    static const QStringList families =
        InstalledFamily({QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans"),
                         QStringLiteral("DejaVu Sans")});
    return FontOf(families, pixelSize, QFont::SansSerif);
}

QFont VerdanaFont(int pixelSize) {
    static const QStringList families =
        InstalledFamily({QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
    return FontOf(families, pixelSize, QFont::SansSerif);
}

QFont ArialFont(int pixelSize) {
    // Same family list and style as SansFont; only the name differs.
    return SansFont(pixelSize);
}

QFont SerifFont(int pixelSize) {
    static const QStringList families =
        InstalledFamily({QStringLiteral("DejaVu Serif"), QStringLiteral("Liberation Serif"),
                         QStringLiteral("Nimbus Roman")});
    return FontOf(families, pixelSize, QFont::Serif);
}

QFont FixedCaption(QFont font) {
    // NoFontMerging stops Qt from taking glyphs the chosen font lacks from other fonts, so a
    // caption is drawn in one face.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

PictureBox::PictureBox(QWidget* parent, QPixmap picture, QPixmap lit)
    : QWidget(parent), m_picture(std::move(picture)), m_lit(std::move(lit)) {
    // Mouse tracking makes move events arrive without a button held.
    setMouseTracking(true);
}

void PictureBox::SetPicture(QPixmap picture, QPixmap lit) {
    // A pending deferred draw is dropped, so it cannot overwrite the new picture at the next
    // paint.
    m_draw = {};
    m_picture = std::move(picture);
    m_lit = std::move(lit);
    update();
}

void PictureBox::SetPictureOnFirstPaint(std::function<QPixmap()> draw) {
    // The old picture is cleared so it never shows; draw runs at the next paint.
    m_picture = {};
    m_draw = std::move(draw);
    update();
}

void PictureBox::paintEvent(QPaintEvent*) {
    // The deferred draw runs at most once, and its result is kept as the picture from then on.
    if (m_draw) {
        m_picture = m_draw();
        m_draw = {};
    }
    // The lit picture shows only while the pointer is inside and a lit picture exists; otherwise
    // the plain one shows.
    const QPixmap& shown = m_isLit && !m_lit.isNull() ? m_lit : m_picture;
    if (shown.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The pixmap is stretched to the widget's rectangle, with smooth scaling when the sizes
    // differ.
    painter.drawPixmap(rect(), shown);
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
    if (IsLeftClick(*this, *event)) {
        // Clicked fires only for a left release inside an enabled box, and the base handler still
        // sees the event.
        Q_EMIT Clicked();
    }
    QWidget::mouseReleaseEvent(event);
}

void PictureBox::enterEvent(QEnterEvent* event) {
    // The lit state is tracked on every entry, but a repaint is asked for only when a lit picture
    // exists to swap in.
    m_isLit = true;
    if (!m_lit.isNull()) {
        update();
    }
    QWidget::enterEvent(event);
}

void PictureBox::leaveEvent(QEvent* event) {
    m_isLit = false;
    if (!m_lit.isNull()) {
        update();
    }
    QWidget::leaveEvent(event);
}

bool IsLeftClick(const QWidget& control, const QEvent& event) {
    // Only a release counts, and a disabled control never reports a click.
    if (event.type() != QEvent::MouseButtonRelease || !control.isEnabled()) {
        return false;
    }
    const auto& mouse = static_cast<const QMouseEvent&>(event);
    // The release point must lie inside the control, so a release after dragging out of it is not
    // a click.
    return mouse.button() == Qt::LeftButton && control.rect().contains(mouse.position().toPoint());
}

void StyleDarkList(QListWidget* list) {
    list->setFrameShape(QFrame::NoFrame);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setFont(SansFont(11));
    list->setStyleSheet(QStringLiteral(
        "QListWidget { background: black; color: rgb(0, 128, 128); outline: none; }"
        "QListWidget::item { padding: 0px; height: 13px; }"
        "QListWidget::item:selected { background: rgb(0, 128, 128); color: black; }"
        "QScrollBar:vertical { background: black; width: 10px; margin: 0px; }"
        "QScrollBar::handle:vertical { background: rgb(0, 90, 90); min-height: 16px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: black; }"));
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, QRect place,
                  const QFont& font, const QColor& colour) {
    // The label is owned by parent. Plain text keeps captions from being read as rich text, and
    // mouse tracking gives hover moves.
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(place);
    label->setFont(font);
    label->setMouseTracking(true);
    label->setTextFormat(Qt::PlainText);
    SetLabelColour(label, colour);
    return label;
}

void SetLabelColour(QLabel* label, const QColor& colour) {
    // Only the text colour role changes, so a label's own Window colour, such as the mode labels'
    // black, stays.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

QColor LabelColour(const QLabel* label) {
    return label->palette().color(QPalette::WindowText);
}

namespace look {

QImage MainBackground(QSize size) {
    // The image has no alpha, and FillGround covers every pixel before anything else is drawn.
    QImage picture(size, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect all(QPoint(0, 0), size);
    FillGround(painter, all);

    // A faint glow behind the launch picture and a frame around the whole window.
    QRadialGradient glow(QPointF(size.width() / 2.0, 52), size.width() * 0.6);
    glow.setColorAt(0.0, QColor(0, 90, 96, 120));
    glow.setColorAt(1.0, QColor(0, 0, 0, 0));
    painter.fillRect(all, glow);
    painter.setPen(QPen(kDeepTeal, 2));
    // A 2-pixel pen on a rectangle inset by 1 on the left and top and by 2 on the right and bottom
    // keeps the frame inside the image.
    painter.drawRect(all.adjusted(1, 1, -2, -2));

    // The launch area's idle state: the mod's name, dim.
    QFont title = FixedCaption(SerifFont(30));
    title.setBold(true);
    title.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    painter.setFont(title);
    painter.setPen(QColor(0, 96, 100));
    // The dim title sits in the same rectangle as the launch pictures, so it shows through the
    // blank idle picture until the lit or pressed look covers it.
    painter.drawText(QRect(36, 27, 220, 53), Qt::AlignCenter, QStringLiteral("KESTRAVA"));

    // The strip of the three top labels and the game-type rows.
    painter.setPen(QPen(kDeepTeal, 1));
    painter.drawLine(30, 96, size.width() - 30, 96);
    painter.drawLine(30, 138, size.width() - 30, 138);
    // There are eight rows: the mode row at 160 and one for each of the seven game types. Each
    // fills from y + 1 to y + 21 behind the captions, with a short tick on the left at mid-height.
    for (int y : {160, 187, 213, 239, 265, 292, 319, 345}) {
        painter.fillRect(QRect(110, y + 1, 140, 21), QColor(0, 40, 44, 90));
        painter.setPen(QPen(QColor(0, 70, 74), 1));
        painter.drawLine(98, y + 11, 108, y + 11);
    }
    painter.drawLine(30, 370, size.width() - 30, 370);

    QFont small = FixedCaption(SansFont(10));
    painter.setFont(small);
    painter.setPen(QColor(0, 100, 104));
    painter.drawText(QRect(20, 380, 160, 14), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Beta 5.2"));
    painter.end();
    return picture;
}

QPixmap LaunchButton(QSize size, bool pressed) {
    QPixmap pixmap = Blank(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(QPointF(0, 0), size).adjusted(1, 1, -1, -1);
    // The pressed plate is darker with a teal rim; the unpressed one is brighter with an aqua rim.
    Plate(painter, area, pressed ? QColor(0, 70, 74) : QColor(0, 110, 116),
          pressed ? QColor(0, 30, 34) : QColor(0, 40, 46), pressed ? kTeal : kAqua);
    QFont title = FixedCaption(SerifFont(30));
    title.setBold(true);
    title.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    painter.setFont(title);
    painter.setPen(pressed ? kTeal : kAqua);
    // The pressed title moves one pixel right and down, so it looks pushed in.
    painter.drawText(area.translated(pressed ? 1 : 0, pressed ? 1 : 0), Qt::AlignCenter,
                     QStringLiteral("KESTRAVA"));
    return pixmap;
}

QPixmap GameButton(QSize size, bool pressed, bool withArrow) {
    QPixmap pixmap = Blank(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(QPointF(0, 0), size);
    if (pressed) {
        Plate(painter, area, QColor(0, 200, 200), QColor(0, 90, 96), kAqua);
    } else {
        Plate(painter, area, QColor(0, 84, 90), QColor(0, 24, 28), kTeal);
    }
    if (!withArrow) {
        return pixmap;
    }
    // A small arrow pointing at the label.
    const double mid = size.height() / 2.0;
    QPainterPath arrow;
    arrow.moveTo(size.width() / 2.0 - 4, mid - 4);
    arrow.lineTo(size.width() / 2.0 + 5, mid);
    arrow.lineTo(size.width() / 2.0 - 4, mid + 4);
    arrow.closeSubpath();
    painter.fillPath(arrow, pressed ? QColor(Qt::white) : kAqua);
    return pixmap;
}

QPixmap ExitPressed(QSize size) {
    QPixmap pixmap = Blank(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    Plate(painter, QRectF(QPointF(0, 0), size), QColor(0, 160, 164), QColor(0, 60, 64), kAqua);
    painter.setFont(FixedCaption(SerifFont(9)));
    painter.setPen(Qt::white);
    painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, QStringLiteral("Exit"));
    return pixmap;
}

QPixmap SideBar(QSize size) {
    QPixmap pixmap(size);
    // The pixmap is filled black first, then a teal line runs down the middle, 4 pixels short of
    // each end.
    pixmap.fill(Qt::black);
    QPainter painter(&pixmap);
    painter.setPen(QPen(kDeepTeal, 1));
    painter.drawLine(size.width() / 2, 4, size.width() / 2, size.height() - 4);
    return pixmap;
}

QPixmap FormBackground(QSize size, const QString& heading, const QString& body,
                       const QColor& headingColour) {
    QPixmap pixmap(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect all(QPoint(0, 0), size);
    // The pixmap is not cleared on creation, so FillGround must cover it entirely before drawing.
    FillGround(painter, all);
    painter.setPen(QPen(kDeepTeal, 2));
    painter.drawRect(all.adjusted(1, 1, -2, -2));
    QFont title = SerifFont(15);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(headingColour);
    painter.drawText(QRect(8, 10, size.width() - 16, 24), Qt::AlignCenter, heading);
    painter.setPen(QPen(kDeepTeal, 1));
    painter.drawLine(20, 38, size.width() - 20, 38);
    painter.setFont(SansFont(11));
    painter.setPen(kSilver);
    // The body text wraps inside a 34-pixel-high box, which leaves room for about two lines of
    // 11-pixel text; the callers break their texts into two lines.
    painter.drawText(QRect(12, 44, size.width() - 24, 34), Qt::AlignCenter | Qt::TextWordWrap,
                     body);
    return pixmap;
}

}  // namespace look

PictureForm::PictureForm(QWidget* parent, const char* name, const QString& caption,
                         QSize clientSize, QPixmap background, QRect exitPlace,
                         const QString& exitHint)
    : QDialog(parent) {
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The dialog has a fixed size, and the background picture below is sized to cover it exactly.
    setFixedSize(clientSize);
    m_image1 = new PictureBox(this, std::move(background));
    m_image1->setObjectName(QStringLiteral("Image1"));
    m_image1->setGeometry(QRect(QPoint(0, 0), clientSize));
    // The exit picture is drawn to the exact size of its place and made after the background, so
    // it lies above it.
    m_image2 = new PictureBox(this, art::ButtonPicture(exitPlace.size(), QStringLiteral("Exit")));
    m_image2->setObjectName(QStringLiteral("Image2"));
    m_image2->setGeometry(exitPlace);
    m_image2->setToolTip(exitHint);
    m_image2->setCursor(Qt::PointingHandCursor);
    // A click on the exit picture accepts the dialog, so exec returns and control goes back to the
    // caller.
    connect(m_image2, &PictureBox::Clicked, this, &QDialog::accept);
}

void PictureForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only shows made by the program recentre the form. Spontaneous shows from the window system,
    // such as a restore after minimising, leave it where it was.
    if (!event->spontaneous()) {
        platform::CentreOnScreen(*this);
    }
}

}  // namespace launcher
