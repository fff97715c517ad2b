#pragma once
// The master servers the monitor asks for servers: the launcher's settings file names them
// (HalcyraLauncher.ini in the monitor folder); without a usable value the community's masters.

#include <QList>
#include <QString>
#include <QStringList>

#include "monitor/find/master_client.h"

namespace monitor {

struct MasterSetting {
    QList<MasterAddress> masters;
    QStringList rejected;  // items of the stored value that name no master
};

// Reads, never writes: the file belongs to the launcher. A missing file, key or empty value, or
// one in which no item names a master, gives the defaults.
MasterSetting LoadMasterSetting(const QString& monitorFolder);

}  // namespace monitor
