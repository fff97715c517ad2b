#pragma once
// Whether a monitored server may be queried at all: a dotted address and a game port in the
// range the add dialog accepts.

#include "monitor/query/records.h"

namespace monitor {

enum class Validity { Valid, Invalid, PortNotNumber };

// The address is tested first (exactly three '.' among its first 16 characters, counting stops
// at a space); only then is the port read, which must lie in 1000..9999.
Validity ServerIsValid(const ServerEntry& entry);

}  // namespace monitor
