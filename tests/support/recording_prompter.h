#pragma once
// A Prompter for tests: keeps every box and beep in order and answers confirmations as scripted.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/prompter.h"

namespace testsupport {

class RecordingPrompter final : public platform::Prompter {
public:
    struct Shown {
        bool isConfirm = false;
        QString caption;
        QString text;
        platform::PromptIcon icon = platform::PromptIcon::None;
        platform::PromptOwner owner = platform::PromptOwner::MainWindow;
    };

    QList<Shown> shown;  // every box, in order
    int beeps = 0;
    QStringList events;          // "beep", "message", "confirm" in order of occurrence
    QList<bool> confirmAnswers;  // answers for Confirm, taken from the front; true (OK) when empty
    // Runs while a message is up, after it was recorded: a test can keep the event loop going
    // as a real box does until the player closes it.
    std::function<void()> whileShown;

    void Message(const QString& caption, const QString& text,
                 platform::PromptIcon icon = platform::PromptIcon::None,
                 platform::PromptOwner owner = platform::PromptOwner::MainWindow) override;
    bool Confirm(const QString& caption, const QString& text,
                 platform::PromptIcon icon = platform::PromptIcon::None) override;
    void Beep() override;

    QStringList Texts() const;  // the texts of `shown`, in order
};

}  // namespace testsupport
