#pragma once
// The start both programs' main share: the fonts and the window's pictures read ahead while the
// toolkit connects to the display (start_warm_up.h), the application named, the command line
// read, and the end in the right order on every way out.

#include <QCoreApplication>
#include <QObject>
#include <QString>
#include <functional>

#include "platform/program_options.h"

class QWidget;

namespace platform {

class MessageBoxPrompter;

struct ProgramIdentity {
    QString name;           // the application name ("Vantor")
    QString version;        // for --version
    QString description;    // the first line of --help
    QString pictureFolder;  // the pictures the main window shows, read ahead (none when empty)
};

// Runs a program from main: --help, --version and a usage error end here with their exit code;
// otherwise body runs with the options (it builds the windows and runs the event loop), and
// its result is the exit code. The work read ahead is over before the application object goes,
// whichever way body ends.
int RunProgram(int argc, char** argv, const ProgramIdentity& identity,
               const std::function<int(const ProgramOptions&)>& body);

// The end of body: shows the main window with the program's messages standing over it and runs
// the event loop until the application quits; gives its exit code. Pictures read ahead that the
// window has not taken by then are dropped.
int ShowAndRun(QWidget& mainWindow, MessageBoxPrompter& prompter);

// The same, and the application quits once the window sends ended (after the handler that sent
// it is done).
template <typename Window, typename Signal>
int ShowAndRun(Window& mainWindow, Signal ended, MessageBoxPrompter& prompter) {
    QObject::connect(&mainWindow, ended, QCoreApplication::instance(), &QCoreApplication::quit,
                     Qt::QueuedConnection);
    return ShowAndRun(static_cast<QWidget&>(mainWindow), prompter);
}

}  // namespace platform
