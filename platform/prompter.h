#pragma once
// Message boxes, confirmations and the beep, behind an interface: the real one shows
// QMessageBox (platform/ui), tests use a recorder that answers as scripted.

#include <QString>

namespace platform {

enum class PromptIcon { None, Information, Warning, Error };

// Whose box it is: the program's main window's (the usual), or no window's (a plain box that
// stands on its own, as the system's own error boxes do).
enum class PromptOwner { MainWindow, None };

class Prompter {
public:
    virtual ~Prompter() = default;
    // A box with an OK button; returns when it is closed.
    virtual void Message(const QString& caption, const QString& text,
                         PromptIcon icon = PromptIcon::None,
                         PromptOwner owner = PromptOwner::MainWindow) = 0;
    // A box with OK and Cancel; true for OK (closing the box counts as Cancel).
    virtual bool Confirm(const QString& caption, const QString& text,
                         PromptIcon icon = PromptIcon::None) = 0;
    // The system's default sound.
    virtual void Beep() = 0;
};

}  // namespace platform
