#include "monitor/find/game_favourites.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>

#include "kestrava/game_files.h"
#include "kestrava/game_ini.h"
#include "monitor/query/server_text.h"
#include "platform/ascii_case.h"
#include "platform/file_ops.h"
#include "platform/host_lookup.h"
#include "platform/ini_file.h"
#include "platform/port_number.h"
#include "platform/program_folder.h"
#include "platform/text_encoding.h"

using namespace Qt::Literals::StringLiterals;

namespace monitor {

namespace {

// A whole decimal number of at most six digits, blanks around allowed; -1 otherwise.
int WholeNumber(QByteArrayView text) {
    return platform::DecimalDigits(text.trimmed(), 6).value_or(-1);
}

// The browser's own reading of FavoriteCount: the leading number, 0 when there is none.
int FavouriteCount(QByteArrayView text) {
    const QByteArrayView trimmed = text.trimmed();
    qsizetype digits = 0;
    while (digits < trimmed.size() && digits < 6 && trimmed[digits] >= '0' &&
           trimmed[digits] <= '9') {
        ++digits;
    }
    const int count = WholeNumber(trimmed.first(digits));
    return count < 0 ? 0 : std::min(count, kMaxFavourites);
}

// One "Description\Address\QueryPort\bKeepDescription" entry; false when it names no server.
bool ParseEntry(const QByteArray& entry, Favourite* favourite) {
    const QList<QByteArray> fields = entry.split('\\');
    if (fields.size() < 3) {
        return false;
    }
    const QByteArray host = fields[1].trimmed();
    const int queryPort = WholeNumber(fields[2]);
    if (!platform::IsServerHost(QString::fromLatin1(host)) || !platform::IsPort(queryPort) ||
        !platform::IsPort(queryPort - 1)) {
        return false;
    }
    favourite->description = DecodeServerText(fields[0].trimmed());
    favourite->host = host;
    favourite->gamePort = queryPort - 1;
    return true;
}

}  // namespace

ParsedFavourites ParseFavourites(QByteArrayView iniText) {
    ParsedFavourites parsed;
    // The first line of each key counts, as for every ini read.
    QHash<QByteArray, QByteArray> values;
    for (const platform::IniValue& value : platform::ReadIniSection(iniText, kFavouritesSection)) {
        // NUL is no text in the game's files: a stray one inside a key leaves the key it
        // interrupts.
        QByteArray key = platform::AsciiLowered(value.key);
        key.removeIf([](char c) { return c == '\0'; });
        if (!values.contains(key)) {
            values.insert(key, value.value);
        }
    }
    const int count = FavouriteCount(values.value(platform::AsciiLowered(kFavouriteCountKey)));
    for (int i = 0; i < count; ++i) {
        const QByteArray entry = values.value("favorites[" + QByteArray::number(i) + ']').trimmed();
        if (entry.isEmpty()) {
            continue;  // the count runs past the entries written
        }
        Favourite favourite;
        if (ParseEntry(entry, &favourite)) {
            parsed.favourites.append(favourite);
        } else {
            ++parsed.malformedCount;
        }
    }
    return parsed;
}

platform::Result ReadGameIniAsUtf8(const QString& path, QByteArray* text) {
    platform::DecodedText ini;
    const platform::Result read = kestrava::ReadGameIniText(path, ini);
    *text = std::move(ini.text);
    return read;
}

QStringList FavouriteFiles(const kestrava::GameBuild& build) {
    QStringList files;
    const QString modIni =
        platform::InFolder(build.systemFolder, QString::fromLatin1(kestrava::kModGameIniFileName));
    for (const QString& path : {build.gameIni, modIni}) {
        const QString absolute = QFileInfo(path).absoluteFilePath();
        if (!path.isEmpty() && !files.contains(absolute)) {
            files.append(absolute);
        }
    }
    return files;
}

FavouritesReading ReadFavourites(const QStringList& paths) {
    FavouritesReading reading;
    QSet<QByteArray> seen;  // "host:port", the host in lower case
    for (const QString& path : paths) {
        // Only a missing file is passed over: a folder, a pipe or a device in its place cannot
        // be read, and says so.
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) {
            continue;
        }
        QByteArray text;
        const platform::Result read = ReadGameIniAsUtf8(path, &text);
        if (!read) {
            reading.problems.append(read.Message());
            continue;
        }
        reading.readFiles.append(path);
        const ParsedFavourites parsed = ParseFavourites(text);
        reading.malformedCount += parsed.malformedCount;
        for (const Favourite& favourite : parsed.favourites) {
            const QByteArray key = platform::AsciiLowered(favourite.host) + ':' +
                                   QByteArray::number(favourite.gamePort);
            if (!seen.contains(key)) {
                seen.insert(key);
                reading.favourites.append(favourite);
            }
        }
    }
    return reading;
}

}  // namespace monitor
