#pragma once
// Private-profile ini access on one file: the semantics the game and both programs share.
//
// Contract:
//  - Section and key names match ignoring ASCII case; blanks around a key name are ignored;
//    the first matching section and the first matching key in it win.
//  - The file is read as the game's own ini reader reads it: a line ends at CR LF, LF or CR
//    alone; a UTF-8 or UTF-16LE byte-order mark names the encoding (platform/text_encoding.h:
//    the text is parsed in its byte form, UTF-16LE as UTF-8); NUL bytes are no text: they count
//    as blanks around names and are left out of the values read, so they never hide a line.
//  - A read returns the default when the file, the section or the key is missing, or when the
//    file is larger than kMaxIniBytes. The value is the bytes after the first '=' up to the line
//    end, kept exactly as written (in the byte form).
//  - A write replaces the value in place; else inserts "key=value" after the last key line of
//    the section; else appends the section at the end of the file; creates the file when missing.
//    The file keeps its encoding and mark, and every other byte of it stays as it was. New lines
//    end in CR LF.
//  - A write replaces the file atomically (temporary file + rename) and has reached the disk
//    when it succeeds; on failure the old file is untouched and the message says why.
//  - A write that could not be read back as written is refused (a failure, nothing changed): a
//    value, key or section holding CR, LF or NUL, a key holding '=', an empty key or one
//    starting with '[' or ';', a section holding ']'.
//  - The file is read anew on every call; nothing is cached between calls.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <vector>

#include "platform/file_ops.h"
#include "platform/text_encoding.h"

namespace platform {

inline constexpr qint64 kMaxIniBytes = qint64(16) * 1024 * 1024;

class IniFile {
public:
    explicit IniFile(QString path) : m_path(std::move(path)) {}

    const QString& Path() const { return m_path; }

    QByteArray ReadString(QByteArrayView section, QByteArrayView key,
                          const QByteArray& defaultValue = {}) const;

    // Fails when the file could not be written, saying why.
    Result WriteString(QByteArrayView section, QByteArrayView key, QByteArrayView value);

private:
    QString m_path;
};

// An ini file read once for several reads (a start-up reading many keys): the reads follow
// IniFile::ReadString's rules on the text as it was when the snapshot was made. A file that is
// missing, cannot be read or is larger than kMaxIniBytes reads as empty: every read gives its
// default, and IsRead() says so.
class IniSnapshot {
public:
    explicit IniSnapshot(const QString& path);

    bool IsRead() const { return m_isRead; }
    // Why the file could not be read (naming it), empty when it was.
    const QString& Failure() const { return m_failure; }
    QByteArray ReadString(QByteArrayView section, QByteArrayView key,
                          const QByteArray& defaultValue = {}) const;
    // The text as the reads parse it (in its byte form), for ReadIniValue and ReadIniSection.
    const QByteArray& Text() const { return m_ini.text; }

private:
    DecodedText m_ini;
    bool m_isRead = false;
    QString m_failure;
};

// The text of an ini file as the reads parse it (see the contract above), with its encoding.
// Fails like ReadWholeFile (limit kMaxIniBytes), the text then empty.
Result ReadIniText(const QString& path, DecodedText& ini);
// Replaces the file with the ini text in its encoding (WriteWholeFile, or writer when given);
// fails, file untouched, when it would be larger than kMaxIniBytes or when the text cannot be
// stored in the encoding (bytes that are no UTF-8 in a UTF-16LE file): what is written always
// reads back as the text.
Result WriteIniText(const QString& path, const DecodedText& ini,
                    const WholeFileWriter& writer = {});

// The read rules of IniFile::ReadString applied to ini text in memory (in the byte form).
QByteArray ReadIniValue(QByteArrayView data, QByteArrayView section, QByteArrayView key,
                        const QByteArray& defaultValue = {});

struct IniValue {
    QByteArray section;
    QByteArray key;
    QByteArray value;
};

// Every key line of the first section named `section` (ignoring ASCII case), in file order, in
// one pass over the text: keys trimmed as ReadIniValue matches them, values as it returns them.
// A key written twice appears twice; ReadIniValue's answer is the first. section of each item is
// empty.
std::vector<IniValue> ReadIniSection(QByteArrayView data, QByteArrayView section);

// The write rules of IniFile::WriteString applied to ini text in memory, for callers that make
// several changes and then write the file once. A failure (data unchanged) when the key or value
// cannot be stored.
Result ApplyIniWrite(QByteArray& data, QByteArrayView section, QByteArrayView key,
                     QByteArrayView value);

// Several writes to one file as one change: applied in order to the file's text in memory, then
// the file is replaced once (created when missing), so a failure or a kill at any point leaves
// either the old file or the new one, never a mix. A failure (file untouched) when the file
// cannot be read, a write cannot be stored or the replace fails; the message says why, naming
// the file. writer stands in for WriteWholeFile (tests inject a failing one); empty means
// WriteWholeFile.
Result WriteIniValues(const QString& path, const std::vector<IniValue>& writes,
                      const WholeFileWriter& writer = {});

}  // namespace platform
