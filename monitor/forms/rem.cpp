#include "monitor/forms/rem.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "monitor/forms/dialog_frame.h"
#include "monitor/session/monitor_session.h"

namespace monitor {

TfrmRem::TfrmRem(MonitorSession& session, QWidget* parent) : QDialog(parent), m_session(session) {
    SetUpDialogFrame(*this, "frmRem", "Remove Server", 365, 178);

    m_listView = MakeServerListView(*this);
    m_remove = new QPushButton("Remove Server ", this);
    m_remove->setObjectName("btnRemove");
    m_close = new QPushButton("&Close", this);
    m_close->setObjectName("btnClose");

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(2);
    layout->addWidget(new QLabel("Select a Server ", this));
    layout->addWidget(m_listView, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_remove);
    buttons->addWidget(m_close);
    layout->addLayout(buttons);

    // Esc closes the dialog (QDialog's own cancel); it never removes a server.
    connect(m_remove, &QPushButton::clicked, this, &TfrmRem::btnRemoveClick);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmRem::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) {
        return;
    }
    ReadLists();
    m_close->setFocus();
}

void TfrmRem::ReadLists() {
    ShowServerListView(*m_listView, m_session.StoredServers());
}

void TfrmRem::btnRemoveClick() {
    const QList<QTreeWidgetItem*> selected = m_listView->selectedItems();
    if (selected.isEmpty()) {
        return;
    }
    const int index = m_listView->indexOfTopLevelItem(selected.first());
    if (index < 0) {
        return;
    }
    delete m_listView->takeTopLevelItem(index);
    if (!m_session.RemoveServer(index)) {
        // The file still lists the server: show what it holds.
        ReadLists();
    }
}

}  // namespace monitor
