/*
 * Holds one reset and one power callback and runs them on the thread that presses the button. The
 * restart, menu and shutdown calls bypass these callbacks and hand the harness an exit kind with
 * code 0.
 */
#include "Platform/Console/OS/OS.h"

#include "Platform/Host/Harness.h"

#include <atomic>

namespace {
std::atomic<OSResetCallback> gResetCallback{nullptr};
std::atomic<OSPowerCallback> gPowerCallback{nullptr};
} // namespace

OSResetCallback OSSetResetCallback(OSResetCallback callback) { return gResetCallback.exchange(callback); }
OSPowerCallback OSSetPowerCallback(OSPowerCallback callback) { return gPowerCallback.exchange(callback); }

void OSPressResetButton() {
    // Loaded once, so the pointer tested is the pointer called even if another thread swaps it
    // meanwhile.
    if (OSResetCallback cb = gResetCallback.load()) cb();
}

void OSPressPowerButton() {
    if (OSPowerCallback cb = gPowerCallback.load()) cb();
}

void OSRestart(uint32_t) { Host::GetHarness().Exit(Host::ExitKind::Restart, 0); }
void OSReturnToMenu() { Host::GetHarness().Exit(Host::ExitKind::SystemMenu, 0); }
void OSReturnToDataManager() { Host::GetHarness().Exit(Host::ExitKind::DataManager, 0); }
void OSShutdownSystem() { Host::GetHarness().Exit(Host::ExitKind::PowerOff, 0); }
