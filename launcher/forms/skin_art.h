#pragma once
// The launcher's small forms are pictures with click areas: this unit draws their pictures
// (banners, buttons, the character portraits) and provides the clickable picture control.

#include <QLabel>
#include <QPixmap>
#include <QString>

class QListWidget;

namespace launcher::art {

// The house colours of the launcher's windows.
inline constexpr QRgb kTeal = qRgb(0, 128, 128);
inline constexpr QRgb kAqua = qRgb(0, 255, 255);
inline constexpr QRgb kSilver = qRgb(192, 192, 192);

// A dark banner with a title in teal and a thin aqua rule.
QPixmap Banner(const QSize& size, const QString& title);
// A dark panel background (gradient with a faint grid).
QPixmap PanelBackground(const QSize& size);
// A flat picture button with its caption; pressed draws the lit look.
QPixmap ButtonPicture(const QSize& size, const QString& caption, bool pressed = false);
// A portrait for skin row 1..19: a drawn silhouette of the character's kind and its name.
QPixmap SkinPortrait(int skinNumber, const QSize& size);

// The choosers' lists: black, teal text in an 11-pixel sans-serif font, a dark scroll bar.
void StyleDarkList(QListWidget* list);

// A picture that reacts to the mouse like the launcher's picture buttons.
class PictureButton : public QLabel {
    Q_OBJECT
public:
    explicit PictureButton(QWidget* parent = nullptr);

    // The picture at rest and the lit one shown while the pointer is over the button.
    void SetPictures(const QPixmap& normal, const QPixmap& lit);

Q_SIGNALS:
    void Clicked();
    void Hovered();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QPixmap m_normal;
    QPixmap m_lit;
};

}  // namespace launcher::art
