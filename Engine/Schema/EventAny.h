#pragma once
// Event parameter records: an event carries at most one, whose layout its payload type gives; the
// receiver reads it as that record. Stored in asset data, so their words are big-endian.

#include "Source/Shared/ByteOrder.h"

#include <cstddef>
#include <cstdint>

namespace Zozu {

/// Any event's parameter record, seen without its layout.
struct EventAny {};

/// The parameter record of one integer (a game-mode switch's sub-state, a counter's increment).
struct EventActionOneInt : EventAny {
    BE<int32_t> value;

    /// The signed 16-bit number of its first two bytes: a counter's step reads only that.
    int16_t FirstHalf() const { return static_cast<int16_t>(static_cast<uint32_t>(value.Get()) >> 16); }
};
static_assert(sizeof(EventActionOneInt) == 4);

/// One float (a timer's seconds).
struct EventActionOneFloat : EventAny {
    BE<float> value;
};
static_assert(sizeof(EventActionOneFloat) == 4);

/// "Set Count": the count, or the counter (by id, when not 0) whose count to copy.
struct EventActionSetCount : EventAny {
    BE<int16_t> value;
    uint8_t pad2[6];
    BE<uint64_t> id;
};
static_assert(sizeof(EventActionSetCount) == 16 && offsetof(EventActionSetCount, id) == 8);

/// "Count Is": a counter's new count.
struct EventNotifyCountIs : EventAny {
    BE<int16_t> Value;
    uint8_t pad2[2];
};
static_assert(sizeof(EventNotifyCountIs) == 4);

} // namespace Zozu
