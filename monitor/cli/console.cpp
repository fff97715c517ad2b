/*
 * Writes vantor-query's messages to standard error in the local encoding, and its listings to
 * standard output as raw bytes.
 */
#include "monitor/cli/console.h"

#include <cstdio>

namespace monitor::cli {

void PrintError(const QString& text) {
    std::fprintf(stderr, "vantor-query: %s\n", text.toLocal8Bit().constData());
}

void WriteOut(const QString& text) {
    WriteOut(text.toUtf8());
}

void WriteOut(const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

}  // namespace monitor::cli
