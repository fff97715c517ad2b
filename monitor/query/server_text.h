#pragma once
// How the bytes of a server's texts become text: the one rule for every text a server sends
// (names, maps, game types, player names, the information values).
//
// Servers of the game's community patch 469c and later send their texts as UTF-8; older ones
// one byte per character in the server machine's Windows code page, Windows-1252 on the western
// servers. A text that is valid UTF-8 and holds at least one multi-byte sequence is read as
// UTF-8; any other text is read byte by byte as Windows-1252, its five undefined positions
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) as Latin-1. The records keep the bytes as received: they
// become text only where they are shown.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace monitor {

// The text of these bytes by the rule above, every character kept.
QString DecodeServerText(QByteArrayView bytes);

// The text as the windows show it: decoded, with the control characters (U+0000-U+001F,
// U+007F-U+009F) left out, so none is ever drawn as a character.
QString ShownServerText(QByteArrayView bytes);

// At most widthBytes bytes of text. A cut that would fall inside a well-formed UTF-8 sequence
// drops that sequence whole, so a UTF-8 text stays UTF-8; other bytes are cut where the width
// ends.
QByteArray CutServerText(QByteArrayView text, qsizetype widthBytes);

// Text before its first byte below 32. DEL (127) stays in the bytes; the shown text leaves it out
// with the other control characters.
QByteArray CutAtControl(QByteArrayView text);

}  // namespace monitor
