#pragma once
// The game folder the start-up benchmarks start Vantor on: twenty stored servers, a nickname and
// a profile, so the figures include the work of a full list.

#include <QByteArray>
#include <QString>

#include "monitor/settings/monitor_settings.h"
#include "platform/file_ops.h"

namespace bench {

inline bool WriteStartupGameFolder(const QString& system) {
    QByteArray settings = "[Halcyra.Servers]\r\n";
    for (int n = 1; n <= monitor::kServerCapacity; ++n) {
        settings += monitor::kServerPlaces.Key(n) + "=10.0.0." + QByteArray::number(n) +
                    ":7777 Server " + QByteArray::number(n) + "\r\n";
    }
    settings += "[Halcyra.Nicks]\r\nNick01=Zed\r\n[Halcyra.User]\r\nUser=KVUser\r\n";
    const QByteArray profile =
        "[Halcyra.KestravaBeta52]\r\nFirstrun=Beta52\r\nNumSkin=3\r\nSkinType=Hesk\r\n"
        "Class=Halcyra.KVM1\r\nteam=1\r\nskin=KVM1Skins.Hesk\r\nFace=KVM1Skins.Tessik\r\n"
        "Voice=Halcyra.VoxMale1\r\n";
    return platform::WriteWholeFile(system + "Vantor.ini", settings) &&
           platform::WriteWholeFile(system + "Halcyra.1st", profile) &&
           platform::WriteWholeFile(system + "KVUser.ini", "[Engine]\r\n");
}

}  // namespace bench
