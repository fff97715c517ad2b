/*
 * Reads and writes the server list kept in the settings file under numbered keys. LoadServerList
 * fills the main list's table using kListReading, and ReadStoredServers gives the dialogs their
 * list using kDialogReading; both stop at the first empty key through kServerPlaces.ReadUpToGap.
 * WriteStoredServers passes every key it changes to one platform::WriteIniValues call.
 * StoredServerLine and StoredPortMessage take a row position counted from 0 and turn it into the
 * key, which counts from 1.
 */
#include "monitor/settings/server_list.h"

#include "platform/conversions.h"
#include "platform/file_ops.h"
#include "platform/program_folder.h"

namespace monitor {

// The key is position + 1, so row 0 is Server01: the same key StoredServerLine reads for that row.
QString StoredPortMessage(const QString& monitorFolder, int position, QByteArrayView port) {
    return platform::NotAnIntegerMessage(
        QString::fromLatin1(port),
        platform::InFolder(monitorFolder, QString::fromLatin1(kSettingsFileName)),
        kServerPlaces.Key(position + 1));
}

bool LoadServerList(const QString& monitorFolder, ServerTable& table) {
    const QString path = platform::InFolder(monitorFolder, QString::fromLatin1(kSettingsFileName));
    if (!platform::FileExists(path)) {
        return false;
    }
    // The player slots are a table of their own: reloading the list clears the entries' texts
    // but leaves each position's players where they are.
    for (ServerEntry& entry : table.entries) {
        // Moving the slots out and back in lets the entry be reset to its defaults without losing
        // the slots. Rows past the new count are reset as well.
        PlayerSlots slots = std::move(entry.slots);
        entry = ServerEntry{};
        entry.slots = std::move(slots);
    }
    // Counting restarts at 0, so after the loop count is the number of lines read up to the first
    // empty key.
    table.count = 0;
    const platform::IniSnapshot ini(path);
    for (const QByteArray& value : kServerPlaces.ReadUpToGap(ini.Text())) {
        // The main-list reading cuts the address to the table's field width and the name to
        // kLoadedNameChars.
        StoredServer line = ReadServerLine(value, kListReading);
        ServerEntry& entry = table.entries[table.count];
        entry.address = std::move(line.address);
        entry.port = std::move(line.port);
        entry.name = std::move(line.name);
        ++table.count;
    }
    return true;
}

QByteArray StoredServerLine(const QString& monitorFolder, int position) {
    return platform::IniFile(
               platform::InFolder(monitorFolder, QString::fromLatin1(kSettingsFileName)))
        .ReadString(kServersSection, kServerPlaces.Key(position + 1));
}

// Only a missing file gives nullopt; a file with no servers gives an empty list.
std::optional<QList<StoredServer>> ReadStoredServers(const platform::IniFile& file) {
    if (!platform::FileExists(file.Path())) {
        return std::nullopt;
    }
    QList<StoredServer> servers;
    const platform::IniSnapshot snapshot(file.Path());
    for (const QByteArray& value : kServerPlaces.ReadUpToGap(snapshot.Text())) {
        servers.append(ReadServerLine(value, kDialogReading));
    }
    return servers;
}

WriteListResult WriteStoredServers(const QString& path, const QList<QByteArray>& lines,
                                   bool clearRest, QString* error,
                                   const platform::WholeFileWriter& writer) {
    const auto count = static_cast<int>(lines.size());
    // The count is checked before anything is written, so TooMany leaves the file as it was.
    if (count > kServerCapacity) {
        return WriteListResult::TooMany;
    }
    if (const platform::Result written =
            platform::WriteIniValues(path, kServerPlaces.Writes(lines, clearRest), writer);
        !written) {
        if (error != nullptr) {
            *error = written.Message();
        }
        return WriteListResult::Failed;
    }
    // An empty list still goes through the write and only then reports NoServers, so any clearing
    // of positions has already happened.
    return count == 0 ? WriteListResult::NoServers : WriteListResult::Written;
}

}  // namespace monitor
