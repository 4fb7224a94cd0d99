#pragma once
// The table of trigger pointers a device fills at set-up from its record's trigger ids.

#include <cstdint>

class xEnt;

/// A table of `count` null trigger pointers from the main heap, or null for a count of 0 or, reported
/// with the device's kind and id, when there is no room (the device then stays without triggers).
xEnt** zDeviceTriggerTableAlloc(uint32_t count, const char* kind, uint64_t id);
/// Gives back a table made by zDeviceTriggerTableAlloc; nothing for null.
void zDeviceTriggerTableFree(xEnt** table);
