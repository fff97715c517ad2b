// Halcyra's program entry: builds the real services and shows the main window.
#include <QApplication>

#include "kestrava/game_files.h"
#include "launcher/config/launcher_settings.h"
#include "launcher/forms/main.h"
#include "platform/clock.h"
#include "platform/program_folder.h"
#include "platform/ui/message_box_prompter.h"
#include "platform/ui/program_start.h"

namespace {

int Run(const platform::ProgramOptions& options) {
    const QString folder = platform::ProgramFolder(options.systemFolder);
    kestrava::RemoveSaveLeftovers(folder);
    platform::MessageBoxPrompter prompter;
    launcher::TfrmMain window(folder, prompter, launcher::LoadLauncherSettings(folder),
                              platform::MakeQtTimer());
    if (options.systemFolderGiven) {
        // The desktop shortcut starts this launcher on the same folder.
        window.SetSelfStart(QCoreApplication::applicationFilePath(),
                            {QStringLiteral("--system-folder"), folder});
    }
    return platform::ShowAndRun(window, &launcher::TfrmMain::EndRequested, prompter);
}

}  // namespace

int main(int argc, char** argv) {
    return platform::RunProgram(argc, argv,
                                {QStringLiteral("Halcyra"), QStringLiteral("5.2"),
                                 QStringLiteral("Halcyra, the Kestrava launcher."), QString()},
                                Run);
}
