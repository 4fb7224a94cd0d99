/*
 * Sets up what the boot files need and then has them read. Stage 0 makes the configuration manager
 * and the boot strapper and gives the TRACK volume its owner; stage 1 runs the boot strapper,
 * which blocks until the files are done or the console shuts down. Shutdown undoes this in
 * reverse, after waiting for the work file.
 */
#include "Source/Engine/AssetManager/Loader/BootStrapModule.h"

#include "Source/Engine/AssetManager/AssetNew.h"
#include "Source/Engine/AssetManager/Configs/ConfigManager.h"
#include "Source/Engine/AssetManager/Loader/BootStrapper.h"
#include "Source/Engine/AssetManager/Loader/CloseAndWait.h"
#include "Source/Engine/AssetManager/Loader/MSTQueryModule.h"
#include "Source/Engine/AssetManager/Memory/DynaMemMgr.h"
#include "Source/Engine/AssetManager/Memory/DynaMemModule.h"
#include "Source/Engine/IO/MediaModules.h"
#include "Source/Engine/System/TestSuite.h"
#include "Source/Engine/TRC/TRCModule.h"

using namespace System;

namespace Loader {

LoadMemOwner LoadMemOwner::instance;

BootStrapModule::BootStrapModule() {
    events.stage[0] = kEventStartup | kEventShutdown;
    events.stage[1] = kEventStartup;
}

// Start-up comes after the modules the boot strap leans on: media for the reads, dynamic memory
// for the volumes, the load-query module for the directory manager. Shut-down comes before them,
// as closing the work file still needs the media thread. The TRC module is ordered for start-up
// alone.
const RelativePriority* BootStrapModule::GetPriority(int& count) const {
    static RelativePriority r[9];
    r[0] = {PRIORITY_AFTER, Test::testSuiteModule, kEventStartup};
    r[1] = {PRIORITY_BEFORE, Test::testSuiteModule, kEventShutdown};
    r[2] = {PRIORITY_AFTER, IO::mediaModule, kEventStartup};
    r[3] = {PRIORITY_BEFORE, IO::mediaModule, kEventShutdown};
    r[4] = {PRIORITY_AFTER, Domains::dynaMemModule, kEventStartup};
    r[5] = {PRIORITY_BEFORE, Domains::dynaMemModule, kEventShutdown};
    r[6] = {PRIORITY_AFTER, mstQueryModule, kEventStartup};
    r[7] = {PRIORITY_BEFORE, mstQueryModule, kEventShutdown};
    r[8] = {PRIORITY_AFTER, TRC::trcModule, kEventStartup};
    return RelationTable(r, count);
}

void BootStrapModule::Startup(int stage) {
    if (stage == 0) {
        // A boot strapper that already exists means stage 0 has run, so the configuration manager
        // is not made again either.
        if (bootStrapper) return;
        Configs::CreateConfigManager();
        bootStrapper = AssetManager::New<BootStrapper>();
        if (Domains::MemVolume* track = Domains::DynaMemMgr::GetVolume(Domains::MEMVOL_IDX_TRACK)) track->memOwner = &LoadMemOwner::instance;
        return;
    }
    if (stage == 1 && bootStrapper && !(contextFlags & kSkipBootRun)) bootStrapper->Run();
}

void BootStrapModule::Shutdown(int stage) {
    if (stage != 0) return;
    if (bootStrapper) {
        // The work file is a member of the boot strapper, so it must be idle before the delete
        // below.
        CloseAndWait(&bootStrapper->workFile); // a read given up at a shut-down may still run
        AssetManager::Delete(bootStrapper);
        bootStrapper = nullptr;
    }
    Configs::DestroyConfigManager();
}

namespace {
BootStrapModule gBootStrapModule;
ModuleRegistrator gBootStrapRegistrator(&gBootStrapModule, "BootStrapModule");
} // namespace

BootStrapModule* bootStrapModule = &gBootStrapModule;

} // namespace Loader
