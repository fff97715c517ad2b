#include "platform/ini_file.h"

#include <QFileInfo>
#include <optional>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/file_ops.h"

using namespace Qt::Literals::StringLiterals;

namespace platform {

namespace {

constexpr bool IsBlank(char c) {
    return c == ' ' || c == '\t';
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
// [contentEnd, end) the line end (LF, CR LF, or nothing on an unterminated last line).
struct Line {
    qsizetype start = 0;
    qsizetype contentEnd = 0;
    qsizetype end = 0;
};

std::vector<Line> SplitLines(QByteArrayView data) {
    std::vector<Line> lines;
    qsizetype start = 0;
    while (start < data.size()) {
        const qsizetype lf = data.indexOf('\n', start);
        Line line;
        line.start = start;
        line.end = lf < 0 ? data.size() : lf + 1;
        line.contentEnd = lf < 0 ? data.size() : lf;
        if (line.contentEnd > line.start && data[line.contentEnd - 1] == '\r') {
            --line.contentEnd;
        }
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
// its own: nothing after LF, LF after a lone CR, CR LF otherwise.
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

QByteArray IniFile::ReadString(QByteArrayView section, QByteArrayView key,
                               const QByteArray& defaultValue) const {
    QByteArray data;
    if (!ReadWholeFile(m_path, data, kMaxIniBytes)) {
        return defaultValue;
    }
    return ReadIniValue(data, section, key, defaultValue);
}

IniSnapshot::IniSnapshot(const QString& path)
    : m_isRead(static_cast<bool>(ReadWholeFile(path, m_data, kMaxIniBytes))) {}

QByteArray IniSnapshot::ReadString(QByteArrayView section, QByteArrayView key,
                                   const QByteArray& defaultValue) const {
    return ReadIniValue(m_data, section, key, defaultValue);
}

QByteArray ReadIniValue(QByteArrayView data, QByteArrayView section, QByteArrayView key,
                        const QByteArray& defaultValue) {
    const std::vector<Line> lines = SplitLines(data);
    const Location found = Find(data, lines, section, key);
    if (found.keyLine < 0) {
        return defaultValue;
    }
    return data.sliced(found.valueStart, found.valueEnd - found.valueStart).toByteArray();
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
            values.push_back({{}, key.toByteArray(), content.sliced(valueOffset).toByteArray()});
        }
    }
    return values;
}

Result ApplyIniWrite(QByteArray& data, QByteArrayView section, QByteArrayView key,
                     QByteArrayView value) {
    // A line break, or a name that cannot be read back as itself, would change the file's
    // structure: refuse rather than write something else than was asked.
    if (HasLineBreak(value) || HasLineBreak(key) || HasLineBreak(section) || key.contains('=') ||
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
    QByteArray data;
    if (existed) {
        if (const Result read = ReadWholeFile(path, data, kMaxIniBytes); !read) {
            return Result::Failure(read.Message() + u" Nothing was written."_s);
        }
    }
    const QByteArray before = data;
    for (const IniValue& write : writes) {
        const Result applied = ApplyIniWrite(data, write.section, write.key, write.value);
        if (!applied) {
            return Result::Failure(u"Cannot write %1: %2."_s.arg(path, applied.Message()));
        }
    }
    if (existed && data == before) {
        return {};  // the values are already there: nothing to write
    }
    const Result written = writer ? writer(path, data) : WriteWholeFile(path, data);
    if (!written && written.Message().isEmpty()) {
        return Result::Failure(u"Cannot write %1."_s.arg(path), written.Code());
    }
    return written;
}

Result IniFile::WriteString(QByteArrayView section, QByteArrayView key, QByteArrayView value) {
    return WriteIniValues(m_path,
                          {{section.toByteArray(), key.toByteArray(), value.toByteArray()}});
}

}  // namespace platform
