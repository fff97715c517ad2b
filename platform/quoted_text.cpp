/*
 * Makes outside text harmless for a terminal and writes error lines with it; PrintProgramError
 * passes every message through QuoteControls before it reaches standard error.
 */
#include "platform/quoted_text.h"

#include <cstdio>

namespace platform {

QString QuoteControls(QStringView text) {
    QString quoted;
    quoted.reserve(text.size());
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code < 0x20 || (code >= 0x7F && code < 0xA0)) {
            // Example: ESC (0x1B) becomes \x1b. The padding gives codes below 0x10 their second
            // digit.
            quoted += QStringLiteral("\\x") + QString::number(code, 16).rightJustified(2, u'0');
        } else {
            quoted += c;
        }
    }
    return quoted;
}

void PrintProgramError(QStringView program, const QString& message) {
    const QByteArray line =
        (program.toString() + QStringLiteral(": ") + QuoteControls(message) + u'\n').toLocal8Bit();
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}

}  // namespace platform
