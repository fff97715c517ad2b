#pragma once
// TfrmFirst: the first-start form, shown while the player has no valid profile yet.

#include "launcher/forms/main_look.h"

namespace launcher {

class TfrmFirst : public PictureForm {
public:
    explicit TfrmFirst(QWidget* parent);
};

}  // namespace launcher
