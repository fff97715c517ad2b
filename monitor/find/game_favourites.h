#pragma once
// The favourites of the game's own server browser, read (never written) from the game's ini
// files. The browser keeps them in its main ini file, section [UBrowser.UBrowserFavoritesFact]:
//
//   FavoriteCount=2
//   Favorites[0]=Description\Address\QueryPort\bKeepDescription
//   Favorites[1]=Friday Night\ut.example.net\7778\True
//
// The browser reads entries 0 .. FavoriteCount - 1 (at most 100) and nothing past them. The
// address is dotted or, since the community patch 469c, a host name; the port is the query
// port, one above the game port the monitor stores.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include "kestrava/game_build.h"
#include "platform/result.h"

namespace monitor {

inline constexpr QByteArrayView kFavouritesSection = "UBrowser.UBrowserFavoritesFact";
inline constexpr QByteArrayView kFavouriteCountKey = "FavoriteCount";
inline constexpr int kMaxFavourites = 100;

struct Favourite {
    QString description;  // as the player named it in the game
    QByteArray host;      // dotted address or host name
    int gamePort = 0;     // 1..65534
    friend bool operator==(const Favourite&, const Favourite&) = default;
};

struct ParsedFavourites {
    QList<Favourite> favourites;  // in the file's order
    int malformedCount = 0;       // entries within FavoriteCount that name no server
};

// The favourites in ini text (as ReadGameIniAsUtf8 gives it: a marked file as UTF-8). A missing
// section or FavoriteCount reads as none; an entry missing within FavoriteCount is skipped without
// counting; an entry without a valid host name or query port (2..65535) is skipped and counted.
ParsedFavourites ParseFavourites(QByteArrayView iniText);

// The text of one of the game's ini files as UTF-8, whatever the encoding the game wrote it in:
// UTF-16LE with a byte-order mark is converted, a UTF-8 byte-order mark is dropped, one byte per
// character is taken as it is; an encoding the game cannot read fails, naming it
// (kestrava::ReadGameIniText). At most platform::kMaxIniBytes are read; a failure says why.
platform::Result ReadGameIniAsUtf8(const QString& path, QByteArray* text);

// Every game ini the programs know for this game: the one the game build reads
// (UnrealTournament.ini in System or in the native build's preference folder) and the mod's
// Halcyra.ini in System (games the launcher starts run with "ini=Halcyra.ini").
QStringList FavouriteFiles(const kestrava::GameBuild& build);

struct FavouritesReading {
    QList<Favourite> favourites;  // merged in file order; a host and port listed again is skipped
    int malformedCount = 0;
    QStringList readFiles;  // the files that were there and read
    // Files that are there but could not be read (too large, no file, an encoding the game
    // cannot read): the reason, naming the file.
    QStringList problems;
};

// Reads and merges the favourites of these files; missing files are passed over, and anything
// else at a file's place that cannot be read is a problem.
FavouritesReading ReadFavourites(const QStringList& paths);

}  // namespace monitor
