#pragma once
// The `device` trace line of a device's state change: "device 0xUID state S", S the state's name
// where the device's states have names, else its number.

#include <cstdint>

/// Prints the named state of the device `id` when the device trace is on.
void zDeviceTraceState(uint64_t id, const char* stateName);
/// Prints the numbered state of the device `id` when the device trace is on.
void zDeviceTraceState(uint64_t id, int state);
