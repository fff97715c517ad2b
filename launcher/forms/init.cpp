/*
 * Builds the initialising form: a fixed 180 by 135 picture form whose drawn background says the
 * configuration was set up, closed by its exit button at the lower right.
 */
#include "launcher/forms/init.h"

namespace launcher {

TfrmInit::TfrmInit(QWidget* parent)
    : PictureForm(parent, "frmInit", QStringLiteral("Initializing...."), QSize(180, 135),
                  look::FormBackground(
                      QSize(180, 135), QStringLiteral("Initializing"),
                      QStringLiteral("Your Kestrava configuration\nhas been set up."), look::kAqua),
                  QRect(133, 112, 40, 17)) {}

}  // namespace launcher
