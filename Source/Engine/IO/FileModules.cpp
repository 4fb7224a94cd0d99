// These modules take their places in the dispatch order now; their handlers are empty until the
// file layer is built.
#include "Source/Engine/IO/FileModules.h"

using namespace System;

namespace IO {

FileModule::FileModule() {
    events.stage[0] = kEventStartup | kEventShutdown;
    events.stage[1] = kEventStartup;
}

LFDeviceModule::LFDeviceModule() { events.stage[0] = kEventStartup; }
const RelativePriority* LFDeviceModule::GetPriority(int& count) const {
    static RelativePriority r[1];
    r[0] = {PRIORITY_AFTER, fileModule, kEventStartup};
    return RelationTable(r, count);
}

namespace {
FileModule gFileModule;
ModuleRegistrator gFileModuleRegistrator(&gFileModule, "IO::FileModule");
LFDeviceModule gLFDeviceModule;
ModuleRegistrator gLFDeviceModuleRegistrator(&gLFDeviceModule, "IO::LFDeviceModule");
} // namespace

FileModule* fileModule = &gFileModule;
LFDeviceModule* lfstreamModule = &gLFDeviceModule;

} // namespace IO
