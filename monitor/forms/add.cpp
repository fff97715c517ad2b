#include "monitor/forms/add.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "monitor/forms/dialog_frame.h"
#include "monitor/session/monitor_session.h"
#include "monitor/settings/server_list.h"
#include "platform/conversions.h"

namespace monitor {

namespace {

const QString kDefaultPort = QStringLiteral("7777");

}  // namespace

TfrmAdd::TfrmAdd(MonitorSession& session, std::function<void()> openFinder, QWidget* parent)
    : QDialog(parent), m_session(session), m_openFinder(std::move(openFinder)) {
    SetUpDialogFrame(*this, "frmAdd", " Add Server ", 366, 201);

    m_listView = MakeServerListView(*this);
    m_listView->setFocusPolicy(Qt::NoFocus);
    m_address = new QLineEdit(this);
    m_address->setObjectName("Edit1");
    m_port = new QLineEdit(kDefaultPort, this);
    m_port->setObjectName("Edit2");
    m_add = new QPushButton("  &Add Server   ", this);
    m_add->setObjectName("btnAdd");
    m_add->setDefault(true);
    m_close = new QPushButton("&Close", this);
    m_close->setObjectName("btnClose");
    auto* find = new QPushButton("&Find Servers...", this);
    find->setObjectName("btnFind");

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(2);
    layout->addWidget(new QLabel("Current Servers ", this));
    layout->addWidget(m_listView, 1);
    auto* fields = new QHBoxLayout;
    fields->addWidget(new QLabel("Enter Server IP Address ", this));
    fields->addWidget(m_address, 1);
    fields->addWidget(new QLabel("Port number ", this));
    m_port->setFixedWidth(48);
    fields->addWidget(m_port);
    layout->addLayout(fields);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(find);
    buttons->addStretch();
    buttons->addWidget(m_add);
    buttons->addWidget(m_close);
    layout->addLayout(buttons);

    connect(m_add, &QPushButton::clicked, this, &TfrmAdd::btnAddClick);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    connect(find, &QPushButton::clicked, this, [this] {
        if (m_openFinder) {
            m_openFinder();
        }
        ReadLists();
    });
}

void TfrmAdd::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) {
        return;  // the window system showing it again is no new opening
    }
    ReadLists();
    m_address->clear();
    m_port->setText(kDefaultPort);
    m_address->setFocus();
}

void TfrmAdd::ReadLists() {
    ReadServerListView(*m_listView, m_session.Settings().SettingsPath(), m_lines);
}

bool TfrmAdd::WriteList() {
    QString error;
    switch (WriteDialogServers(m_session.Settings().SettingsPath(), m_lines, false, &error)) {
        case WriteListResult::NoServers:
            ShowDialogMessage(m_session.Prompter(), "There are no Servers!");
            return false;
        case WriteListResult::TooMany:
            ShowDialogMessage(m_session.Prompter(), "Sorry!\nMaximum Servers allowed is 20");
            return false;
        case WriteListResult::Failed:
            ShowWriteFailure(m_session.Prompter(), error);
            return false;
        case WriteListResult::Written:
            break;
    }
    m_address->clear();
    m_port->setText(kDefaultPort);
    return true;
}

void TfrmAdd::btnAddClick() {
    const CheckedEntry entry = CheckServerEntry(m_address->text(), m_port->text());
    if (entry.check == EntryCheck::NotAnInteger) {
        m_session.ShowConversionError(platform::NotAnIntegerMessage(m_port->text()));
        return;
    }
    if (entry.check == EntryCheck::Incorrect) {
        m_session.Prompter().Beep();
        ShowDialogMessage(m_session.Prompter(), "Incorrect Entry!");
        m_address->setFocus();
        return;
    }
    m_lines.append(entry.address + ':' + entry.port + " Unknown");
    const bool isWritten = WriteList();
    ReadLists();
    if (isWritten) {
        m_session.AddServer("Unknown", "----", entry.address, entry.port);
    }
    m_address->clear();
    m_port->setText(kDefaultPort);
    m_close->setFocus();
}

}  // namespace monitor
