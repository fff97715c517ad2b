#pragma once
// Player profiles holding the marker of this release, a skin and a team, in the forms the game's
// own ini reader accepts: every line end, byte-order marks, stray NUL bytes. Each names the form.

#include <QByteArray>
#include <QList>
#include <utility>

namespace testsupport {

// Skin number 3, skin type "Hesk", team 2 in each.
inline QList<std::pair<const char*, QByteArray>> MarkedProfileVariants() {
    const QList<QByteArray> lines = {"[Halcyra.KestravaBeta52]", "Firstrun=Beta52", "NumSkin=3",
                                     "SkinType=Hesk", "Team=2"};
    const auto joined = [&](const QByteArray& lineEnd) {
        return QByteArray(lines.join(lineEnd)).append(lineEnd);
    };
    QByteArray utf16 = "\xFF\xFE";
    for (const char c : joined("\r\n")) {
        utf16 += c;
        utf16 += '\0';
    }
    QByteArray withNuls = joined("\r\n");
    withNuls.insert(withNuls.indexOf("Firstrun"), QByteArray(3, '\0'));
    withNuls.insert(0, QByteArray(2, '\0'));
    return {{"CR LF line ends", joined("\r\n")},
            {"LF line ends", joined("\n")},
            {"CR line ends", joined("\r")},
            {"UTF-8 byte-order mark", "\xEF\xBB\xBF" + joined("\r\n")},
            {"UTF-16LE byte-order mark", utf16},
            {"NUL bytes before the header and a key", withNuls}};
}

}  // namespace testsupport
