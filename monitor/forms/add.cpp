/*
 * Dialog that shows the stored server list and adds a typed address and port to it through
 * MonitorSession. Pasting into the address field, or finishing an edit there, calls SplitLink,
 * which uses ParseServerAddress to move a host-and-port text into the two fields. The Add button
 * runs that split once more, disables itself and passes both texts to AddServerByName, whose
 * callback comes back through AddEnded. Each opening that is not a spontaneous show rereads the
 * list and resets the fields to the default port.
 */
#include "monitor/forms/add.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "monitor/forms/dialog_frame.h"
#include "monitor/session/monitor_session.h"
#include "monitor/settings/server_address.h"

namespace monitor {

namespace {

const QString kDefaultPort = QStringLiteral("7777");

}  // namespace

TfrmAdd::TfrmAdd(MonitorSession& session, std::function<void()> openFinder, QWidget* parent)
    : QDialog(parent), m_session(session), m_openFinder(std::move(openFinder)) {
    SetUpDialogFrame(*this, "frmAdd", " Add Server ", 366, 201);

    // NoFocus keeps the list out of both click and tab focus, so focus moves only between the
    // edits and the buttons.
    m_listView = MakeServerListView(*this);
    m_listView->setFocusPolicy(Qt::NoFocus);
    m_address = new QLineEdit(this);
    m_address->setObjectName("Edit1");
    m_port = new QLineEdit(kDefaultPort, this);
    m_port->setObjectName("Edit2");
    m_add = new QPushButton("  &Add Server   ", this);
    m_add->setObjectName("btnAdd");
    // As the default button, Add is the one Enter presses while focus is in either field.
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
    // A paste (more than one character at once) or the end of an edit splits a link.
    connect(m_address, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The new text is compared with the previous one. Typing one character after "ab" grows it
        // by one and is not split. Pasting the nine characters "host:7777" into an empty field
        // grows it by nine and is split at once.
        const bool isPaste = text.size() - m_lastAddress.size() > 1;
        // Stored before the split because SplitLink's own setText fires this handler again. That
        // nested call compares the shorter host with the pasted text, so it is not taken as a
        // paste.
        m_lastAddress = text;
        if (isPaste) {
            SplitLink();
        }
    });
    connect(m_address, &QLineEdit::editingFinished, this, &TfrmAdd::SplitLink);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    connect(find, &QPushButton::clicked, this, [this] {
        if (m_openFinder) {
            m_openFinder();
        }
        // Read again after the finder closes, since its Add button can have stored more servers.
        ReadLists();
    });
}

TfrmAdd::~TfrmAdd() {
    // The address field loses its focus while the dialog's children go: no split then.
    m_address->disconnect(this);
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
    // When StoredServers gives no list, ShowServerListView keeps the rows already shown.
    ShowServerListView(*m_listView, m_session.StoredServers());
}

void TfrmAdd::SplitLink() {
    const QString text = m_address->text().trimmed();
    // Without a colon there is no port to split off, so a plain host stays as typed and the port
    // field keeps its value.
    if (!text.contains(u':')) {
        return;
    }
    const ParsedServerAddress parsed = ParseServerAddress(text);
    // When parsing yields no address, both fields are left as the player typed them.
    if (parsed.address) {
        m_address->setText(parsed.address->host);
        m_port->setText(QString::number(parsed.address->port));
    }
}

void TfrmAdd::btnAddClick() {
    SplitLink();
    // Stays disabled until AddEnded, so a second click cannot start another add while the first is
    // pending.
    m_add->setEnabled(false);
    // The callback may run after the dialog is gone. The QPointer is null then, and the result is
    // dropped.
    const QPointer<TfrmAdd> self(this);
    m_session.AddServerByName(m_address->text(), m_port->text(), [self](EntryCheck check) {
        if (self) {
            self->AddEnded(check);
        }
    });
}

void TfrmAdd::AddEnded(EntryCheck check) {
    m_add->setEnabled(true);
    // NotAnInteger leaves everything as typed, and Incorrect puts the cursor back in the address
    // field. Only Ok rereads the list, clears the address, restores the default port and moves
    // focus to Close.
    switch (check) {
        case EntryCheck::NotAnInteger:
            return;
        case EntryCheck::Incorrect:
            m_address->setFocus();
            return;
        case EntryCheck::Ok:
            break;
    }
    ReadLists();
    m_address->clear();
    m_port->setText(kDefaultPort);
    m_close->setFocus();
}

}  // namespace monitor
