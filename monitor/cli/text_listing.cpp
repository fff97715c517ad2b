/*
 * Turns one query outcome into the default listing block. The block has a header naming the
 * address and port, one labelled line per server field passed through Printable, and a note when
 * an answered server's player list arrived incomplete. It then lists the players as tab-separated
 * lines and, with --info, the server information rows.
 */
#include "monitor/cli/text_listing.h"

using namespace Qt::Literals::StringLiterals;

namespace monitor::cli {

QString TextListing::Listing(const Outcome& outcome) {
    const ServerEntry& entry = outcome.entry;
    QString text;
    text += u"Server "_s + Printable(entry.address) + u':' + Printable(entry.port) + u'\n';
    text += u"  Name:      "_s + Printable(entry.name) + u'\n';
    text += u"  Ping:      "_s + Printable(entry.ping) + u'\n';
    text += u"  Players:   "_s + Printable(entry.players) + u'\n';
    text += u"  Map:       "_s + Printable(entry.map) + u'\n';
    text += u"  Game type: "_s + Printable(entry.gameType) + u'\n';
    text += u"  Address:   "_s + Printable(entry.address) + u'\n';
    text += u"  Port:      "_s + Printable(entry.port) + u'\n';
    text += u"  Password:  "_s + Printable(entry.password) + u'\n';
    text += u"  Answered:  "_s + (outcome.isAnswered ? u"yes"_s : u"no"_s) + u'\n';
    // An unanswered server already shows "Answered: no", so the incomplete note is kept for
    // answered ones.
    if (outcome.isAnswered && !outcome.arePlayersComplete) {
        text += u"  Player list incomplete: the players reply never arrived whole\n"_s;
    }
    text += u"  Player list (name, frags, ping, team, mesh):\n"_s;
    // The listing stops at the first empty slot, so slots after it are never shown.
    for (const PlayerRecord& slot : entry.slots) {
        if (slot.IsEmpty()) {
            break;
        }
        text += u"    "_s + Printable(slot.name) + u'\t' + Printable(slot.frags) + u'\t' +
                Printable(slot.ping) + u'\t' + Printable(slot.team) + u'\t' + Printable(slot.mesh) +
                u'\n';
    }
    if (m_wantsInfo) {
        text += u"  Server information:\n"_s;
        // Labels are written as they are; only the values go through Printable.
        for (const InfoRow& row : outcome.info) {
            text += u"    "_s + row.label + u": "_s + Printable(row.value) + u'\n';
        }
    }
    return text;
}

}  // namespace monitor::cli
