/*
 * Reads a game ini with the size limit of platform ini files, and refuses an encoding the game
 * cannot read before anything is decoded.
 */
#include "kestrava/game_ini.h"

#include "platform/ini_file.h"

using namespace Qt::Literals::StringLiterals;

namespace kestrava {

platform::Result ReadGameIniText(const QString& path, platform::DecodedText& ini) {
    QByteArray raw;
    if (const platform::Result read = platform::ReadWholeFile(path, raw, platform::kMaxIniBytes);
        !read) {
        // ini is cleared on each failure, so a caller that ignores the result sees no sections
        // rather than stale ones.
        ini = {};
        return read;
    }
    if (const QString foreign = platform::ForeignEncoding(raw); !foreign.isEmpty()) {
        ini = {};
        return platform::Result::Failure(
            u"Cannot read %1: it is written in %2, which the game cannot read (it reads ANSI, "
            u"UTF-8 and UTF-16LE with a byte-order mark)."_s.arg(path, foreign),
            kGameIniForeignEncoding);
    }
    ini = platform::DecodeText(raw);
    return {};
}

}  // namespace kestrava
