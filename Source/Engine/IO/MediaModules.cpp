// These modules take their places in the dispatch order now; their handlers are empty until the
// media layer is built.
#include "Source/Engine/IO/MediaModules.h"

#include "Source/Engine/System/TestSuite.h"

using namespace System;

namespace IO {

MediaModule::MediaModule() {
    events.stage[0] = kEventStartup | kEventShutdown;
    events.stage[1] = kEventStartup;
}
const RelativePriority* MediaModule::GetPriority(int& count) const {
    static RelativePriority r[2];
    r[0] = {PRIORITY_AFTER, Test::testSuiteModule, kEventStartup};
    r[1] = {PRIORITY_BEFORE, Test::testSuiteModule, kEventShutdown};
    return RelationTable(r, count);
}

MediaModuleLFS::MediaModuleLFS() { events.stage[0] = kEventStartup | kEventShutdown; }
const RelativePriority* MediaModuleLFS::GetPriority(int& count) const {
    static RelativePriority r[2];
    r[0] = {PRIORITY_AFTER, mediaModule, kEventStartup};
    r[1] = {PRIORITY_AFTER, mediaModule, kEventShutdown};
    return RelationTable(r, count);
}

NetworkModule::NetworkModule() { events.stage[0] = kEventStartup | kEventShutdown; }

SystemCacheModule::SystemCacheModule() { events.stage[2] = kEventStartup | kEventShutdown | kEventUpdate; }

namespace {
MediaModule gMediaModule;
ModuleRegistrator gMediaModuleRegistrator(&gMediaModule, "IO::MediaModule");
MediaModuleLFS gMediaModuleLFS;
ModuleRegistrator gMediaModuleLFSRegistrator(&gMediaModuleLFS, "IO::MediaModuleLFS");
NetworkModule gNetworkModule;
ModuleRegistrator gNetworkModuleRegistrator(&gNetworkModule, "IO::NetworkModule");
SystemCacheModule gSystemCacheModule;
} // namespace

MediaModule* mediaModule = &gMediaModule;
MediaModuleLFS* mediaDeviceLFSModule = &gMediaModuleLFS;
NetworkModule* networkModule = &gNetworkModule;
SystemCacheModule* systemCacheModule = &gSystemCacheModule;

} // namespace IO
