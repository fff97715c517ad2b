#include "tests/support/recording_prompter.h"

namespace testsupport {

void RecordingPrompter::Message(const QString& caption, const QString& text,
                                platform::PromptIcon icon, platform::PromptOwner owner) {
    shown.append({false, caption, text, icon, owner});
    events.append(QStringLiteral("message"));
    if (whileShown) {
        whileShown();
    }
}

bool RecordingPrompter::Confirm(const QString& caption, const QString& text,
                                platform::PromptIcon icon) {
    shown.append({true, caption, text, icon});
    events.append(QStringLiteral("confirm"));
    return confirmAnswers.isEmpty() ? true : confirmAnswers.takeFirst();
}

void RecordingPrompter::Beep() {
    ++beeps;
    events.append(QStringLiteral("beep"));
}

QStringList RecordingPrompter::Texts() const {
    QStringList texts;
    for (const Shown& box : shown) {
        texts.append(box.text);
    }
    return texts;
}

}  // namespace testsupport
