#pragma once
// A numbered section of Vantor.ini: one value per place, each under the section's prefix and
// the place in at least two digits. The one reader and writer of the server list, the
// nicknames and the friends.
//
//   [Halcyra.Servers]
//   Server01=10.0.0.1:7777 Deck
//   Server02=
//
//   const QList<QByteArray> lines = kServerPlaces.ReadUpToGap(snapshot.Text());
//   platform::WriteIniValues(path, kServerPlaces.Writes(lines, true));

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <vector>

#include "platform/ini_file.h"

namespace monitor {

class NumberedSection {
public:
    constexpr NumberedSection(QByteArrayView section, QByteArrayView prefix, int capacity)
        : m_section(section), m_prefix(prefix), m_capacity(capacity) {}

    QByteArrayView Section() const { return m_section; }
    int Capacity() const { return m_capacity; }

    // prefix + the place (counting from 1) in at least two digits: "Nick01", "Server20".
    QByteArray Key(int place) const;

    // The values of places 1 ... Capacity() in ini text (in its byte form), empty where missing.
    QList<QByteArray> ReadAll(QByteArrayView iniText) const;
    // The values from place 1 up to the first empty one.
    QList<QByteArray> ReadUpToGap(QByteArrayView iniText) const;
    // Whether a key of the prefix with a place past Capacity() holds more than blanks.
    bool HasValuePastCapacity(QByteArrayView iniText) const;

    // The changes (for platform::WriteIniValues) that store values at places 1 ... N, N at most
    // Capacity(); clearRest also empties the places after N.
    std::vector<platform::IniValue> Writes(const QList<QByteArray>& values, bool clearRest) const;

private:
    QByteArrayView m_section;
    QByteArrayView m_prefix;
    int m_capacity;
};

}  // namespace monitor
