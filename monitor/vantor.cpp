// Vantor's program entry: one instance per user, the real services, the main window.
#include <QApplication>

#include "kestrava/game_files.h"
#include "monitor/forms/main.h"
#include "monitor/history/history_store.h"
#include "platform/instance_lock.h"
#include "platform/ui/message_box_prompter.h"
#include "platform/ui/program_start.h"

namespace {

int Run(const platform::ProgramOptions& options) {
    // A second start ends silently and leaves the running one alone.
    platform::InstanceLock lock("Vantor");
    if (!lock.TryAcquire()) {
        return 0;
    }

    kestrava::RemoveSaveLeftovers(options.systemFolder);

    // The window can hide in the notification area; the program ends when the player quits or
    // closes the window, not when the last visible window goes.
    QApplication::setQuitOnLastWindowClosed(false);

    platform::MessageBoxPrompter prompter;
    monitor::MonitorServices services;
    services.monitorFolder = options.systemFolder;
    services.prompter = &prompter;
    services.historyPath = monitor::DefaultHistoryPath();
    monitor::TfrmMain frmMain(std::move(services));
    return platform::ShowAndRun(frmMain, &monitor::TfrmMain::QuitRequested, prompter);
}

}  // namespace

int main(int argc, char** argv) {
    return platform::RunProgram(
        argc, argv,
        {QStringLiteral("Vantor"), QStringLiteral("1.3"),
         QStringLiteral("Vantor, the game-server monitor."), QStringLiteral(":/monitor/icons")},
        Run);
}
