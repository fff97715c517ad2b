#pragma once
// The game's ini files read as the game reads them: one byte per character, UTF-8, or UTF-16LE
// with its byte-order mark. A file in another encoding is refused rather than read byte by byte,
// where the NUL halves of its characters would hide every section and key.

#include <QString>

#include "platform/result.h"
#include "platform/text_encoding.h"

namespace kestrava {

// The code of the failure for a file in an encoding the game cannot read.
inline constexpr int kGameIniForeignEncoding = 3;

// The file as platform::ReadIniText gives it; fails (ini empty) as ReadIniText does, and when
// the file is in an encoding the game cannot read (platform::ForeignEncoding), naming it, with
// the code kGameIniForeignEncoding.
platform::Result ReadGameIniText(const QString& path, platform::DecodedText& ini);

}  // namespace kestrava
