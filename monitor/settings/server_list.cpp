#include "monitor/settings/server_list.h"

#include "platform/conversions.h"
#include "platform/file_ops.h"
#include "platform/program_folder.h"

namespace monitor {

QByteArray NumberedKey(QByteArrayView prefix, int position) {
    QByteArray key = prefix.toByteArray();
    if (position < 10) {
        key += '0';
    }
    key += QByteArray::number(position);
    return key;
}

QByteArray ServerKey(int position) {
    return NumberedKey("Server", position);
}

QString StoredPortMessage(const QString& monitorFolder, int position, QByteArrayView port) {
    return platform::NotAnIntegerMessage(
        QString::fromLatin1(port),
        platform::InFolder(monitorFolder, QString::fromLatin1(kSettingsFileName)),
        ServerKey(position + 1));
}

bool LoadServerList(const QString& monitorFolder, ServerTable& table) {
    const QString path = platform::InFolder(monitorFolder, QString::fromLatin1(kSettingsFileName));
    if (!platform::FileExists(path)) {
        return false;
    }
    // The player slots are a table of their own: reloading the list clears the entries' texts
    // but leaves each position's players where they are.
    for (ServerEntry& entry : table.entries) {
        PlayerSlots slots = std::move(entry.slots);
        entry = ServerEntry{};
        entry.slots = std::move(slots);
    }
    table.count = 0;
    const platform::IniSnapshot ini(path);
    for (int position = 1; position <= kServerCapacity; ++position) {
        const QByteArray value = ini.ReadString(kServersSection, ServerKey(position));
        if (value.isEmpty()) {
            break;
        }
        StoredServer line = ReadServerLine(value, kListReading);
        ServerEntry& entry = table.entries[position - 1];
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
        .ReadString(kServersSection, ServerKey(position + 1));
}

std::optional<QList<StoredServer>> ReadStoredServers(const platform::IniFile& file) {
    if (!platform::FileExists(file.Path())) {
        return std::nullopt;
    }
    QList<StoredServer> servers;
    const platform::IniSnapshot snapshot(file.Path());
    for (int position = 1; position <= kServerCapacity; ++position) {
        const QByteArray value = snapshot.ReadString(kServersSection, ServerKey(position));
        if (value.isEmpty()) {
            break;
        }
        servers.append(ReadServerLine(value, kDialogReading));
    }
    return servers;
}

WriteListResult WriteStoredServers(const QString& path, const QList<QByteArray>& lines,
                                   bool clearRest, QString* error,
                                   const platform::WholeFileWriter& writer) {
    const auto count = static_cast<int>(lines.size());
    if (count > kServerCapacity) {
        return WriteListResult::TooMany;
    }
    std::vector<platform::IniValue> writes;
    for (int position = 1; position <= count; ++position) {
        writes.push_back({kServersSection.toByteArray(), ServerKey(position), lines[position - 1]});
    }
    if (clearRest) {
        for (int position = count + 1; position <= kServerCapacity; ++position) {
            writes.push_back({kServersSection.toByteArray(), ServerKey(position), {}});
        }
    }
    if (const platform::Result written = platform::WriteIniValues(path, writes, writer); !written) {
        if (error != nullptr) {
            *error = written.Message();
        }
        return WriteListResult::Failed;
    }
    return count == 0 ? WriteListResult::NoServers : WriteListResult::Written;
}

}  // namespace monitor
