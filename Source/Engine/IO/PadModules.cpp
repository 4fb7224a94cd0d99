/*
 * Connects the pads to the engine's module events. `PadModule` passes its events on to static
 * `Pad` functions, and `ConsolePadDeviceModule` creates and destroys the console's devices,
 * ordered relative to it. Startup runs in two stages, the pool first and the slots second.
 */
#include "Source/Engine/IO/PadModules.h"

#include "Source/Engine/IO/Pad/ConsolePadDevice.h"
#include "Source/Engine/IO/Pad/Pad.h"

using namespace System;

namespace IO {

PadModule::PadModule() {
    events.stage[0] = kEventStartup | kEventShutdown | kEventStepBegin | kEventFinalStepEnd | kEventUpdate;
    events.stage[1] = kEventStartup;
}

void PadModule::Startup(int stage) {
    // Device modules register their devices in stage 0, after the pool exists.
    if (stage == 0) Pad::CreatePool();
    else if (stage == 1) Pad::CreateSlots();
}

void PadModule::Shutdown(int) { Pad::DestroyRegistry(); }
void PadModule::StepBegin(int) { Pad::PollAttached(); }
void PadModule::FinalStepEnd(int) { Pad::DestroySlots(); }
void PadModule::Update(int) { Pad::UpdateSlots(); }

ConsolePadDeviceModule::ConsolePadDeviceModule() { events.stage[0] = kEventStartup | kEventShutdown | kEventStepBegin | kEventStepEnd; }
// Startup comes after the pad module's, so the pool exists when devices are created. The table is
// static, so its rows outlive the call.
const RelativePriority* ConsolePadDeviceModule::GetPriority(int& count) const {
    static RelativePriority r[3];
    r[0] = {PRIORITY_AFTER, padModule, kEventStartup};
    r[1] = {PRIORITY_BEFORE, padModule, kEventStepBegin};
    r[2] = {PRIORITY_AFTER, padModule, kEventStepEnd};
    return RelationTable(r, count);
}

void ConsolePadDeviceModule::Startup(int) { ConsolePadDevice::CreatePads(); }
void ConsolePadDeviceModule::Shutdown(int) { ConsolePadDevice::DestroyPads(); }

namespace {
PadModule gPadModule;
// Follows the module object because objects in one file are constructed in order.
ModuleRegistrator gPadModuleRegistrator(&gPadModule, "IO::PadModule");
ConsolePadDeviceModule gConsolePadDeviceModule;
ModuleRegistrator gConsolePadDeviceModuleRegistrator(&gConsolePadDeviceModule, "IO::ConsolePadDeviceModule");
} // namespace

// Constant addresses, so both pointers are set before constructors run.
PadModule* padModule = &gPadModule;
ConsolePadDeviceModule* consolePadModule = &gConsolePadDeviceModule;

} // namespace IO
