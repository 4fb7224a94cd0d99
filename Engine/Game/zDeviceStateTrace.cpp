/*
 * Writes a device's state to the device trace, by name or by number; both overloads test TraceOn
 * first, so nothing is printed while that trace is off.
 */
#include "Engine/Game/zDeviceStateTrace.h"

#include "Platform/Host/Harness.h"

void zDeviceTraceState(uint64_t id, const char* stateName) {
    if (Host::TraceOn(Host::Trace::Device))
        Host::TracePrint(Host::Trace::Device, "device 0x%016llX state %s", static_cast<unsigned long long>(id), stateName);
}

void zDeviceTraceState(uint64_t id, int state) {
    if (Host::TraceOn(Host::Trace::Device))
        Host::TracePrint(Host::Trace::Device, "device 0x%016llX state %d", static_cast<unsigned long long>(id), state);
}
