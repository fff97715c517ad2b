#pragma once
// The common frame of Vantor's small dialogs: a fixed client size, a single border with only
// the system-menu button, modal over the main window; and the teal list look.

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

#include "monitor/forms/teal_list.h"
#include "monitor/settings/server_address.h"
#include "platform/prompter.h"

class QDialog;
class QTreeWidget;
class QWidget;

namespace monitor {

void SetUpDialogFrame(QDialog& dialog, const char* objectName, const QString& caption,
                      int clientWidth, int clientHeight);

// The server list of the add and remove dialogs: name, address and port in three columns.
QTreeWidget* MakeServerListView(QWidget& parent);
// Fills it with the stored servers (MonitorSession::StoredServers); none (a missing file) leaves
// it as it is.
void ShowServerListView(QTreeWidget& list, const std::optional<QList<StoredServer>>& servers);

// Leaves no control focused once the dialog has come up (a dialog otherwise focuses its first
// button, which Enter would then press).
void LeaveNoControlFocused(QDialog& dialog);

// The message box every dialog uses for plain reports.
void ShowDialogMessage(platform::Prompter& prompter, const QString& text);

// The player's own texts (nicknames, the game password) are Latin-1, one byte a character;
// a server's texts are shown by their own rule (monitor/query/server_text.h).
inline QString FromLatin1(const QByteArray& text) {
    return QString::fromLatin1(text);
}

}  // namespace monitor
