#pragma once
// The launcher's pictures, drawn in code so they scale cleanly and need no image files: the
// picture control every form uses, the artwork of each picture, and the fonts and colours.

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QPixmap>
#include <QWidget>

#include "launcher/forms/skin_art.h"

class QLabel;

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

// A picture stretched over the control; an empty picture paints nothing (a click area).
class PictureBox : public QWidget {
public:
    explicit PictureBox(QWidget* parent, QPixmap picture = {});
    void SetPicture(QPixmap picture);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
};

// A label placed by its left/top edge with a fixed size, transparent unless made opaque.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, QRect place,
                  const QFont& font, const QColor& colour);
void SetLabelColour(QLabel* label, const QColor& colour);
QColor LabelColour(const QLabel* label);

namespace look {

QPixmap MainBackground(QSize size);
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
    PictureBox* m_image1;
    PictureBox* m_image2;

    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace launcher
