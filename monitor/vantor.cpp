// Vantor's program entry: one instance per user, the real services, the main window.
#include <QApplication>

#include "kestrava/game_files.h"
#include "monitor/forms/main.h"
#include "platform/instance_lock.h"
#include "platform/program_folder.h"
#include "platform/program_options.h"
#include "platform/ui/application_setup.h"
#include "platform/ui/font_warm_up.h"
#include "platform/ui/message_box_prompter.h"

namespace {

int Run(QApplication& app, platform::FontWarmUp& fonts) {
    platform::SetUpApplication(QStringLiteral("Vantor"), QStringLiteral("1.3"));

    int exitCode = 0;
    const std::optional<platform::ProgramOptions> options =
        platform::ParseProgramOptions(app, "Vantor, the game-server monitor.", &exitCode);
    if (!options) {
        return exitCode;
    }

    // A second start ends silently and leaves the running one alone.
    platform::InstanceLock lock("Vantor");
    if (!lock.TryAcquire()) {
        return 0;
    }

    kestrava::RemoveSaveLeftovers(options->systemFolder);

    // The window can hide in the notification area; the program ends when the player quits or
    // closes the window, not when the last visible window goes.
    QApplication::setQuitOnLastWindowClosed(false);

    fonts.Wait();
    platform::MessageBoxPrompter prompter;
    monitor::MonitorServices services;
    services.monitorFolder = options->systemFolder;
    services.prompter = &prompter;
    monitor::TfrmMain frmMain(std::move(services));
    prompter.SetOwner(&frmMain);
    QObject::connect(&frmMain, &monitor::TfrmMain::QuitRequested, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    frmMain.show();
    return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
    // Started first, so the font configuration is read while Qt connects to the display.
    platform::FontWarmUp fonts;
    QApplication app(argc, argv);
    const int exitCode = Run(app, fonts);
    // Also after an early end (--help, a second instance): the application's end takes the
    // font configuration down, so the reading must be over before it.
    fonts.Wait();
    return exitCode;
}
