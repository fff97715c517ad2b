#include "monitor/forms/nick.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "monitor/forms/dialog_frame.h"
#include "monitor/join/nicknames.h"
#include "monitor/session/monitor_session.h"

namespace monitor {

namespace {

// Enter in the input field moves on to "&Add" instead of pressing a button.
class EnterMovesFocus final : public QObject {
public:
    EnterMovesFocus(QObject* parent, QWidget* target) : QObject(parent), m_target(target) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_target->setFocus();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_target;
};

}  // namespace

TfrmNick::TfrmNick(MonitorSession& session, QWidget* parent) : QDialog(parent), m_session(session) {
    SetUpDialogFrame(*this, "frmNick", "Nicknames", 154, 244);

    m_list = new QListWidget(this);
    m_list->setObjectName("ListBox1");
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    SetTealLook(*m_list);
    m_current = new QLabel(this);
    m_current->setObjectName("lblNick");
    m_select = new QPushButton("&Select", this);
    m_select->setObjectName("btnSelect");
    m_remove = new QPushButton("&Remove", this);
    m_remove->setObjectName("btnRemove");
    m_input = new QLineEdit(this);
    m_input->setObjectName("Edit1");
    m_input->setMaxLength(kMaxNicknameChars);
    m_add = new QPushButton("&Add", this);
    m_add->setObjectName("btnAdd");
    m_close = new QPushButton("&Close", this);
    m_close->setObjectName("btnClose");

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(2);
    layout->addWidget(new QLabel(" Select Nickname ", this));
    layout->addWidget(m_list, 1);
    layout->addWidget(m_current);
    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(m_select);
    listButtons->addWidget(m_remove);
    layout->addLayout(listButtons);
    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    layout->addWidget(separator);
    layout->addWidget(new QLabel("New Nickname ", this));
    layout->addWidget(m_input);
    auto* inputButtons = new QHBoxLayout;
    inputButtons->addWidget(m_add);
    inputButtons->addWidget(m_close);
    layout->addLayout(inputButtons);

    for (QPushButton* button : {m_select, m_remove, m_add, m_close}) {
        button->setFixedHeight(23);
    }
    m_input->installEventFilter(new EnterMovesFocus(this, m_add));
    connect(m_add, &QPushButton::clicked, this, &TfrmNick::btnAddClick);
    connect(m_remove, &QPushButton::clicked, this, &TfrmNick::btnRemoveClick);
    connect(m_select, &QPushButton::clicked, this, &TfrmNick::btnSelectClick);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &TfrmNick::btnSelectClick);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmNick::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) {
        return;
    }
    if (std::optional<QList<QByteArray>> names = m_session.StoredNicknames()) {
        m_names = std::move(*names);
        ShowNames();
    }
    ShowFirstName();
}

void TfrmNick::ShowNames() {
    m_list->clear();
    for (const QByteArray& name : m_names) {
        m_list->addItem(FromLatin1(name));
    }
}

// An emptied list leaves the label with the name it showed last.
void TfrmNick::ShowFirstName() {
    if (!m_names.isEmpty()) {
        m_current->setText(FromLatin1(m_names.first()));
    }
}

void TfrmNick::WriteList() {
    m_session.StoreNicknames(m_names);
}

int TfrmNick::SelectedRow() const {
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    return selected.isEmpty() ? -1 : m_list->row(selected.first());
}

void TfrmNick::btnAddClick() {
    if (m_input->text().isEmpty()) {
        return;
    }
    if (m_names.size() >= kNicknameCapacity) {
        ShowDialogMessage(m_session.Prompter(), "Sorry! - Max Nicks = 10");
    } else {
        const QByteArray name = ReplaceCharacters(m_input->text().toLatin1());
        m_input->setText(FromLatin1(name));
        m_names.append(name);
        ShowNames();
        WriteList();
    }
    m_input->clear();
    m_close->setFocus();
    ShowFirstName();
}

void TfrmNick::btnRemoveClick() {
    if (m_names.isEmpty()) {
        return;
    }
    const int row = SelectedRow();
    if (row >= 0 && row < m_names.size()) {
        m_names.removeAt(row);
        ShowNames();
        WriteList();
    }
    ShowFirstName();
}

void TfrmNick::btnSelectClick() {
    const int row = SelectedRow();
    if (m_names.isEmpty() || row == 0) {
        return;
    }
    if (row > 0) {
        SelectNickname(m_names, row);
        ShowNames();
    }
    ShowFirstName();
    WriteList();
}

}  // namespace monitor
