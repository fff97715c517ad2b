/*
 * Turns each outcome into a JSON object and writes it as one element of an array that JsonListing
 * streams. Opening writes the bracket. Each Listing call writes one indented element, with a
 * separating comma unless it is the first. Closing ends the array. The count of elements already
 * written is the only state, so Listing calls must come between Opening and Closing for the commas
 * to fall right.
 */
#include "monitor/cli/json_listing.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::Literals::StringLiterals;

namespace monitor::cli {

namespace {

QJsonObject ToJson(const Outcome& outcome, bool wantsInfo) {
    const ServerEntry& entry = outcome.entry;
    QJsonObject object{
        {u"address"_s, AsText(entry.address)},   {u"port"_s, AsText(entry.port)},
        {u"name"_s, AsText(entry.name)},         {u"ping"_s, AsText(entry.ping)},
        {u"players"_s, AsText(entry.players)},   {u"map"_s, AsText(entry.map)},
        {u"gametype"_s, AsText(entry.gameType)}, {u"password"_s, AsText(entry.password)},
        {u"answered"_s, outcome.isAnswered},     {u"playersComplete"_s, outcome.arePlayersComplete},
    };
    QJsonArray players;
    for (const PlayerRecord& slot : entry.slots) {
        // The player list stops at the first empty slot, so slots after it are not written even if
        // they are filled.
        if (slot.IsEmpty()) {
            break;
        }
        players.append(QJsonObject{{u"name"_s, AsText(slot.name)},
                                   {u"frags"_s, AsText(slot.frags)},
                                   {u"ping"_s, AsText(slot.ping)},
                                   {u"team"_s, AsText(slot.team)},
                                   {u"mesh"_s, AsText(slot.mesh)}});
    }
    object.insert(u"playerList"_s, players);
    if (wantsInfo) {
        QJsonObject info;
        for (const InfoRow& row : outcome.info) {
            info.insert(row.label, AsText(row.value));
        }
        object.insert(u"info"_s, info);
    }
    return object;
}

}  // namespace

QString JsonListing::Opening() {
    return u"["_s;
}

QString JsonListing::Listing(const Outcome& outcome) {
    // The object indented as an element of the array, without its last line end.
    const QString object =
        QString::fromUtf8(QJsonDocument(ToJson(outcome, m_wantsInfo)).toJson()).trimmed();
    // Example: the first element starts with a bare line end and the second with a comma and a
    // line end, so no comma trails the last element before Closing adds the bracket.
    QString indented = m_written == 0 ? u"\n"_s : u",\n"_s;
    bool isFirst = true;
    for (const QString& line : object.split(u'\n')) {
        indented += (isFirst ? u"    "_s : u"\n    "_s) + line;
        isFirst = false;
    }
    ++m_written;
    return indented;
}

QString JsonListing::Closing() {
    return u"\n]\n"_s;
}

}  // namespace monitor::cli
