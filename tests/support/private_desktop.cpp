#include "tests/support/private_desktop.h"

#include <QDir>

#include "tests/support/recording_program.h"

namespace testsupport {

PrivateDesktop::PrivateDesktop() {
    if (!m_home.isValid()) {
        return;
    }
    qputenv("HOME", m_home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/.config")).toLocal8Bit());
    QDir(m_home.path()).mkpath(QStringLiteral("Desktop"));
    QDir(m_home.path()).mkpath(QStringLiteral("bin"));
    WriteRecordingProgram(Opener());
    qputenv("PATH", (m_home.path() + QStringLiteral("/bin:")).toLocal8Bit() + qgetenv("PATH"));
}

}  // namespace testsupport
