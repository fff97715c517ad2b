#include "platform/ui/program_start.h"

#include <QApplication>
#include <QWidget>

#include "platform/ui/application_setup.h"
#include "platform/ui/font_warm_up.h"
#include "platform/ui/message_box_prompter.h"

namespace platform {

namespace {

int RunWithApplication(QApplication& app, FontWarmUp& fonts, const ProgramIdentity& identity,
                       const std::function<int(const ProgramOptions&)>& body) {
    SetUpApplication(identity.name, identity.version);
    int exitCode = 0;
    const std::optional<ProgramOptions> options =
        ParseProgramOptions(app, identity.description, &exitCode);
    if (!options) {
        return exitCode;
    }
    fonts.Wait();
    return body(*options);
}

}  // namespace

int RunProgram(int argc, char** argv, const ProgramIdentity& identity,
               const std::function<int(const ProgramOptions&)>& body) {
    // Started first, so the font configuration is read while Qt connects to the display.
    FontWarmUp fonts;
    QApplication app(argc, argv);
    const int exitCode = RunWithApplication(app, fonts, identity, body);
    // Also after an early end (--help, a second instance): the application's end takes the
    // font configuration down, so the reading must be over before it.
    fonts.Wait();
    return exitCode;
}

int ShowAndRun(QWidget& mainWindow, MessageBoxPrompter& prompter) {
    prompter.SetOwner(&mainWindow);
    mainWindow.show();
    return QApplication::exec();
}

}  // namespace platform
