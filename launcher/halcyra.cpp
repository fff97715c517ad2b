// Halcyra's program entry: builds the real services and shows the main window.
#include <QApplication>

#include "kestrava/game_files.h"
#include "launcher/config/launcher_settings.h"
#include "launcher/forms/main.h"
#include "platform/clock.h"
#include "platform/program_folder.h"
#include "platform/program_options.h"
#include "platform/ui/application_setup.h"
#include "platform/ui/font_warm_up.h"
#include "platform/ui/message_box_prompter.h"

namespace {

int Run(QApplication& app, platform::FontWarmUp& fonts) {
    platform::SetUpApplication(QStringLiteral("Halcyra"), QStringLiteral("5.2"));

    int exitCode = 0;
    const std::optional<platform::ProgramOptions> options = platform::ParseProgramOptions(
        app, QStringLiteral("Halcyra, the Kestrava launcher."), &exitCode);
    if (!options) {
        return exitCode;
    }
    const QString folder = platform::ProgramFolder(options->systemFolder);
    kestrava::RemoveSaveLeftovers(folder);

    fonts.Wait();
    platform::MessageBoxPrompter prompter;
    launcher::TfrmMain window(folder, prompter, launcher::LoadLauncherSettings(folder),
                              platform::MakeQtTimer());
    if (options->systemFolderGiven) {
        // The desktop shortcut starts this launcher on the same folder.
        window.SetSelfStart(QCoreApplication::applicationFilePath(),
                            {QStringLiteral("--system-folder"), folder});
    }
    prompter.SetOwner(&window);
    QObject::connect(&window, &launcher::TfrmMain::EndRequested, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    window.show();
    return QApplication::exec();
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
