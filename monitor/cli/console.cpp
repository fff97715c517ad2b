#include "monitor/cli/console.h"

#include "platform/quoted_text.h"
#include "platform/standard_streams.h"

namespace monitor::cli {

void PrintError(const QString& text) {
    platform::PrintProgramError(u"vantor-query", text);
}

bool WriteOut(const QString& text) {
    return WriteOut(text.toUtf8());
}

bool WriteOut(const QByteArray& bytes) {
    return platform::WriteStandardOutput(bytes);
}

}  // namespace monitor::cli
