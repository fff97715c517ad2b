#include "monitor/forms/right.h"

#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <functional>

#include "monitor/forms/dialog_frame.h"
#include "monitor/session/monitor_session.h"

namespace monitor {

TfrmRight::TfrmRight(MonitorSession& session, std::function<void(int row)> showInformation,
                     QWidget* parent)
    : QDialog(parent), m_session(session), m_showInformation(std::move(showInformation)) {
    SetUpDialogFrame(*this, "frmRight", "Options", 131, 196);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 2, 3, 2);
    layout->setSpacing(1);
    const auto addButton = [&](const char* name, const char* caption,
                               const std::function<void()>& run) {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(name);
        button->setFixedSize(125, 23);
        // Enter must not run an action nobody chose; Esc (QDialog's cancel) closes.
        button->setAutoDefault(false);
        layout->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, run] {
            if (run) {
                run();
            }
            accept();
        });
    };
    addButton("btnRefresh", "Refresh Server  ", [this] { m_session.Refresh(m_serverIndex); });
    addButton("btnPing", "Ping Server       ", [this] { m_session.Ping(m_serverIndex); });
    addButton("btnLaunch", "  Join Server      ", [this] { m_session.Join(m_serverIndex, false); });
    addButton("btnSpecs", "Join as Spectator", [this] { m_session.Join(m_serverIndex, true); });
    addButton("btnInfo", " Server Info        ", [this] {
        if (m_showInformation) {
            m_showInformation(m_serverIndex);
        }
    });
    addButton("btnShiftUp", "  Shift up 1         ",
              [this] { m_session.ShiftServer(m_serverIndex, -1); });
    addButton("btnShiftDn", "Shift down 1       ",
              [this] { m_session.ShiftServer(m_serverIndex, +1); });
    addButton("btnClose", "&    Close           ", {});
}

void TfrmRight::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) {
        return;
    }
    LeaveNoControlFocused(*this);
}

}  // namespace monitor
