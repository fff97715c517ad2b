#pragma once
// The launcher's look: the one palette, the fonts, the picture control every form uses, the
// list style of the choosers, and the main window's artwork (drawn in code so it scales cleanly
// and needs no image files; the small forms' artwork is in skin_art.h).

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <functional>

class QLabel;
class QListWidget;

namespace launcher {

namespace look {
inline const QColor kTeal{0, 128, 128};
inline const QColor kAqua{0, 255, 255};
inline const QColor kSilver{192, 192, 192};
inline const QColor kRed{255, 0, 0};
}  // namespace look

// Fonts in place of the original faces, at the given pixel heights.
QFont SansFont(int pixelSize);     // "MS Sans Serif"
QFont VerdanaFont(int pixelSize);  // Verdana
QFont ArialFont(int pixelSize);    // Arial
QFont SerifFont(int pixelSize);    // "MS Serif"
// For the launcher's own fixed captions (plain Latin text the fonts above all hold): no other
// font is looked up for characters they might lack. Text from files or messages keeps it.
QFont FixedCaption(QFont font);

// The launcher's picture control, for pictures and picture buttons alike: the picture stretched
// over the control, or the lit picture while the pointer is over it when there is one. An empty
// picture paints nothing (a click area over a background). A click (IsLeftClick) emits Clicked.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent, QPixmap picture = {}, QPixmap lit = {});
    void SetPicture(QPixmap picture, QPixmap lit = {});
    // For a picture that starts hidden: drawn when the control is first painted, so the start
    // draws only what the player sees.
    void SetPictureOnFirstPaint(std::function<QPixmap()> draw);

Q_SIGNALS:
    void Clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QPixmap m_picture;
    QPixmap m_lit;
    std::function<QPixmap()> m_draw;
    bool m_isLit = false;
};

// The one test of a click on the launcher's controls: the left button released inside the
// enabled control (a press dragged off the control and released is no click).
bool IsLeftClick(const QWidget& control, const QEvent& event);

// The choosers' lists: black, teal text in the 11-pixel sans-serif font, teal selection, a dark
// scroll bar and no frame.
void StyleDarkList(QListWidget* list);

// A label placed by its left/top edge with a fixed size, transparent unless made opaque.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, QRect place,
                  const QFont& font, const QColor& colour);
void SetLabelColour(QLabel* label, const QColor& colour);
QColor LabelColour(const QLabel* label);

namespace look {

// The main window's background; an image, not a pixmap, so the start can paint it off the main
// thread (PaintAtStart).
QImage MainBackground(QSize size);
QPixmap LaunchButton(QSize size, bool pressed);
// The small picture buttons and their pressed look; withArrow = false for a plain plate that a
// label sits on (the mode switch).
QPixmap GameButton(QSize size, bool pressed, bool withArrow = true);
QPixmap ExitPressed(QSize size);
QPixmap SideBar(QSize size);
// The small forms' backgrounds: a heading and a few lines of text on the dark ground.
QPixmap FormBackground(QSize size, const QString& heading, const QString& body,
                       const QColor& headingColour);

}  // namespace look

// The small picture forms: a background picture over the whole client area and an exit
// picture button `Image2` that closes the form.
class PictureForm : public QDialog {
public:
    PictureForm(QWidget* parent, const char* name, const QString& caption, QSize clientSize,
                QPixmap background, QRect exitPlace, const QString& exitHint = {});

protected:
    // Each showing opens in the middle of the screen.
    void showEvent(QShowEvent* event) override;

    PictureBox* m_image1;
    PictureBox* m_image2;
};

}  // namespace launcher
