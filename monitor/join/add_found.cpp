/*
 * Merges servers chosen from a search into the stored server list. It reads the stored lines,
 * skips chosen entries that fail the entry check or are already listed, and turns the rest into
 * stored lines. The whole list is then written once.
 */
#include "monitor/join/add_found.h"

#include "monitor/query/protocol.h"
#include "monitor/query/server_text.h"

namespace monitor {

namespace {

const QByteArray kUnknownName = "Unknown";

}  // namespace

AddFoundResult AddFoundServers(platform::IniFile& file, const QList<ServerEntry>& chosen) {
    AddFoundResult outcome;
    QList<QByteArray> lines;
    QList<QByteArray> listed;  // "address:port" of the stored servers and of those added
    // A list that cannot be read counts as empty (value_or), so the chosen servers start a new
    // list.
    for (const StoredServer& server : ReadStoredServers(file).value_or(QList<StoredServer>())) {
        lines.append(server.Line());
        listed.append(server.address + ':' + server.port);
    }
    for (const ServerEntry& entry : chosen) {
        const CheckedEntry checked =
            CheckServerEntry(QString::fromLatin1(entry.address), QString::fromLatin1(entry.port));
        if (checked.check != EntryCheck::Ok) {
            ++outcome.notStorable;
            continue;
        }
        // The key is built from the checked address and port, so it matches the form the stored
        // entries use. Appending it to listed means a server chosen twice is added once and
        // counted once as alreadyListed.
        const QByteArray key = checked.address + ':' + checked.port;
        if (listed.contains(key)) {
            ++outcome.alreadyListed;
            continue;
        }
        listed.append(key);
        StoredServer server;
        server.address = checked.address;
        server.port = checked.port;
        // The server's own name, cut as the list cuts names, so the line reads back the same.
        server.name = CutServerText(CutAtControl(entry.name), kLoadedNameChars).trimmed();
        if (server.name.isEmpty()) {
            server.name = kUnknownName;
        }
        lines.append(server.Line());
        outcome.added.append(server);
    }
    // With nothing new, the file is left untouched and result keeps its default, Written.
    if (outcome.added.isEmpty()) {
        return outcome;
    }
    outcome.result = WriteStoredServers(file.Path(), lines, false, &outcome.error);
    // On TooMany or Failed, added is emptied so callers show no new rows, while the skip counts
    // stay.
    if (outcome.result != WriteListResult::Written) {
        outcome.added.clear();
    }
    return outcome;
}

}  // namespace monitor
