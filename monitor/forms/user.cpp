/*
 * A small dialog offers two buttons, each handing its user-file choice to the session and then
 * closing the dialog as accepted.
 */
#include "monitor/forms/user.h"

#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "monitor/forms/dialog_frame.h"
#include "monitor/session/monitor_session.h"

namespace monitor {

TfrmUser::TfrmUser(MonitorSession& session, QWidget* parent) : QDialog(parent), m_session(session) {
    SetUpDialogFrame(*this, "frmUser", "User Files", 147, 95);

    auto* standard = new QPushButton("   Standard UT ", this);
    standard->setObjectName("btnUT");
    auto* mod = new QPushButton("     KVUser         ", this);
    mod->setObjectName("btnKVUser");
    for (QPushButton* button : {standard, mod}) {
        // With autoDefault off, neither button becomes the dialog's default, so Enter presses
        // neither.
        button->setAutoDefault(false);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->addWidget(new QLabel(" Select a User File ", this));
    layout->addWidget(standard);
    layout->addWidget(mod);

    connect(standard, &QPushButton::clicked, this, [this] {
        m_session.ApplyUserFileChoice(kestrava::UserFile::Standard);
        accept();
    });
    connect(mod, &QPushButton::clicked, this, [this] {
        m_session.ApplyUserFileChoice(kestrava::UserFile::Mod);
        accept();
    });
}

void TfrmUser::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only a show made from code clears the focus; a spontaneous show leaves it as it was.
    if (event->spontaneous()) {
        return;
    }
    LeaveNoControlFocused(*this);
}

}  // namespace monitor
