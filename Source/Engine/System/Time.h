#pragma once
// The console time base as the engine reads it: signed 64-bit tick counts converted with the
// factors the time module sets at start-up.

#include "Source/Engine/System/Module.h"

#include <cstdint>

namespace System {

/// A count of console ticks.
struct Time {
    int64_t ticks;

    Time operator-(const Time& other) const { return {ticks - other.ticks}; }
    /// Ticks times seconds per tick, in single precision.
    float GetSeconds() const;
    float GetMilliseconds() const;
};

/// Set once by the time module's start-up.
struct TimePrivate {
    static int64_t startupTicks;
    static double secondsPerTick;
    static double millisecondsPerTick;
};

/// The console's current tick count.
Time GetBaseTime();
/// Ticks since the time module started.
Time GetStartupTime();

/// Sets the time base at start-up (stage 0).
class TimeModule : public Module {
public:
    TimeModule();
    void Startup(int stage) override;
};

extern TimeModule* timeModule;

} // namespace System
