#pragma once
// Starting programs and opening documents, in place of the Windows shell's "Open".
//
// The result's code follows the shell's convention: kShellStarted when started, 2 when the file
// does not exist; any other failure has its reason as the message, which the caller shows.
//
//  - An http(s) address, or an existing file (or folder) that is neither executable nor a
//    Windows program, goes to the desktop's opener ("xdg-open", looked up on PATH) as its one
//    argument; the parameter text is not passed on.
//  - An executable file (exec bit and a program or "#!" script header) is started directly, with
//  the parameter text split into words as a
//    Windows command line is; no shell runs in between, the working folder is inherited.
//  - Any other ".exe" (any letter case) runs through "wine" when wine is on PATH.
// Nothing is waited for: the started program runs on by itself.

#include <QString>
#include <QStringList>

#include "platform/result.h"

namespace platform {

inline constexpr int kShellStarted = 42;
inline constexpr int kShellFileNotFound = 2;
inline constexpr int kShellNoProgram = 31;  // nothing here can open it (no wine, no opener)
inline constexpr int kShellFailed = 0;      // the start itself failed

Result ShellStart(const QString& file, const QString& parameters = {});

// Starts program with exactly these arguments and waits for nothing. workingFolder empty:
// inherited; winePrefix not empty: set as WINEPREFIX in the program's environment. startedPid,
// when given, receives the started program's process id.
Result StartProgram(const QString& program, const QStringList& arguments,
                    const QString& workingFolder = {}, const QString& winePrefix = {},
                    qint64* startedPid = nullptr);

// A file this system can run itself: the exec bit set and an ELF or "#!" header.
bool IsNativeProgram(const QString& path);

// Splits a parameter text into words as a Windows command line is: blanks (space, tab)
// separate words, double quotes group (and are removed), "" inside quotes is one quote,
// leading and repeated blanks give no empty words (a quoted "" does). Backslashes are literal
// except before a quote: 2n of them give n and the quote groups, 2n+1 give n and a plain quote.
QStringList SplitCommandLine(const QString& parameters);

}  // namespace platform
