#pragma once
// The real Prompter: QMessageBox over the program's main window, and QApplication::beep().

#include "platform/prompter.h"

class QWidget;

namespace platform {

class MessageBoxPrompter final : public Prompter {
public:
    explicit MessageBoxPrompter(QWidget* owner = nullptr) : m_owner(owner) {}
    void SetOwner(QWidget* owner) { m_owner = owner; }

    void Message(const QString& caption, const QString& text, PromptIcon icon,
                 PromptOwner owner = PromptOwner::MainWindow) override;
    bool Confirm(const QString& caption, const QString& text, PromptIcon icon) override;
    void Beep() override;

private:
    QWidget* m_owner;
};

}  // namespace platform
