/*
 * Reads the console's tick counter and converts counts to seconds and milliseconds with factors
 * that stay 0, and so give 0, until TimeModule::Startup has run.
 */
#include "Source/Engine/System/Time.h"

#include "Platform/Console/OS/OS.h"

namespace System {

int64_t TimePrivate::startupTicks = 0;
double TimePrivate::secondsPerTick = 0.0;
double TimePrivate::millisecondsPerTick = 0.0;

float Time::GetSeconds() const { return static_cast<float>(static_cast<double>(ticks) * TimePrivate::secondsPerTick); }
float Time::GetMilliseconds() const { return static_cast<float>(static_cast<double>(ticks) * TimePrivate::millisecondsPerTick); }

Time GetBaseTime() { return {OSGetTime()}; }
Time GetStartupTime() { return {OSGetTime() - TimePrivate::startupTicks}; }

TimeModule::TimeModule() { events.stage[0] = kEventStartup; }

void TimeModule::Startup(int) {
    TimePrivate::startupTicks = OSGetTime();
    // The time base advances once per four bus clocks: a 243,000,000 Hz bus gives 60,750,000 ticks
    // per second, so 60,750 ticks are one millisecond.
    const double ticksPerSecond = static_cast<double>(OSGetBusClock() / 4);
    TimePrivate::secondsPerTick = 1.0 / ticksPerSecond;
    TimePrivate::millisecondsPerTick = 1000.0 * TimePrivate::secondsPerTick;
}

namespace {
TimeModule gTimeModule;
ModuleRegistrator gTimeRegistrator(&gTimeModule, "Time.cpp");
} // namespace

TimeModule* timeModule = &gTimeModule;

} // namespace System
