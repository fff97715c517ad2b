/*
 * Decides how a file or address is opened and starts it without waiting. ShellStart sorts the
 * input into web address, native program, Windows .exe or anything else, and every path ends in
 * StartProgram: with the file itself, through wine, or through the desktop opener.
 * SplitCommandLine builds the arguments for the first two paths. IsNativeProgram tells a runnable
 * file from one that only carries the exec bit. Each outcome is a Result whose code is one of the
 * kShell constants.
 */
#include "platform/shell_start.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

namespace platform {

namespace {

bool IsWebAddress(const QString& file) {
    return file.startsWith(u"http://"_s, Qt::CaseInsensitive) ||
           file.startsWith(u"https://"_s, Qt::CaseInsensitive);
}

Result OpenWithDesktop(const QString& target) {
    // Looked up on PATH at each call; no opener is reported as kShellNoProgram, not as a failed
    // start.
    const QString opener = QStandardPaths::findExecutable(u"xdg-open"_s);
    if (opener.isEmpty()) {
        return Result::Failure(
            u"Cannot open %1: no program to open it was found (xdg-open is needed)."_s.arg(target),
            kShellNoProgram);
    }
    return StartProgram(opener, {target});
}

}  // namespace

Result StartProgram(const QString& program, const QStringList& arguments,
                    const QString& workingFolder, const QString& winePrefix, qint64* startedPid) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!workingFolder.isEmpty()) {
        process.setWorkingDirectory(workingFolder);
    }
    // The environment is copied and changed only when a prefix is given; otherwise the child
    // inherits it as is.
    if (!winePrefix.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"WINEPREFIX"_s, winePrefix);
        process.setProcessEnvironment(environment);
    }
    // On failure errorString gives the reason, which is returned with code kShellFailed (0).
    if (!process.startDetached(startedPid)) {
        return Result::Failure(u"Cannot start %1: %2"_s.arg(program, process.errorString()),
                               kShellFailed);
    }
    return Result::Success(kShellStarted);
}

// Files on Windows-formatted drives carry the exec bit whatever they hold, so the bit alone
// would send documents and Windows programs to a start that cannot succeed.
bool IsNativeProgram(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile() || !info.isExecutable()) {
        return false;
    }
    QFile file(info.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly)) {
        return true;  // execute-only: let the system decide
    }
    // The first four bytes decide: "#!" for a script, or the ELF signature for a compiled program.
    const QByteArray header = file.read(4);
    return header.startsWith("#!") || header == QByteArrayView(
                                                    "\x7f"
                                                    "ELF");
}

Result ShellStart(const QString& file, const QString& parameters) {
    // Checked before the existence test, because an http(s) address names no local file.
    if (IsWebAddress(file)) {
        return OpenWithDesktop(file);
    }
    const QFileInfo info(file);
    if (file.isEmpty() || !info.exists()) {
        return Result::Failure(u"The file %1 was not found."_s.arg(file), kShellFileNotFound);
    }
    if (IsNativeProgram(info.absoluteFilePath())) {
        return StartProgram(info.absoluteFilePath(), SplitCommandLine(parameters));
    }
    // Reached by a .exe whose header is not ELF or "#!", such as one on a Windows drive with the
    // exec bit set. Folders named *.exe fail isFile and go to the opener.
    if (info.isFile() && info.suffix().compare(u"exe"_s, Qt::CaseInsensitive) == 0) {
        const QString wine = QStandardPaths::findExecutable(u"wine"_s);
        if (wine.isEmpty()) {
            return Result::Failure(
                u"Cannot start %1: Wine is needed to run Windows programs "
                u"(Debian package wine)."_s.arg(file),
                kShellNoProgram);
        }
        // wine gets the program's absolute path first, then the split parameters.
        QStringList arguments{info.absoluteFilePath()};
        arguments += SplitCommandLine(parameters);
        return StartProgram(wine, arguments);
    }
    // Folders and executables that are neither native nor .exe also end here.
    return OpenWithDesktop(info.absoluteFilePath());
}

QStringList SplitCommandLine(const QString& parameters) {
    QStringList words;
    QString word;
    bool inWord = false;  // a word has begun (quotes alone make an empty word)
    bool inQuotes = false;
    const qsizetype size = parameters.size();
    qsizetype i = 0;
    while (i < size) {
        const QChar c = parameters[i];
        if (c == u'\\') {
            qsizetype backslashes = 0;
            while (i < size && parameters[i] == u'\\') {
                ++backslashes;
                ++i;
            }
            inWord = true;
            // Example: a, three backslashes, a quote, b gives one backslash and a literal quote,
            // so the word is a\"b. With two backslashes the quote is left in place and toggles
            // grouping on the next pass.
            if (i < size && parameters[i] == u'"') {
                // 2n backslashes before a quote: n backslashes, the quote groups;
                // 2n+1: n backslashes and a literal quote.
                word += QString(backslashes / 2, u'\\');
                if (backslashes % 2 == 1) {
                    word += u'"';
                    ++i;
                }
            } else {
                word += QString(backslashes, u'\\');
            }
            continue;
        }
        if (c == u'"') {
            inWord = true;
            // Example: "a""b" gives a"b. A quote that is last in the text only toggles.
            if (inQuotes && i + 1 < size && parameters[i + 1] == u'"') {
                word += u'"';  // "" inside quotes is one quote
                i += 2;
                continue;
            }
            inQuotes = !inQuotes;
            ++i;
            continue;
        }
        // Blanks inside quotes fall through to the append below and stay in the word.
        if (!inQuotes && (c == u' ' || c == u'\t')) {
            if (inWord) {
                words.append(word);
                word.clear();
                inWord = false;
            }
            ++i;
            continue;
        }
        word += c;
        inWord = true;
        ++i;
    }
    // inWord decides, not word.isEmpty(), so a trailing "" still gives an empty word.
    if (inWord) {
        words.append(word);
    }
    return words;
}

}  // namespace platform
