/*
 * Builds the first-start form: a fixed 180 by 135 picture form whose drawn background carries a
 * welcome heading and a two-line instruction, with its exit button at the lower right.
 */
#include "launcher/forms/first.h"

namespace launcher {

TfrmFirst::TfrmFirst(QWidget* parent)
    : PictureForm(
          parent, "frmFirst", QStringLiteral("Kestrava Startup"), QSize(180, 135),
          look::FormBackground(QSize(180, 135), QStringLiteral("Welcome"),
                               QStringLiteral("Please start the introduction\nfirst: click Game."),
                               look::kAqua),
          QRect(132, 114, 40, 16)) {}

}  // namespace launcher
