/*
 * Decides which build of the game a System folder holds (a Windows program started through Wine,
 * or a native program), where its programs and ini files are, and how to start them.
 * ReadGameBuildSettings reads the launcher settings once. DetectGameBuild combines those settings
 * with the files on disk into a GameBuild. ComposeGameStart turns a build and a role into a
 * program, arguments, working folder and Wine prefix, or into a failure with a shell-style code.
 * StartGame runs that command and records the started pid, and OpenWithBuild opens any file,
 * sending Windows programs through the same Wine command.
 */
#include "kestrava/game_build.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <array>

#include "kestrava/game_files.h"
#include "kestrava/game_runs.h"
#include "platform/file_ops.h"
#include "platform/ini_file.h"
#include "platform/program_folder.h"

using namespace Qt::Literals::StringLiterals;

namespace kestrava {

using platform::FileExists;
using platform::InFolder;
using platform::IniSnapshot;
using platform::IsNativeProgram;
using platform::kMaxIniBytes;
using platform::kShellFailed;
using platform::kShellFileNotFound;
using platform::kShellNoProgram;
using platform::Result;
using platform::ShellStart;
using platform::SplitCommandLine;
using platform::StartProgram;

namespace {

// Taken relative to the home folder; it is the native build's preference folder when no setting
// names one.
constexpr char16_t kDefaultPreferenceFolder[] = u".utpg/System";

struct NativePair {
    const char16_t* client;  // relative to System/
    const char16_t* server;
};
// 64-bit first (installers often leave only those), then ARM64, then the 32-bit 469b programs.
constexpr std::array<NativePair, 4> kNativePrograms{{
    {u"../System64/ut-bin-amd64", u"../System64/ucc-bin-amd64"},
    {u"../System64/ut-bin", u"../System64/ucc-bin"},
    {u"../SystemARM64/ut-bin-arm64", u"../SystemARM64/ucc-bin-arm64"},
    {u"ut-bin", u"ucc-bin"},
}};

// The first prefix that matches a word wins, so each word is rewritten at most once.
constexpr std::array<QStringView, 4> kFileWordPrefixes{u"-ini=", u"ini=", u"UserIni=", u"Log="};

// Adds a slash only when it is missing, so applying it twice gives the same folder.
QString WithSlash(QString folder) {
    if (!folder.endsWith(u'/')) {
        folder += u'/';
    }
    return folder;
}

// "~/x" -> home + "/x"; a relative path is taken relative to base.
QString Expanded(const QString& path, const QString& homeFolder, const QString& base) {
    QString expanded = path;
    // Only "~" and "~/..." are expanded: with home "/home/a", "~/p" becomes "/home/a/p" and "~"
    // becomes "/home/a/"; "~x" stays relative and is joined to base.
    if (expanded == u"~"_s || expanded.startsWith(u"~/"_s)) {
        expanded = WithSlash(homeFolder) + expanded.mid(2);
    }
    if (QFileInfo(expanded).isRelative()) {
        return InFolder(base, expanded);
    }
    return QDir::cleanPath(expanded);
}

// The first program of the list (client or server side) that exists, as an absolute path.
QString FirstNative(const QString& systemFolder, bool server) {
    // The array's order is the preference: the first entry that exists wins, whichever later ones
    // also exist.
    for (const NativePair& pair : kNativePrograms) {
        const QString path = InFolder(systemFolder, server ? pair.server : pair.client);
        if (FileExists(path)) {
            return QFileInfo(path).absoluteFilePath();
        }
    }
    return {};
}

QString FileNameOf(const char16_t* relative) {
    return QFileInfo(QString::fromUtf16(relative)).fileName();
}

// Lists every name searched: the Windows name, then each distinct native file name. For the client
// that gives the Windows name, "ut-bin-amd64, ut-bin or ut-bin-arm64", because two entries share
// the name "ut-bin".
QString LookedFor(const char16_t* windows, bool server) {
    QStringList names{QString::fromUtf16(windows)};
    for (const NativePair& pair : kNativePrograms) {
        const QString name = FileNameOf(server ? pair.server : pair.client);
        if (!names.contains(name)) {
            names.append(name);
        }
    }
    const QString last = names.takeLast();
    return names.join(u", "_s) + u" or "_s + last;
}

// Why a file the native build would read from the preference folder cannot be used; empty
// when it can (or is not there).
QString UnreadableReason(const QString& folder, const QString& file) {
    // Without the trailing '/', so that a file in the folder's place is seen as one.
    const QFileInfo folderInfo(QDir::cleanPath(folder));
    // A missing folder is no problem; the game then keeps the files in System/.
    if (!folderInfo.exists()) {
        return {};
    }
    // Reading a file inside a folder needs both read and execute permission on it.
    if (!folderInfo.isDir() || !folderInfo.isReadable() || !folderInfo.isExecutable()) {
        return u"The game's preference folder %1 cannot be read."_s.arg(folder);
    }
    if (!QFileInfo::exists(file)) {
        return {};
    }
    QFile ini(file);
    // A directory or other non-regular file at that path counts as unreadable too.
    if (!QFileInfo(file).isFile() || !ini.open(QIODevice::ReadOnly)) {
        return u"%1 cannot be read: %2"_s.arg(file, ini.errorString());
    }
    // A file above kMaxIniBytes is reported instead of being read.
    if (ini.size() > kMaxIniBytes) {
        return u"%1 cannot be read: it is larger than %2 bytes."_s.arg(file).arg(kMaxIniBytes);
    }
    return {};
}

// The key is kept beside the path so that messages can name the setting the program came from.
GameProgram Named(const QString& setting, const char* key, const QString& homeFolder,
                  const QString& systemFolder) {
    return {Expanded(setting, homeFolder, systemFolder), QString::fromLatin1(key)};
}

}  // namespace

GameBuildSettings ReadGameBuildSettings(const QString& systemFolder) {
    // One read for all the keys; a file that is missing or cannot be read leaves them empty.
    const IniSnapshot ini(InFolder(systemFolder, QString::fromLatin1(kLauncherSettingsFileName)));
    // Values are trimmed, so a setting of spaces counts as empty and falls back to detection.
    auto read = [&](const char* key) {
        return QString::fromUtf8(ini.ReadString(kLauncherSettingsSection, key)).trimmed();
    };
    return {read(kGameBuildKey),        read(kGameProgramKey), read(kServerProgramKey),
            read(kPreferenceFolderKey), read(kWineCommandKey), read(kWinePrefixKey)};
}

bool GameProgram::IsWindowsProgram() const {
    // Only the suffix decides, in any case; the file's contents are not examined.
    return path.endsWith(u".exe"_s, Qt::CaseInsensitive);
}

QString GameProgram::ShownName() const {
    // A found program shows by file name; one named by a setting shows its full expanded path.
    return settingKey.isEmpty() ? QFileInfo(path).fileName() : path;
}

bool GameBuild::HasClient() const {
    // The file must exist now; a resolved path alone is not enough.
    return !client.path.isEmpty() && FileExists(client.path);
}

QString GameBuild::ClientLookedFor() const {
    // A program named by a setting is shown as that path, otherwise as the list of every name
    // searched.
    if (!client.settingKey.isEmpty()) {
        return client.path;
    }
    return LookedFor(kWindowsClientProgram, false);
}

QString GameBuild::ServerLookedFor() const {
    if (!server.settingKey.isEmpty()) {
        return server.path;
    }
    return LookedFor(kWindowsServerProgram, true);
}

namespace {

// The program the build would start in role, as a path; relative to System/ for the native
// build's first choice when none of its programs was found.
QString StartedPath(const GameBuild& build, GameRole role) {
    // Only the native build can leave a path empty, because the Windows build always gets the
    // absolute path of its expected program, found or not.
    const GameProgram& program = role == GameRole::Client ? build.client : build.server;
    if (!program.path.isEmpty()) {
        return program.path;
    }
    // With nothing found, the first native pair is named: ProgramName gives "ut-bin-amd64" and
    // ProgramPlace "in System64/".
    const NativePair& first = kNativePrograms.front();
    return InFolder(build.systemFolder, role == GameRole::Client ? first.client : first.server);
}

}  // namespace

QString GameBuild::ProgramName(GameRole role) const {
    return QFileInfo(StartedPath(*this, role)).fileName();
}

QString GameBuild::ProgramPlace(GameRole role) const {
    const GameProgram& program = role == GameRole::Client ? client : server;
    if (!program.settingKey.isEmpty()) {
        return u"set as "_s + program.settingKey;
    }
    return u"in "_s + QFileInfo(StartedPath(*this, role)).dir().dirName() + u'/';
}

GameBuild DetectGameBuild(const QString& systemFolder, const GameBuildSettings& settings,
                          const QString& homeFolder) {
    GameBuild build;
    build.systemFolder = WithSlash(systemFolder);
    const QString& system = build.systemFolder;
    const QString windowsClient = InFolder(system, kWindowsClientProgram);
    const QString windowsServer = InFolder(system, kWindowsServerProgram);

    // The choice runs: an explicit build setting, then the suffix of a named game program, then
    // the files on disk. A named "~/g/Game.EXE" selects the Windows build.
    if (settings.build.compare(u"Native"_s, Qt::CaseInsensitive) == 0) {
        build.native = true;
    } else if (settings.build.compare(u"Windows"_s, Qt::CaseInsensitive) == 0) {
        build.native = false;
    } else if (!settings.gameProgram.isEmpty()) {
        build.native = !settings.gameProgram.endsWith(u".exe"_s, Qt::CaseInsensitive);
    } else {
        // The Windows build wins when both are there: it is what the mod was made for.
        build.native = !FileExists(windowsClient) && !FirstNative(system, false).isEmpty();
    }

    if (!settings.gameProgram.isEmpty()) {
        // A named program is taken even when it does not exist; ComposeGameStart reports that when
        // starting.
        build.client = Named(settings.gameProgram, kGameProgramKey, homeFolder, system);
    } else {
        build.client.path =
            build.native ? FirstNative(system, false) : QFileInfo(windowsClient).absoluteFilePath();
    }
    if (!settings.serverProgram.isEmpty()) {
        build.server = Named(settings.serverProgram, kServerProgramKey, homeFolder, system);
    } else {
        build.server.path =
            build.native ? FirstNative(system, true) : QFileInfo(windowsServer).absoluteFilePath();
    }

    build.wineCommand = settings.wineCommand.isEmpty() ? QString::fromLatin1(kDefaultWineCommand)
                                                       : settings.wineCommand;
    if (!settings.winePrefix.isEmpty()) {
        // A relative Wine prefix is resolved against System/, a "~" one against the home folder.
        build.winePrefix = Expanded(settings.winePrefix, homeFolder, system);
    }

    // Both ini files start in System/; the native build may replace each with its
    // preference-folder copy.
    build.gameIni = InFolder(system, QString::fromLatin1(kGameIniFileName));
    build.userIni = InFolder(system, QString::fromLatin1(kGameUserIniFileName));
    if (build.native) {
        // The inner WithSlash joins home and the default name; the outer one gives the chosen
        // folder a trailing slash.
        build.preferenceFolder =
            WithSlash(settings.preferenceFolder.isEmpty()
                          ? WithSlash(homeFolder) + QString::fromUtf16(kDefaultPreferenceFolder)
                          : Expanded(settings.preferenceFolder, homeFolder, system));
        const QString preferenceGameIni =
            InFolder(build.preferenceFolder, QString::fromLatin1(kGameIniFileName));
        // If the folder or its game ini cannot be used, both ini paths stay in System/ and the
        // reason is kept to be shown.
        build.preferenceProblem = UnreadableReason(build.preferenceFolder, preferenceGameIni);
        if (build.preferenceProblem.isEmpty()) {
            // The game reads each of the two files from the preference folder when it is there.
            if (FileExists(preferenceGameIni)) {
                build.gameIni = preferenceGameIni;
            }
            const QString preferenceUserIni =
                InFolder(build.preferenceFolder, QString::fromLatin1(kGameUserIniFileName));
            // The user ini gets its own check, since the first one covered only the game ini; an
            // unreadable user ini leaves the System/ one in place without a reason.
            if (FileExists(preferenceUserIni) &&
                UnreadableReason(build.preferenceFolder, preferenceUserIni).isEmpty()) {
                build.userIni = preferenceUserIni;
            }
        }
    }
    return build;
}

GameBuild DetectGameBuild(const QString& systemFolder) {
    return DetectGameBuild(systemFolder, ReadGameBuildSettings(systemFolder), QDir::homePath());
}

// Makes file-valued words absolute, because the native program runs with its own folder as working
// folder. With folder "/g/System/", "Log=game.log" becomes "Log=/g/System/game.log", while "Log="
// and "Log=/x.log" stay as they are.
QStringList WithAbsoluteFileWords(const QStringList& words, const QString& folder) {
    QStringList result;
    result.reserve(words.size());
    for (const QString& word : words) {
        QString changed = word;
        for (QStringView prefix : kFileWordPrefixes) {
            // Case-insensitive, so "INI=a.ini" matches and keeps its own spelling of the prefix
            // through word.left.
            if (!word.startsWith(prefix, Qt::CaseInsensitive)) {
                continue;
            }
            const QString name = word.mid(prefix.size());
            if (!name.isEmpty() && QFileInfo(name).isRelative()) {
                changed = word.left(prefix.size()) + InFolder(folder, name);
            }
            // Stops at the first matching prefix even when the word is left unchanged.
            break;
        }
        result.append(changed);
    }
    return result;
}

namespace {

// The Wine program of build's Wine command (a name looked up on PATH, or a path), with the
// command's further words in *words; empty when it cannot be found.
QString FindWine(const GameBuild& build, QStringList* words) {
    *words = SplitCommandLine(build.wineCommand);
    // The first word is the Wine program; the rest stay in *words and go before the game program.
    const QString wineName = words->isEmpty() ? QString() : words->takeFirst();
    if (wineName.isEmpty()) {
        return {};
    }
    // A word with a slash must itself be a runnable program, and a bare name is searched on PATH;
    // either way, not finding it gives an empty result.
    return wineName.contains(u'/') ? (IsNativeProgram(wineName) ? wineName : QString())
                                   : QStandardPaths::findExecutable(wineName);
}

}  // namespace

GameStart ComposeGameStart(const GameBuild& build, GameRole role, const QString& parameters) {
    const GameProgram& program = role == GameRole::Client ? build.client : build.server;
    const QString shown =
        program.path.isEmpty()
            ? (role == GameRole::Client ? build.ClientLookedFor() : build.ServerLookedFor())
            : program.path;
    const QString namedBy =
        program.settingKey.isEmpty()
            ? QString()
            : u" (named by %1 in %2)"_s.arg(program.settingKey,
                                            QString::fromLatin1(kLauncherSettingsFileName));
    GameStart start;
    // An empty path (a native build with nothing found) and a missing named file both give
    // file-not-found.
    if (program.path.isEmpty() || !FileExists(program.path)) {
        start.failureCode = kShellFileNotFound;
        start.failure = u"The game program %1%2 was not found."_s.arg(shown, namedBy);
        return start;
    }
    const QStringList words = SplitCommandLine(parameters);
    // A runnable file starts directly, even when its name ends in .exe.
    if (IsNativeProgram(program.path)) {
        start.program = program.path;
        if (program.IsWindowsProgram()) {
            start.arguments = words;  // a stand-in for the Windows program, as started today
        } else {
            start.arguments = WithAbsoluteFileWords(words, build.systemFolder);
            start.workingFolder = QFileInfo(program.path).absolutePath();
        }
        return start;
    }
    // A file that is neither runnable nor .exe cannot go through Wine either.
    if (!program.IsWindowsProgram()) {
        start.failureCode = kShellFailed;
        start.failure =
            u"The game program %1%2 cannot be run: it is not an executable program "
            u"(check its execute permission)."_s.arg(shown, namedBy);
        return start;
    }
    QStringList wineWords;
    const QString wine = FindWine(build, &wineWords);
    if (wine.isEmpty()) {
        start.failureCode = kShellNoProgram;
        start.failure =
            u"Cannot start %1: the Windows build of the game runs through Wine, and \"%2\" was "
            u"not found. Install Wine (Debian package %3) or name the Wine command as %4 in %5."_s
                .arg(program.path, build.wineCommand, QString::fromLatin1(kWinePackage),
                     QString::fromLatin1(kWineCommandKey),
                     QString::fromLatin1(kLauncherSettingsFileName));
        return start;
    }
    // The command is Wine, its own further words, the game program and then the parameters, with
    // no working folder and no path rewriting.
    start.program = wine;
    start.arguments = wineWords;
    start.arguments.append(program.path);
    start.arguments += words;
    start.winePrefix = build.winePrefix;
    return start;
}

Result StartGame(const GameBuild& build, GameRole role, const QString& parameters) {
    const GameStart start = ComposeGameStart(build, role, parameters);
    // A composed failure returns its message and code without starting anything.
    if (!start.CanStart()) {
        return Result::Failure(start.failure, start.failureCode);
    }
    qint64 pid = 0;
    Result started =
        StartProgram(start.program, start.arguments, start.workingFolder, start.winePrefix, &pid);
    // Only a successful start that reports a pid is recorded as a game run.
    if (started && pid > 0) {
        RecordGameRun(pid);
    }
    return started;
}

Result OpenWithBuild(const GameBuild& build, const QString& file, const QString& parameters) {
    const QFileInfo info(file);
    // An .exe that is itself runnable opens through the shell like any other file.
    const bool isWindowsProgram = info.isFile() &&
                                  info.suffix().compare(u"exe"_s, Qt::CaseInsensitive) == 0 &&
                                  !IsNativeProgram(info.absoluteFilePath());
    if (!isWindowsProgram) {
        return ShellStart(file, parameters);
    }
    QStringList arguments;
    const QString wine = FindWine(build, &arguments);
    if (wine.isEmpty()) {
        return Result::Failure(
            u"Cannot start %1: Windows programs run through Wine, and \"%2\" was not found. "
            u"Install Wine (Debian package %3) or name the Wine command as %4 in %5."_s.arg(
                file, build.wineCommand, QString::fromLatin1(kWinePackage),
                QString::fromLatin1(kWineCommandKey),
                QString::fromLatin1(kLauncherSettingsFileName)),
            kShellNoProgram);
    }
    arguments.append(info.absoluteFilePath());
    arguments += SplitCommandLine(parameters);
    // No working folder is passed, only the build's Wine prefix.
    return StartProgram(wine, arguments, {}, build.winePrefix);
}

}  // namespace kestrava
