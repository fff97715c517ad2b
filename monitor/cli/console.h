#pragma once
// vantor-query's two outlets: listings to standard output as UTF-8, messages to standard error
// after the program's name, with any control character of outside text in them quoted \xNN
// (platform::QuoteControls).

#include <QByteArray>
#include <QString>

namespace monitor::cli {

void PrintError(const QString& text);
// Written and flushed at once, so a reader of a pipe sees each listing as it comes.
// False when the output could not be written: its reader is gone.
bool WriteOut(const QString& text);
bool WriteOut(const QByteArray& bytes);

}  // namespace monitor::cli
