#pragma once
// TfrmInit: shown once the configuration check has written missing configuration files.

#include "launcher/forms/main_look.h"

namespace launcher {

class TfrmInit : public PictureForm {
public:
    explicit TfrmInit(QWidget* parent);
};

}  // namespace launcher
