#pragma once
// The three configuration files the launcher carries built in, byte for byte: plain ASCII, CR LF
// after every line, written raw when the file is missing.

#include <QByteArray>

#include "launcher/config/launcher_settings.h"

namespace launcher {

// The player profile "Halcyra.1st": nine lines.
QByteArray ProfileTemplate();

// The game configuration "Halcyra.ini": 62 sections; the web-admin login as set.
QByteArray GameConfigTemplate(const LauncherSettings& settings);

// The dedicated server's user configuration "HalcyraCfg.ini": 14 sections.
QByteArray UserConfigTemplate();

}  // namespace launcher
