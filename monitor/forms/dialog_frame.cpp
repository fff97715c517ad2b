/*
 * Shared helpers for the small modal dialogs. One fixes a dialog's title, window flags, modality
 * and size. Two build and fill the three-column stored-server list of the add and remove dialogs.
 * The others route a plain message through the prompter and clear focus once a dialog is up.
 */
#include "monitor/forms/dialog_frame.h"

#include <QDialog>
#include <QHeaderView>
#include <QPalette>
#include <QTimer>
#include <QTreeWidget>

#include "monitor/settings/server_address.h"

namespace monitor {

void SetUpDialogFrame(QDialog& dialog, const char* objectName, const QString& caption,
                      int clientWidth, int clientHeight) {
    dialog.setObjectName(objectName);
    dialog.setWindowTitle(caption);
    // The flags give only a title, a system menu and a close button, so there is no minimize or
    // maximize. Together with setFixedSize, the size hint keeps the dialog from being resized.
    dialog.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    dialog.setModal(true);
    dialog.setFixedSize(clientWidth, clientHeight);
}

QTreeWidget* MakeServerListView(QWidget& parent) {
    auto* list = new QTreeWidget(&parent);
    list->setObjectName("ListView1");
    list->setColumnCount(3);
    list->setHeaderLabels({"Server Name", "IP Address", "Port No."});
    list->setColumnWidth(0, 195);
    list->setColumnWidth(1, 100);
    list->setColumnWidth(2, 56);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->header()->setSectionsClickable(false);
    list->setSortingEnabled(false);
    SetTealLook(*list);
    SetGridLines(*list, true);
    return list;
}

void ShowServerListView(QTreeWidget& list, const std::optional<QList<StoredServer>>& servers) {
    if (!servers) {
        return;
    }
    // Cleared only when a list came back. The rows then follow the stored order, since sorting is
    // off.
    list.clear();
    for (const StoredServer& server : *servers) {
        SetItemTexts(*new QTreeWidgetItem(&list), {server.name, server.address, server.port});
    }
}

void ShowDialogMessage(platform::Prompter& prompter, const QString& text) {
    prompter.Message(QStringLiteral("Vantor"), text);
}

void LeaveNoControlFocused(QDialog& dialog) {
    // A zero-delay timer runs after the current events, once the dialog has shown and focused its
    // first control; clearing focus any earlier would be undone. Using the dialog as the timer's
    // context drops the call if the dialog is destroyed first.
    QTimer::singleShot(0, &dialog, [&dialog] {
        if (QWidget* focused = dialog.focusWidget()) {
            focused->clearFocus();
        }
    });
}

}  // namespace monitor
