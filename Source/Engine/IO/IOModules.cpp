// The input/output modules take their places in the dispatch order now; their handlers are empty
// until the file, media and pad layers are built.
#include "Source/Engine/IO/IOModules.h"

#include "Source/Engine/System/TestSuite.h"

using namespace System;

namespace IO {

ConsolePadDeviceModule::ConsolePadDeviceModule() { events.stage[0] = kEventStartup | kEventShutdown | kEventStepBegin | kEventStepEnd; }
const RelativePriority* ConsolePadDeviceModule::GetPriority(int& count) const {
    // Static, so that the table outlives the call; filled on every call, so that the module
    // pointers are read at that moment and not during static initialization.
    static RelativePriority r[3];
    r[0] = {PRIORITY_AFTER, padModule, kEventStartup};
    // At step begin this module goes ahead of the pad module, whereas at Startup it waits for it.
    r[1] = {PRIORITY_BEFORE, padModule, kEventStepBegin};
    r[2] = {PRIORITY_AFTER, padModule, kEventStepEnd};
    return RelationTable(r, count);
}

FileModule::FileModule() {
    events.stage[0] = kEventStartup | kEventShutdown;
    // A second Startup call, in stage 1, comes on top of the one in stage 0; Shutdown is asked for
    // in stage 0 alone.
    events.stage[1] = kEventStartup;
}

MediaModuleLFS::MediaModuleLFS() { events.stage[0] = kEventStartup | kEventShutdown; }
const RelativePriority* MediaModuleLFS::GetPriority(int& count) const {
    static RelativePriority r[2];
    r[0] = {PRIORITY_AFTER, mediaModule, kEventStartup};
    // After the media module here too: the shut-down order is not the reverse of the start order.
    r[1] = {PRIORITY_AFTER, mediaModule, kEventShutdown};
    return RelationTable(r, count);
}

MediaModule::MediaModule() {
    events.stage[0] = kEventStartup | kEventShutdown;
    events.stage[1] = kEventStartup;
}
const RelativePriority* MediaModule::GetPriority(int& count) const {
    static RelativePriority r[2];
    r[0] = {PRIORITY_AFTER, Test::testSuiteModule, kEventStartup};
    // Start after the test suite and shut down before it, so that the suite's lifetime encloses
    // this module's.
    r[1] = {PRIORITY_BEFORE, Test::testSuiteModule, kEventShutdown};
    return RelationTable(r, count);
}

NetworkModule::NetworkModule() { events.stage[0] = kEventStartup | kEventShutdown; }

PadModule::PadModule() {
    // The events of a stage are bits of one mask, so a further event is added with another OR.
    events.stage[0] = kEventStartup | kEventShutdown | kEventStepBegin | kEventFinalStepEnd | kEventUpdate;
    events.stage[1] = kEventStartup;
}

LFDeviceModule::LFDeviceModule() { events.stage[0] = kEventStartup; }
const RelativePriority* LFDeviceModule::GetPriority(int& count) const {
    static RelativePriority r[1];
    // Names the file module through its pointer, which ties this relation to whatever instance
    // fileModule holds.
    r[0] = {PRIORITY_AFTER, fileModule, kEventStartup};
    return RelationTable(r, count);
}

SystemCacheModule::SystemCacheModule() { events.stage[2] = kEventStartup | kEventShutdown | kEventUpdate; }

namespace {
// Objects in one source file are constructed in order of definition, so a module has filled its
// event masks before the registrator below it takes its address. Keep each pair in this order.
ConsolePadDeviceModule gConsolePadModule;
ModuleRegistrator gConsolePadRegistrator(&gConsolePadModule, "IO::ConsolePadDeviceModule");
FileModule gFileModule;
ModuleRegistrator gFileRegistrator(&gFileModule, "IO::FileModule");
MediaModuleLFS gMediaLFSModule;
ModuleRegistrator gMediaLFSRegistrator(&gMediaLFSModule, "IO::MediaModuleLFS");
MediaModule gMediaModule;
ModuleRegistrator gMediaRegistrator(&gMediaModule, "IO::MediaModule");
NetworkModule gNetworkModule;
ModuleRegistrator gNetworkRegistrator(&gNetworkModule, "IO::NetworkModule");
PadModule gPadModule;
ModuleRegistrator gPadRegistrator(&gPadModule, "IO::PadModule");
LFDeviceModule gLFDeviceModule;
ModuleRegistrator gLFDeviceRegistrator(&gLFDeviceModule, "IO::LFDeviceModule");
SystemCacheModule gSystemCacheModule;
} // namespace

// Addresses of static objects are constants, so these pointers are set before any constructor
// runs.
ConsolePadDeviceModule* consolePadModule = &gConsolePadModule;
FileModule* fileModule = &gFileModule;
MediaModuleLFS* mediaDeviceLFSModule = &gMediaLFSModule;
MediaModule* mediaModule = &gMediaModule;
NetworkModule* networkModule = &gNetworkModule;
PadModule* padModule = &gPadModule;
LFDeviceModule* lfstreamModule = &gLFDeviceModule;
SystemCacheModule* systemCacheModule = &gSystemCacheModule;

} // namespace IO
