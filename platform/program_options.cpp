#include "platform/program_options.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <cstdio>

#include "platform/program_folder.h"
#include "platform/quoted_text.h"

using namespace Qt::Literals::StringLiterals;

namespace platform {

namespace {

void PrintTo(FILE* stream, const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

}  // namespace

std::optional<ProgramOptions> ParseProgramOptions(const QCoreApplication& app,
                                                  const QString& description, int* exitCode) {
    auto finish = [exitCode](int code) -> std::optional<ProgramOptions> {
        if (exitCode) {
            *exitCode = code;
        }
        return std::nullopt;
    };

    QCommandLineParser parser;
    parser.setApplicationDescription(description);
    const QCommandLineOption helpOption({u"h"_s, u"help"_s}, u"Show this help and end."_s);
    const QCommandLineOption versionOption({u"v"_s, u"version"_s},
                                           u"Show the program's version and end."_s);
    const QCommandLineOption systemFolderOption(
        u"system-folder"_s,
        u"Use DIR as the game's System folder instead of the program's own folder."_s, u"DIR"_s);
    parser.addOption(helpOption);
    parser.addOption(versionOption);
    parser.addOption(systemFolderOption);

    const QString program = QCoreApplication::applicationName();
    if (!parser.parse(app.arguments())) {
        PrintProgramError(program, parser.errorText());
        return finish(2);
    }
    if (parser.isSet(helpOption)) {
        PrintTo(stdout, parser.helpText());
        return finish(0);
    }
    if (parser.isSet(versionOption)) {
        PrintTo(stdout, program + u' ' + QCoreApplication::applicationVersion() + u'\n');
        return finish(0);
    }
    if (!parser.positionalArguments().isEmpty()) {
        PrintProgramError(program,
                          u"unexpected argument '"_s + parser.positionalArguments()[0] + u"'"_s);
        return finish(2);
    }

    ProgramOptions options;
    QString folder;
    if (parser.isSet(systemFolderOption)) {
        folder = parser.value(systemFolderOption);
        if (!QFileInfo(folder).isDir()) {
            PrintProgramError(program, u"the folder '"_s + folder + u"' does not exist"_s);
            return finish(2);
        }
    }
    options.systemFolder = ProgramFolder(folder);
    options.systemFolderGiven = !folder.isEmpty();
    if (exitCode) {
        *exitCode = 0;
    }
    return options;
}

}  // namespace platform
