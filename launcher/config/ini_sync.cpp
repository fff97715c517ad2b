#include "launcher/config/ini_sync.h"

#include <array>

#include "kestrava/game_files.h"
#include "kestrava/game_ini.h"
#include "platform/ascii_case.h"
#include "platform/file_ops.h"
#include "platform/ini_file.h"
#include "platform/program_folder.h"

using namespace Qt::Literals::StringLiterals;

namespace launcher {

namespace {

constexpr QByteArrayView kPatchMarker = "Paths=../KV_Maps/*.unr";
constexpr QByteArrayView kPatchAnchor = "[Engine.GameEngine]";
// LF only, as the game's own tools write these lines.
constexpr QByteArrayView kPatchBlock =
    "Paths=../KV_System/*.u\n"
    "Paths=../KV_Maps/*.unr\n"
    "Paths=../KV_Textures/*.utx\n"
    "Paths=../KV_Sounds/*.uax\n"
    "Paths=../KV_Music/*.umx\n";
// How far before the anchor the insertion point is looked for.
constexpr qsizetype kAnchorLookBackBytes = 10;

constexpr std::array<QByteArrayView, 11> kDriverSectionPrefixes = {
    "[Engine.En", "[WinDrv.Wi", "[XDrv.XCli", "[Audio.Gen", "[Galaxy.Ga", "[SoftDrv.S",
    "[GlideDrv.", "[MetalDrv.", "[OpenGLDrv", "[D3DDrv.D3", "[SglDrv.Sg"};

constexpr QByteArrayView kPlayerPawnSection = "Engine.PlayerPawn";
constexpr std::array<QByteArrayView, 17> kWeaponPriority = {
    "Firstling",   "Greyfinch", "Mawcaster", "ZR_Pulsar", "Slingcoil", "Burstline",
    "Chattermill", "Clampjaw",  "Hookviper", "None",      "None",      "None",
    "None",        "None",      "None",      "None",      "None"};

// Every byte but a control character: a letter outside ASCII (one byte of Windows-1252, or
// the bytes of one UTF-8 letter) is text of its line, never the end of it.
constexpr bool IsPrintable(unsigned char byte) {
    return byte >= 32;
}

}  // namespace

std::optional<SectionSpan> FindSection(QByteArrayView ini, QByteArrayView prefix) {
    const qsizetype start = platform::IndexOfIgnoringAsciiCase(ini, prefix);
    if (start < 0) {
        return std::nullopt;
    }
    // A header with a digit after its "[" is an array value in brackets, not a new section.
    for (qsizetype pos = start + 3; pos + 1 < ini.size(); ++pos) {
        if (ini[pos] == '[' && static_cast<unsigned char>(ini[pos + 1]) >= 65 &&
            static_cast<unsigned char>(ini[pos + 1]) <= 127) {
            return SectionSpan{start, pos - start};
        }
    }
    return std::nullopt;
}

std::optional<QByteArray> PatchedGamePaths(QByteArrayView ini) {
    // The marker anywhere means the paths are in, wherever a hand or another tool put them.
    if (platform::IndexOfIgnoringAsciiCase(ini, kPatchMarker) >= 0) {
        return std::nullopt;
    }
    const qsizetype anchor = platform::IndexOfIgnoringAsciiCase(ini, kPatchAnchor);
    if (anchor < 0) {
        return std::nullopt;
    }
    // The block goes right after the first line-end byte in the few bytes before the anchor.
    qsizetype insertAt = std::max<qsizetype>(0, anchor - kAnchorLookBackBytes);
    while (insertAt < anchor && IsPrintable(static_cast<unsigned char>(ini[insertAt]))) {
        ++insertAt;
    }
    if (insertAt < anchor) {
        ++insertAt;  // past the byte that ended the walk
    } else if (anchor > 0) {
        return std::nullopt;  // the anchor text is inside a line: not a header to patch
    }
    QByteArray patched;
    patched.reserve(ini.size() + kPatchBlock.size());
    patched.append(ini.first(insertAt));
    patched.append(kPatchBlock);
    patched.append(ini.sliced(insertAt));
    return patched;
}

QByteArray DriverSections(QByteArrayView ini) {
    QByteArray sections;
    for (QByteArrayView prefix : kDriverSectionPrefixes) {
        if (const std::optional<SectionSpan> span = FindSection(ini, prefix)) {
            sections.append(ini.sliced(span->start, span->length));
        }
    }
    return sections;
}

platform::Result PatchGamePaths(const QString& launcherFolder) {
    return PatchGameIni(
        platform::InFolder(launcherFolder, QString::fromLatin1(kestrava::kGameIniFileName)));
}

platform::Result PatchGameIni(const QString& path) {
    if (!platform::FileExists(path)) {
        return {};
    }
    // In the game's own encoding (one byte per character, UTF-8, or UTF-16LE with its mark),
    // which the rewrite keeps.
    platform::DecodedText ini;
    if (const platform::Result read = kestrava::ReadGameIniText(path, ini); !read) {
        return read;
    }
    if (std::optional<QByteArray> patched = PatchedGamePaths(ini.text)) {
        ini.text = std::move(*patched);
        // A failed write leaves the old file as it was; the next launch tries again.
        return platform::WriteIniText(path, ini);
    }
    return {};
}

std::optional<QByteArray> WithIniWrites(const QByteArray& content,
                                        const std::vector<IniWrite>& writes) {
    QByteArray data = content;
    for (const IniWrite& write : writes) {
        if (!platform::ApplyIniWrite(data, write.section, write.key, write.value)) {
            return std::nullopt;
        }
    }
    return data;
}

platform::Result PrepareUserConfiguration(const QString& launcherFolder, const QString& gameUserIni,
                                          QString& option) {
    option.clear();
    const QString target =
        platform::InFolder(launcherFolder, QString::fromLatin1(kestrava::kModUserIniFileName));
    if (platform::FileExists(target)) {
        option = QString::fromLatin1(kUserIniOption);
        return {};
    }
    const QString source =
        gameUserIni.isEmpty()
            ? platform::InFolder(launcherFolder,
                                 QString::fromLatin1(kestrava::kGameUserIniFileName))
            : gameUserIni;
    if (!platform::FileExists(source)) {
        return {};
    }
    // A User.ini that cannot be read gives no KVUser.ini at all, rather than one holding only
    // the weapon list.
    platform::DecodedText user;
    if (const platform::Result read = platform::ReadIniText(source, user); !read) {
        return read;
    }
    std::vector<IniWrite> weaponList;
    for (size_t i = 0; i < kWeaponPriority.size(); ++i) {
        weaponList.push_back({kPlayerPawnSection.toByteArray(),
                              "WeaponPriority[" + QByteArray::number(qulonglong(i)) + ']',
                              kWeaponPriority[i].toByteArray()});
    }
    std::optional<QByteArray> made = WithIniWrites(user.text, weaponList);
    if (!made) {
        // Only a User.ini grown to the size limit refuses the weapon list.
        return platform::Result::Failure(
            u"Cannot write %1: the weapon list does not fit in it."_s.arg(target));
    }
    // The game reads the copy as it reads User.ini: in the same encoding.
    user.text = std::move(*made);
    const platform::Result written = platform::WriteIniText(target, user);
    if (!written) {
        return written;
    }
    option = QString::fromLatin1(kUserIniOption);
    return {};
}

}  // namespace launcher
