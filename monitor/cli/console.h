#pragma once
// vantor-query's two outlets: listings to standard output as UTF-8, messages to standard error
// after the program's name.

#include <QByteArray>
#include <QString>

namespace monitor::cli {

void PrintError(const QString& text);
// Written and flushed at once, so a reader of a pipe sees each listing as it comes.
void WriteOut(const QString& text);
void WriteOut(const QByteArray& bytes);

}  // namespace monitor::cli
