// Joining a server: the confirmation, the game start and the picture swap with its countdown.

#include "kestrava/game_build.h"
#include "kestrava/logo_swap.h"
#include "monitor/forms/main.h"
#include "monitor/join/join_command.h"
#include "platform/shell_start.h"

namespace monitor {

namespace {

constexpr int kRestoreTickMs = 1000;
// The countdown restores on the tick after this many: the twelfth at one tick a second.
constexpr int kRestoreAfterTicks = 10;

}  // namespace

void TfrmMain::btnJoinClick() {
    m_spectate = false;
    JoinSelected();
}

void TfrmMain::btnSpecClick() {
    m_spectate = true;
    JoinSelected();
}

void TfrmMain::JoinSelected() {
    const int index = SelectedIndex();
    if (index < 0 || index >= kServerCapacity) {
        return;
    }
    const ServerEntry& entry = m_table.entries[index];
    if (!IsJoinTarget(entry.address, entry.port)) {
        // The row stays in the list as it is; only the start is refused.
        Prompter().Message(QStringLiteral("Vantor"),
                           NotAJoinTargetMessage(ServerKey(index + 1), entry.address, entry.port),
                           platform::PromptIcon::Error);
        return;
    }
    JoinServer(entry.address + ':' + entry.port);
}

void TfrmMain::JoinServer(const QByteArray& target) {
    if (m_identity.userFileChoice == kestrava::UserFile::Mod) {
        ApplyUserFileChoice(kestrava::UserFile::Mod);
    }
    const int index = SelectedIndex();
    const QByteArray gameType =
        index >= 0 && index < kServerCapacity ? m_table.entries[index].gameType : QByteArray();
    const JoinCommand command = ComposeJoin(target, gameType, m_identity, m_spectate);

    Prompter().Beep();
    if (!Prompter().Confirm(QStringLiteral(" Joining Server as:"), command.confirmationText)) {
        return;
    }
    if (command.modServer && kestrava::SwapLogo(m_folder)) {
        m_restoreCountdown = 0;
        m_restorePending = true;
        Timer1().SetInterval(kRestoreTickMs);
        Timer1().SetEnabled(true);
    }

    const kestrava::GameBuild& build = m_settings.GameBuild();
    const platform::Result result =
        kestrava::StartGame(build, kestrava::GameRole::Client, command.FullParameters());
    if (result.Code() == platform::kShellFileNotFound) {
        Prompter().Message(QStringLiteral("File not found!"),
                           build.HasClient() ? build.client.ShownName() : build.ClientLookedFor(),
                           platform::PromptIcon::Error);
        return;
    }
    if (!result) {
        // The player has to learn that no game is coming; the window stays where it is.
        Prompter().Message(QStringLiteral("Could not start!"),
                           build.client.ShownName() + '\n' + result.Message(),
                           platform::PromptIcon::Error);
        return;
    }
    MinimiseToTray();
}

void TfrmMain::RestoreLogo() {
    kestrava::RestoreLogo(m_folder);
}

void TfrmMain::RestoreCountdownTick() {
    if (m_restoreCountdown > kRestoreAfterTicks) {
        m_restorePending = false;
        Timer1().SetEnabled(false);
        RestoreLogo();
    }
    ++m_restoreCountdown;
}

}  // namespace monitor
