/*
 * Drives the synchronous file system through module events: Startup stage 0 begins an empty
 * registration list, to which the disc device's module adds its factory, stage 1 freezes that
 * list, and Shutdown discards the result.
 */
#include "Source/Engine/IO/FileModules.h"

#include "Source/Engine/Memory/GlobalHeap.h"

using namespace System;

namespace IO {

FileModule::FileModule() {
    events.stage[0] = kEventStartup | kEventShutdown;
    events.stage[1] = kEventStartup;
}

void FileModule::Startup(int stage) {
    if (stage == 0) {
        // A file system started again after a shut-down opens files again.
        g_FileSystemShuttingDown = false;
        FileDeviceFactory::registryHead = nullptr;
    } else if (stage == 1) {
        FileDeviceFactory::CommitRegistry();
    }
}

void FileModule::Shutdown(int) {
    // Resetting the array after its pool is freed leaves no dangling pool pointer behind.
    Memory::FreeGlobalHeap(FileDeviceFactory::factories.pool, Memory::GlobalHeapMain);
    FileDeviceFactory::factories = {};
    g_FileSystemShuttingDown = true;
}

LFDeviceModule::LFDeviceModule() { events.stage[0] = kEventStartup; }
const RelativePriority* LFDeviceModule::GetPriority(int& count) const {
    static RelativePriority r[1];
    // Must follow the file module, whose stage 0 handler clears registryHead and would drop a
    // factory registered sooner.
    r[0] = {PRIORITY_AFTER, fileModule, kEventStartup};
    return RelationTable(r, count);
}

void LFDeviceModule::Startup(int) { factory.Register(); }

namespace {
FileModule gFileModule;
ModuleRegistrator gFileModuleRegistrator(&gFileModule, "IO::FileModule");
LFDeviceModule gLFDeviceModule;
ModuleRegistrator gLFDeviceModuleRegistrator(&gLFDeviceModule, "IO::LFDeviceModule");
} // namespace

FileModule* fileModule = &gFileModule;
LFDeviceModule* lfstreamModule = &gLFDeviceModule;

} // namespace IO
