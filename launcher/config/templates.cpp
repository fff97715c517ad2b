#include "launcher/config/templates.h"

#include <QFile>

#include "platform/ini_file.h"

namespace launcher {

namespace {

// A built-in file with CR LF line ends. The files are part of the program: one missing is a
// broken build, and writing an empty configuration in its place would lose the player's game.
QByteArray BuiltInFile(const QString& name) {
    QFile file(QStringLiteral(":/launcher/templates/") + name);
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("The built-in configuration file %s is missing from this build.",
               qPrintable(file.fileName()));
    }
    QByteArray text = file.readAll();
    text.replace('\n', "\r\n");
    return text;
}

}  // namespace

QByteArray ProfileTemplate() {
    return BuiltInFile(QStringLiteral("Halcyra.1st"));
}

QByteArray GameConfigTemplate(const LauncherSettings& settings) {
    QByteArray text = BuiltInFile(QStringLiteral("Halcyra.ini"));
    constexpr QByteArrayView kWebAdminSection = "UTServerAdmin.UTServerAdmin";
    // A value that no ini file can hold (a line break) leaves the template's empty one.
    static_cast<void>(platform::ApplyIniWrite(text, kWebAdminSection, "AdminUsername",
                                              settings.webAdminUser.toLatin1()));
    static_cast<void>(platform::ApplyIniWrite(text, kWebAdminSection, "AdminPassword",
                                              settings.webAdminPassword.toLatin1()));
    return text;
}

QByteArray UserConfigTemplate() {
    return BuiltInFile(QStringLiteral("HalcyraCfg.ini"));
}

}  // namespace launcher
