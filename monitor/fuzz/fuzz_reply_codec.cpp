// libFuzzer target for the reply codec: any datagram through the status, players and
// information readers and the server-text rule. Nothing may crash or read out of bounds, and the
// results keep their shapes: the twenty information rows, player slots in their table.

#include <QByteArrayView>
#include <cstdint>
#include <cstdlib>

#include "monitor/query/protocol.h"
#include "monitor/query/server_info.h"
#include "monitor/query/server_text.h"
#include "platform/fuzz/fuzz_require.h"

namespace {

using fuzz::Require;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView reply(reinterpret_cast<const char*>(data), qsizetype(size));

    const monitor::ServerStatus status = monitor::ParseStatus(reply);
    (void)status;
    (void)monitor::LookUpKey(reply, "\\hostname\\");
    (void)monitor::ReplyIsFinal(reply);
    (void)monitor::TeamText(reply);
    for (const char c : monitor::CutAtNonPrintable(reply)) {
        Require(static_cast<unsigned char>(c) >= 32 && static_cast<unsigned char>(c) <= 127);
    }

    for (const char c : monitor::CutAtControl(reply)) {
        Require(static_cast<unsigned char>(c) >= 32);
    }
    (void)monitor::ShownServerText(reply);
    for (const qsizetype width : {0, 1, 5, 48}) {
        Require(monitor::CutServerText(reply, width).size() <= width);
    }

    monitor::PlayerSlots slots{};
    monitor::ParsePlayers(reply, slots);
    monitor::ParsePlayers(reply, slots);  // a second datagram onto the same slots
    monitor::OrderPlayers(slots);

    Require(monitor::ServerInfoRows(reply, "127.0.0.1", "50").size() == monitor::kInfoRowCount);
    return 0;
}
