// These modules take their places in the dispatch order now; their handlers are empty until the
// pad layer is built.
#include "Source/Engine/IO/PadModules.h"

using namespace System;

namespace IO {

PadModule::PadModule() {
    events.stage[0] = kEventStartup | kEventShutdown | kEventStepBegin | kEventFinalStepEnd | kEventUpdate;
    events.stage[1] = kEventStartup;
}

ConsolePadDeviceModule::ConsolePadDeviceModule() { events.stage[0] = kEventStartup | kEventShutdown | kEventStepBegin | kEventStepEnd; }
const RelativePriority* ConsolePadDeviceModule::GetPriority(int& count) const {
    static RelativePriority r[3];
    r[0] = {PRIORITY_AFTER, padModule, kEventStartup};
    r[1] = {PRIORITY_BEFORE, padModule, kEventStepBegin};
    r[2] = {PRIORITY_AFTER, padModule, kEventStepEnd};
    return RelationTable(r, count);
}

namespace {
PadModule gPadModule;
ModuleRegistrator gPadModuleRegistrator(&gPadModule, "IO::PadModule");
ConsolePadDeviceModule gConsolePadDeviceModule;
ModuleRegistrator gConsolePadDeviceModuleRegistrator(&gConsolePadDeviceModule, "IO::ConsolePadDeviceModule");
} // namespace

PadModule* padModule = &gPadModule;
ConsolePadDeviceModule* consolePadModule = &gConsolePadDeviceModule;

} // namespace IO
