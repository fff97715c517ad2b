#include "platform/ini_file.h"

#include <QFileInfo>
#include <optional>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/file_ops.h"

using namespace Qt::Literals::StringLiterals;

namespace platform {

namespace {

// NUL is no text: it counts as a blank around names and values, so stray NUL bytes never hide
// the line they stand in.
constexpr bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\0';
}

QByteArrayView TrimBlanks(QByteArrayView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsBlank(text[begin])) {
        ++begin;
    }
    while (end > begin && IsBlank(text[end - 1])) {
        --end;
    }
    return text.sliced(begin, end - begin);
}

// One line of the file as byte offsets: [start, contentEnd) is the text without its line end,
// [contentEnd, end) the line end (CR LF, LF, CR alone as the game's own reader takes it, or
// nothing on an unterminated last line).
struct Line {
    qsizetype start = 0;
    qsizetype contentEnd = 0;
    qsizetype end = 0;
};

std::vector<Line> SplitLines(QByteArrayView data) {
    std::vector<Line> lines;
    qsizetype start = 0;
    while (start < data.size()) {
        qsizetype end = start;
        while (end < data.size() && data[end] != '\r' && data[end] != '\n') {
            ++end;
        }
        Line line;
        line.start = start;
        line.contentEnd = end;
        if (end < data.size()) {
            end += (data[end] == '\r' && end + 1 < data.size() && data[end + 1] == '\n') ? 2 : 1;
        }
        line.end = end;
        lines.push_back(line);
        start = line.end;
    }
    return lines;
}

// The section name when the line is a header ("[name]", blanks around allowed).
std::optional<QByteArrayView> HeaderName(QByteArrayView content) {
    const QByteArrayView trimmed = TrimBlanks(content);
    if (!trimmed.startsWith('[')) {
        return std::nullopt;
    }
    qsizetype close = trimmed.indexOf(']');
    if (close < 0) {
        close = trimmed.size();
    }
    return TrimBlanks(trimmed.sliced(1, close - 1));
}

// A key line has an '=' and does not start with '[' or ';'. keyOut is the trimmed key,
// valueStart the offset of the value within the content.
bool SplitKeyLine(QByteArrayView content, QByteArrayView* keyOut, qsizetype* valueStart) {
    const QByteArrayView trimmed = TrimBlanks(content);
    if (trimmed.isEmpty() || trimmed[0] == '[' || trimmed[0] == ';') {
        return false;
    }
    const qsizetype equals = content.indexOf('=');
    if (equals < 0) {
        return false;
    }
    *keyOut = TrimBlanks(content.first(equals));
    *valueStart = equals + 1;
    return true;
}

// Where a section and a key were found in the file.
struct Location {
    bool sectionFound = false;
    qsizetype sectionHeaderLine = -1;
    qsizetype lastKeyLine = -1;  // last key line of the section, -1 when it has none
    qsizetype keyLine = -1;      // the first line with the key, -1 when missing
    qsizetype valueStart = 0;    // absolute offset of the value in the data
    qsizetype valueEnd = 0;
};

Location Find(QByteArrayView data, const std::vector<Line>& lines, QByteArrayView section,
              QByteArrayView key) {
    Location found;
    const QByteArrayView wantedSection = TrimBlanks(section);
    const QByteArrayView wantedKey = TrimBlanks(key);
    bool inSection = false;
    for (qsizetype i = 0; i < qsizetype(lines.size()); ++i) {
        const QByteArrayView content =
            data.sliced(lines[i].start, lines[i].contentEnd - lines[i].start);
        if (const auto name = HeaderName(content)) {
            if (inSection) {
                break;  // the first matching section is the one that counts
            }
            if (EqualsIgnoringAsciiCase(*name, wantedSection)) {
                inSection = true;
                found.sectionFound = true;
                found.sectionHeaderLine = i;
            }
            continue;
        }
        if (!inSection) {
            continue;
        }
        QByteArrayView lineKey;
        qsizetype valueOffset = 0;
        if (!SplitKeyLine(content, &lineKey, &valueOffset)) {
            continue;
        }
        found.lastKeyLine = i;
        if (found.keyLine < 0 && EqualsIgnoringAsciiCase(lineKey, wantedKey)) {
            found.keyLine = i;
            found.valueStart = lines[i].start + valueOffset;
            found.valueEnd = lines[i].contentEnd;
        }
    }
    return found;
}

// What completes the line that ends at offset end, so that text added there starts a line of
// its own: nothing after LF, LF after a lone CR (a CR LF then, which every reader takes as one
// line end), CR LF otherwise.
QByteArrayView LineEndBefore(QByteArrayView data, qsizetype end) {
    if (end == 0 || data[end - 1] == '\n') {
        return {};
    }
    return data[end - 1] == '\r' ? QByteArrayView("\n") : QByteArrayView("\r\n");
}

bool HasLineBreak(QByteArrayView text) {
    return text.contains('\r') || text.contains('\n');
}

}  // namespace

Result ReadIniText(const QString& path, DecodedText& ini) {
    QByteArray raw;
    const Result read = ReadWholeFile(path, raw, kMaxIniBytes);
    ini = DecodeText(raw);
    return read;
}

Result WriteIniText(const QString& path, const DecodedText& ini, const WholeFileWriter& writer) {
    const QByteArray raw = EncodeText(ini);
    if (ini.encoding == TextEncoding::Utf16LeMarked && DecodeText(raw).text != ini.text) {
        return Result::Failure(
            u"Cannot write %1: the text holds bytes that are no UTF-8, which this UTF-16 file "
            u"cannot store."_s.arg(path));
    }
    if (raw.size() > kMaxIniBytes) {
        return Result::Failure(u"Cannot write %1: the file would be too large."_s.arg(path));
    }
    const Result written = writer ? writer(path, raw) : WriteWholeFile(path, raw);
    if (!written && written.Message().isEmpty()) {
        return Result::Failure(u"Cannot write %1."_s.arg(path), written.Code());
    }
    return written;
}

QByteArray IniFile::ReadString(QByteArrayView section, QByteArrayView key,
                               const QByteArray& defaultValue) const {
    DecodedText ini;
    if (!ReadIniText(m_path, ini)) {
        return defaultValue;
    }
    return ReadIniValue(ini.text, section, key, defaultValue);
}

IniSnapshot::IniSnapshot(const QString& path) {
    const Result read = ReadIniText(path, m_ini);
    m_isRead = read.IsOk();
    m_failure = read.Message();
}

QByteArray IniSnapshot::ReadString(QByteArrayView section, QByteArrayView key,
                                   const QByteArray& defaultValue) const {
    return ReadIniValue(m_ini.text, section, key, defaultValue);
}

QByteArray ReadIniValue(QByteArrayView data, QByteArrayView section, QByteArrayView key,
                        const QByteArray& defaultValue) {
    const std::vector<Line> lines = SplitLines(data);
    const Location found = Find(data, lines, section, key);
    if (found.keyLine < 0) {
        return defaultValue;
    }
    QByteArray value =
        data.sliced(found.valueStart, found.valueEnd - found.valueStart).toByteArray();
    value.removeIf([](char c) { return c == '\0'; });
    return value;
}

std::vector<IniValue> ReadIniSection(QByteArrayView data, QByteArrayView section) {
    std::vector<IniValue> values;
    const QByteArrayView wantedSection = TrimBlanks(section);
    bool inSection = false;
    for (const Line& line : SplitLines(data)) {
        const QByteArrayView content = data.sliced(line.start, line.contentEnd - line.start);
        if (const auto name = HeaderName(content)) {
            if (inSection) {
                break;  // the first matching section is the one that counts
            }
            inSection = EqualsIgnoringAsciiCase(*name, wantedSection);
            continue;
        }
        QByteArrayView key;
        qsizetype valueOffset = 0;
        if (inSection && SplitKeyLine(content, &key, &valueOffset)) {
            QByteArray value = content.sliced(valueOffset).toByteArray();
            value.removeIf([](char c) { return c == '\0'; });
            values.push_back({{}, key.toByteArray(), std::move(value)});
        }
    }
    return values;
}

Result ApplyIniWrite(QByteArray& data, QByteArrayView section, QByteArrayView key,
                     QByteArrayView value) {
    // A line break, or a name that cannot be read back as itself, would change the file's
    // structure: refuse rather than write something else than was asked.
    if (HasLineBreak(value) || HasLineBreak(key) || HasLineBreak(section) || value.contains('\0') ||
        key.contains('\0') || section.contains('\0') || key.contains('=') ||
        TrimBlanks(key).isEmpty() || section.contains(']') || TrimBlanks(key).startsWith('[') ||
        TrimBlanks(key).startsWith(';')) {
        return Result::Failure(u"the key or value cannot be stored in an ini file"_s);
    }

    const std::vector<Line> lines = SplitLines(data);
    const Location found = Find(data, lines, section, key);
    QByteArray updated;
    if (found.keyLine >= 0) {
        if (QByteArrayView(data).sliced(found.valueStart, found.valueEnd - found.valueStart) ==
            value) {
            return {};  // already there
        }
        updated = data;
        updated.replace(found.valueStart, found.valueEnd - found.valueStart, value.toByteArray());
    } else if (found.sectionFound) {
        const Line& after =
            lines[size_t(found.lastKeyLine >= 0 ? found.lastKeyLine : found.sectionHeaderLine)];
        QByteArray insert = LineEndBefore(data, after.end).toByteArray();
        insert += key.toByteArray() + '=' + value.toByteArray() + "\r\n";
        updated = data;
        updated.insert(after.end, insert);
    } else {
        updated = data;
        updated += LineEndBefore(data, data.size());
        updated += '[' + section.toByteArray() + "]\r\n" + key.toByteArray() + '=' +
                   value.toByteArray() + "\r\n";
    }
    if (updated.size() > kMaxIniBytes) {
        return Result::Failure(u"the file would be too large"_s);
    }
    data = std::move(updated);
    return {};
}

Result WriteIniValues(const QString& path, const std::vector<IniValue>& writes,
                      const WholeFileWriter& writer) {
    const bool existed = QFileInfo::exists(path);
    DecodedText ini;
    if (existed) {
        if (const Result read = ReadIniText(path, ini); !read) {
            return Result::Failure(read.Message() + u" Nothing was written."_s);
        }
    }
    const QByteArray before = ini.text;
    for (const IniValue& write : writes) {
        const Result applied = ApplyIniWrite(ini.text, write.section, write.key, write.value);
        if (!applied) {
            return Result::Failure(u"Cannot write %1: %2."_s.arg(path, applied.Message()));
        }
    }
    if (existed && ini.text == before) {
        return {};  // the values are already there: nothing to write
    }
    return WriteIniText(path, ini, writer);
}

Result IniFile::WriteString(QByteArrayView section, QByteArrayView key, QByteArrayView value) {
    return WriteIniValues(m_path,
                          {{section.toByteArray(), key.toByteArray(), value.toByteArray()}});
}

}  // namespace platform
