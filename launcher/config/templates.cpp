#include "launcher/config/templates.h"

namespace launcher {

QByteArray ProfileTemplate() {
    return {};
}
QByteArray GameConfigTemplate(const LauncherSettings&) {
    return {};
}
QByteArray UserConfigTemplate() {
    return {};
}

}  // namespace launcher
