#pragma once
// Outside text made safe for a terminal: the one quoting rule for every message and listing a
// program writes with text it did not write itself (server texts, file lines, paths, arguments).
//
// Contract:
//  - Every control character (U+0000-U+001F and U+007F-U+009F: ESC sequences, BEL, backspace,
//    line breaks, DEL, the C1 controls) becomes "\xNN", two lower-case hex digits; every other
//    character stays as it is. The result holds no control character, so it cannot move the
//    cursor, ring, rewrite what was shown, or begin a line of its own.

#include <QString>
#include <QStringView>

namespace platform {

QString QuoteControls(QStringView text);

// Writes "program: message\n" to standard error, the message quoted by QuoteControls, in the
// locale's encoding, and flushes.
void PrintProgramError(QStringView program, const QString& message);

}  // namespace platform
