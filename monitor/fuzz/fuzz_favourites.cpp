// libFuzzer target for the game's favourites: any file through the encoding check and decoding
// the reader applies, then the favourites section as the browser reads it. Nothing may crash or
// read out of bounds, and every favourite taken names a server: a host the programs accept, a
// game port of 1 to 65534, at most the browser's hundred entries.

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <cstdlib>

#include "monitor/find/game_favourites.h"
#include "platform/fuzz/fuzz_require.h"
#include "platform/host_lookup.h"
#include "platform/text_encoding.h"

namespace {

using fuzz::Require;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView file(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)platform::ForeignEncoding(file);
    // Kept for the whole loop: a view of a temporary's text would outlive the text.
    const QByteArray decoded = platform::DecodeText(file).text;
    for (const QByteArrayView text : {file, QByteArrayView(decoded)}) {
        const monitor::ParsedFavourites parsed = monitor::ParseFavourites(text);
        Require(parsed.malformedCount >= 0);
        Require(parsed.favourites.size() + parsed.malformedCount <= monitor::kMaxFavourites);
        for (const monitor::Favourite& favourite : parsed.favourites) {
            Require(platform::IsServerHost(QString::fromLatin1(favourite.host)));
            Require(favourite.gamePort >= 1 && favourite.gamePort <= 65534);
        }
    }
    return 0;
}
