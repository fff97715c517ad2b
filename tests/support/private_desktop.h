#pragma once
// A private home for tests that write the desktop shortcut or open documents: HOME and
// XDG_CONFIG_HOME point into a temporary folder holding Desktop/, and PATH starts with its bin/,
// where xdg-open is a recording stand-in (tests/support/recording_program.h). Made once per
// test program (initTestCase); the environment stays set for the rest of its run.

#include <QString>
#include <QTemporaryDir>

namespace testsupport {

class PrivateDesktop {
public:
    PrivateDesktop();

    bool IsValid() const { return m_home.isValid(); }
    QString Home() const { return m_home.path(); }
    // The recording xdg-open; its runs are the documents and addresses opened.
    QString Opener() const { return m_home.path() + QStringLiteral("/bin/xdg-open"); }
    // Where the launcher's desktop entry lands.
    QString Shortcut() const {
        return m_home.path() + QStringLiteral("/Desktop/Kestrava Beta 5.2.desktop");
    }

private:
    QTemporaryDir m_home;
};

}  // namespace testsupport
