#include "platform/ui/program_start.h"

#include <QApplication>
#include <QByteArrayView>
#include <QCoreApplication>
#include <QWidget>

#include "platform/ui/application_setup.h"
#include "platform/ui/message_box_prompter.h"
#include "platform/ui/start_warm_up.h"

namespace platform {

namespace {

int RunWithApplication(QApplication& app, const ProgramIdentity& identity,
                       const std::function<int(const ProgramOptions&)>& body) {
    SetUpApplication(identity.name, identity.version);
    int exitCode = 0;
    const std::optional<ProgramOptions> options =
        ParseProgramOptions(app, identity.description, &exitCode);
    if (!options) {
        return exitCode;
    }
    return body(*options);
}

// Whether the command line asks only for the help or the version, which need no display.
bool AsksHelpOrVersion(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const QByteArrayView argument(argv[i]);
        if (argument == "--system-folder") {
            ++i;  // its value is a folder name, whatever it looks like
            continue;
        }
        if (argument == "-h" || argument == "--help" || argument == "-v" ||
            argument == "--version") {
            return true;
        }
    }
    return false;
}

// --help and --version answered with the core application alone: they print and end with 0
// where no display can be reached (a terminal over ssh, a script), instead of the toolkit
// ending the program for want of one.
int RunCommandLineOnly(int argc, char** argv, const ProgramIdentity& identity) {
    QCoreApplication core(argc, argv);
    QCoreApplication::setApplicationName(identity.name);
    QCoreApplication::setApplicationVersion(identity.version);
    int exitCode = 0;
    const std::optional<ProgramOptions> options =
        ParseProgramOptions(core, identity.description, &exitCode);
    return options ? 0 : exitCode;
}

}  // namespace

int RunProgram(int argc, char** argv, const ProgramIdentity& identity,
               const std::function<int(const ProgramOptions&)>& body) {
    if (AsksHelpOrVersion(argc, argv)) {
        return RunCommandLineOnly(argc, argv, identity);
    }
    // Started first, so its work is done while Qt connects to the display.
    StartWarmUp warmUp(identity.pictureFolder);
    QApplication app(argc, argv);
    warmUp.ApplicationMade();
    const int exitCode = RunWithApplication(app, identity, body);
    // Also after an early end (--help, a second instance): the application's end takes the
    // fonts down, so the work must be over before it.
    warmUp.Wait();
    return exitCode;
}

int ShowAndRun(QWidget& mainWindow, MessageBoxPrompter& prompter) {
    prompter.SetOwner(&mainWindow);
    mainWindow.show();
    StartShown();
    return QApplication::exec();
}

}  // namespace platform
