#pragma once
// Event parameter records: an event carries at most one, whose layout its payload type gives; the
// receiver reads it as that record. Stored in asset data, so their words are big-endian.

#include "Source/Shared/ByteOrder.h"

#include <cstdint>

namespace Zozu {

/// Any event's parameter record, seen without its layout.
struct EventAny {};

/// The parameter record of one integer (a game-mode switch's sub-state, a counter's increment).
struct EventActionOneInt : EventAny {
    BE<int32_t> value;
};
static_assert(sizeof(EventActionOneInt) == 4);

} // namespace Zozu
