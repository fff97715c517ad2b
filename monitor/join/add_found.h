#pragma once
// Adding servers found by a master search to Vantor.ini the way the add dialog adds a typed one:
// the stored line "address:port name", the whole list written at once within the 20-server
// limit.

#include <QList>

#include "monitor/query/records.h"
#include "monitor/settings/server_list.h"

namespace monitor {

struct AddFoundResult {
    WriteListResult result = WriteListResult::Written;
    QList<StoredServer> added;  // the new rows, in the order chosen
    int alreadyListed = 0;      // chosen servers the list holds already (left as they are)
    int notStorable = 0;        // address or port the list cannot hold (not 1000..9999)
    QString error;              // why the file could not be written (result Failed)
};

// Appends the chosen servers that are not listed yet. Nothing is written when none is new, and
// nothing at all when the list would pass 20 servers (result TooMany). A missing Vantor.ini
// starts an empty list.
AddFoundResult AddFoundServers(platform::IniFile& file, const QList<ServerEntry>& chosen);

}  // namespace monitor
