#pragma once
// The encodings text files of the game come in, and the one byte form our text logic parses.
//
// Contract:
//  - A text starting with the bytes FF FE is UTF-16LE with a byte-order mark; one starting with
//    EF BB BF is UTF-8 with a mark; any other is taken byte by byte (UTF-8 without a mark, or one
//    byte per character: both keep ASCII as it is, and ASCII is all the ini structure is made
//    of).
//  - Decoding gives the text without its mark, UTF-16LE turned into UTF-8. Encoding turns it back
//    into the file's own form, so EncodeText(DecodeText(raw)) == raw for every raw input: a file
//    that is rewritten keeps its encoding and mark, and every byte outside the changed text.
//  - A damaged UTF-16LE text survives that round trip as well: a code unit that is half of no
//    pair is carried as its own three-byte sequence (the generalised UTF-8 form of a surrogate),
//    and an odd last byte is kept aside in undecodedTail.
//  - Text added to a UTF-16LE file should be UTF-8; a byte that starts no valid sequence is
//    taken as the Latin-1 character of that number.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace platform {

enum class TextEncoding { Bytes, Utf8Marked, Utf16LeMarked };

struct DecodedText {
    QByteArray text;  // in the byte form: UTF-8 for a marked file, the bytes as they are else
    TextEncoding encoding = TextEncoding::Bytes;
    QByteArray undecodedTail;  // the odd last byte of a UTF-16LE file
};

DecodedText DecodeText(QByteArrayView raw);

// The file's bytes for decoded.text in decoded's encoding (mark and tail included).
QByteArray EncodeText(const DecodedText& decoded);

// The name of the encoding raw is written in when it is one DecodeText cannot read ("UTF-16BE",
// "UTF-16LE without a byte-order mark", "UTF-32"), empty otherwise. Told by a mark (FE FF,
// 00 00 FE FF, FF FE 00 00) or, without one, by where the NUL bytes of the first 4 KiB stand:
// the NUL halves of ASCII characters, in nearly every second or fourth byte and almost never
// in the others. A text of one byte per character with stray NULs, or ending in a run of them,
// is no such encoding.
QString ForeignEncoding(QByteArrayView raw);

}  // namespace platform
