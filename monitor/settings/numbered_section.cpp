/*
 * Builds the numbered keys of one section and turns the section's ini text into values by place
 * and values back into writes. Every method works from the section, prefix and capacity fixed at
 * construction. The readers take ini text handed to them, not a file, and Writes only builds the
 * changes for platform::WriteIniValues to apply.
 */
#include "monitor/settings/numbered_section.h"

#include <algorithm>
#include <optional>

#include "platform/ascii_case.h"
#include "platform/conversions.h"

namespace monitor {

// Places below 10 get a leading zero: 7 gives "Nick07", while 10 gives "Nick10" and 123 gives
// "Server123".
QByteArray NumberedSection::Key(int place) const {
    QByteArray key = m_prefix.toByteArray();
    if (place < 10) {
        key += '0';
    }
    key += QByteArray::number(place);
    return key;
}

// Always gives Capacity() values, empty ones kept, so index i is place i + 1.
QList<QByteArray> NumberedSection::ReadAll(QByteArrayView iniText) const {
    QList<QByteArray> values;
    for (int place = 1; place <= m_capacity; ++place) {
        values.append(platform::ReadIniValue(iniText, m_section, Key(place)));
    }
    return values;
}

// Values after the first empty place are dropped: Server01=a, an empty Server02 and Server03=b
// give only "a".
QList<QByteArray> NumberedSection::ReadUpToGap(QByteArrayView iniText) const {
    QList<QByteArray> values;
    for (int place = 1; place <= m_capacity; ++place) {
        QByteArray value = platform::ReadIniValue(iniText, m_section, Key(place));
        if (value.isEmpty()) {
            break;
        }
        values.append(std::move(value));
    }
    return values;
}

// Prefix and key are both lowered, so "NICK11" counts for the prefix "Nick". With capacity 10,
// "Nick11=Bob" gives true, while "Nick11=   " or "Nick1x=Bob" do not.
bool NumberedSection::HasValuePastCapacity(QByteArrayView iniText) const {
    const QByteArray prefix = platform::AsciiLowered(m_prefix);
    for (const platform::IniValue& value : platform::ReadIniSection(iniText, m_section)) {
        const QByteArray key = platform::AsciiLowered(value.key);
        const std::optional<int> place =
            key.startsWith(prefix) ? platform::StrToInt(QByteArrayView(key).sliced(prefix.size()))
                                   : std::nullopt;
        if (place && *place > m_capacity && !value.value.trimmed().isEmpty()) {
            return true;
        }
    }
    return false;
}

std::vector<platform::IniValue> NumberedSection::Writes(const QList<QByteArray>& values,
                                                        bool clearRest) const {
    // Values past the capacity are never written.
    const int count = std::min(static_cast<int>(values.size()), m_capacity);
    std::vector<platform::IniValue> writes;
    // With capacity 10 and 3 values, clearRest gives ten writes, places 4 to 10 empty; without it,
    // only three.
    for (int place = 1; place <= (clearRest ? m_capacity : count); ++place) {
        writes.push_back({m_section.toByteArray(), Key(place),
                          place <= count ? values[place - 1] : QByteArray()});
    }
    return writes;
}

}  // namespace monitor
