#include "platform/ui/message_box_prompter.h"

#include <QApplication>
#include <QMessageBox>

namespace platform {

namespace {

QMessageBox::Icon ToBoxIcon(PromptIcon icon) {
    switch (icon) {
        case PromptIcon::Information:
            return QMessageBox::Information;
        case PromptIcon::Warning:
            return QMessageBox::Warning;
        case PromptIcon::Error:
            return QMessageBox::Critical;
        case PromptIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

void MessageBoxPrompter::Message(const QString& caption, const QString& text, PromptIcon icon,
                                 PromptOwner owner) {
    QMessageBox box(ToBoxIcon(icon), caption, text, QMessageBox::Ok,
                    owner == PromptOwner::MainWindow ? m_owner : nullptr);
    box.setTextFormat(Qt::PlainText);  // texts may hold '<' from files and servers
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
}

bool MessageBoxPrompter::Confirm(const QString& caption, const QString& text, PromptIcon icon) {
    QMessageBox box(ToBoxIcon(icon), caption, text, QMessageBox::Ok | QMessageBox::Cancel, m_owner);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

void MessageBoxPrompter::Beep() {
    QApplication::beep();
}

}  // namespace platform
