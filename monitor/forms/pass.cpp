#include "monitor/forms/pass.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "monitor/forms/dialog_frame.h"
#include "monitor/join/nicknames.h"
#include "monitor/session/monitor_session.h"

namespace monitor {

TfrmPass::TfrmPass(MonitorSession& session, QWidget* parent, const QByteArray& currentPassword)
    : QDialog(parent), m_session(session) {
    SetUpDialogFrame(*this, "frmPass", "Game Password", 214, 73);

    m_password = new QLineEdit(FromLatin1(currentPassword), this);
    m_password->setObjectName("Edit1");
    m_password->setMaxLength(kMaxPasswordChars);
    m_password->setEchoMode(QLineEdit::Password);
    // One "*" per character whatever the style's own mask character is.
    m_password->setStyleSheet("QLineEdit { lineedit-password-character: 42; }");
    m_use = new QPushButton("&Use", this);
    m_use->setObjectName("btnUse");
    m_use->setDefault(true);
    m_discard = new QPushButton("&Discard", this);
    m_discard->setObjectName("btnDiscard");
    m_close = new QPushButton("&Close", this);
    m_close->setObjectName("btnClose");

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_password);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_use);
    buttons->addWidget(m_discard);
    buttons->addWidget(m_close);
    layout->addLayout(buttons);

    connect(m_use, &QPushButton::clicked, this, &TfrmPass::btnUseClick);
    connect(m_discard, &QPushButton::clicked, this, &TfrmPass::btnDiscardClick);
    connect(m_close, &QPushButton::clicked, this, &TfrmPass::btnCloseClick);
}

void TfrmPass::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) {
        return;
    }
    if (m_password->text().isEmpty()) {
        m_password->setFocus();
    } else {
        m_discard->setFocus();
    }
}

void TfrmPass::btnUseClick() {
    if (m_password->text().isEmpty()) {
        return;
    }
    const QByteArray password = ReplaceCharacters(m_password->text().toLatin1());
    m_password->setText(FromLatin1(password));
    m_session.SetGamePassword(password);
    accept();
}

// The password itself changes only when the dialog is left with "&Close".
void TfrmPass::btnDiscardClick() {
    m_password->clear();
    m_close->setFocus();
}

void TfrmPass::btnCloseClick() {
    m_session.SetGamePassword(m_password->text().toLatin1());
    accept();
}

}  // namespace monitor
