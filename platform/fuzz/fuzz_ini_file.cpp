// libFuzzer target for ini files: any file contents and any section, key and value. A write
// that succeeds must read back exactly; a refused write must leave the file as it was.
//
// Input: section NUL key NUL value NUL file contents.

#include <QByteArray>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/file_ops.h"
#include "platform/fuzz/fuzz_require.h"
#include "platform/ini_file.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QByteArrayView TakeField(QByteArrayView* rest) {
    const qsizetype nul = rest->indexOf('\0');
    if (nul < 0) {
        const QByteArrayView field = *rest;
        *rest = {};
        return field;
    }
    const QByteArrayView field = rest->first(nul);
    *rest = rest->sliced(nul + 1);
    return field;
}

using fuzz::Require;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QTemporaryDir dir;
    const QString path = dir.path() + u"/fuzz.ini"_s;

    QByteArrayView rest(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArrayView section = TakeField(&rest);
    const QByteArrayView key = TakeField(&rest);
    const QByteArrayView value = TakeField(&rest);
    const QByteArray contents = rest.toByteArray();
    Require(platform::WriteWholeFile(path, contents).IsOk());

    platform::IniFile ini(path);
    (void)ini.ReadString(section, key, QByteArrayLiteral("default"));
    if (ini.WriteString(section, key, value)) {
        Require(ini.ReadString(section, key, QByteArrayLiteral("\x01missing")) == value);
        // The file's text changed in one place only, and what went was part of one line (an
        // old value), never a line end: every other character stays.
        platform::DecodedText written;
        Require(platform::ReadIniText(path, written).IsOk());
        const QByteArray after = written.text;
        const QByteArray before = platform::DecodeText(contents).text;
        Require(written.encoding == platform::DecodeText(contents).encoding);
        const qsizetype shorter = std::min(after.size(), before.size());
        qsizetype prefix = 0;
        while (prefix < shorter && after[prefix] == before[prefix]) {
            ++prefix;
        }
        qsizetype suffix = 0;
        while (suffix < shorter - prefix &&
               after[after.size() - 1 - suffix] == before[before.size() - 1 - suffix]) {
            ++suffix;
        }
        const QByteArrayView removed =
            QByteArrayView(before).sliced(prefix, before.size() - prefix - suffix);
        Require(!removed.contains('\n') && !removed.contains('\r'));
    } else {
        QByteArray after;
        Require(platform::ReadWholeFile(path, after).IsOk() && after == contents);
    }
    return 0;
}
