// The asset pipeline's modules take their places in the dispatch order now; their handlers are
// empty until the asset pipeline is built.
#include "Source/Engine/AssetManager/AssetModules.h"

#include "Source/Engine/IO/MediaModules.h"
#include "Source/Engine/System/TestSuite.h"
#include "Source/Engine/TRC/TRCModule.h"

using namespace System;

namespace Domains {

// Defines five engine modules, each of which picks its events in its constructor and states its
// place relative to other modules in GetPriority. The startup relations chain together: the test
// suite, media, memory, query and TRC modules come before the boot strap, then the domain module,
// then the coordinator. Shutdown entries mirror the startup ones, except that TRC has none.
// File-local instances register themselves during static initialisation, and other code reaches
// them through the namespace pointers at the end.
DomainModule::DomainModule() { events.stage[0] = kEventStartup | kEventShutdown | kEventUpdate; }
const RelativePriority* DomainModule::GetPriority(int& count) const {
    // Static because the table is handed back by pointer and must outlive the call; each call
    // rewrites the same entries.
    static RelativePriority r[2];
    r[0] = {PRIORITY_AFTER, Loader::bootStrapModule, kEventStartup};
    r[1] = {PRIORITY_BEFORE, Loader::bootStrapModule, kEventShutdown};
    return RelationTable(r, count);
}

} // namespace Domains

namespace Loader {

BootStrapModule::BootStrapModule() {
    events.stage[0] = kEventStartup | kEventShutdown;
    // Startup is also taken in stage 1, which no other module here uses; shutdown stays in stage 0
    // only.
    events.stage[1] = kEventStartup;
}
const RelativePriority* BootStrapModule::GetPriority(int& count) const {
    // The size must match the entries filled below, as an unfilled slot would stay zeroed.
    static RelativePriority r[9];
    r[0] = {PRIORITY_AFTER, Test::testSuiteModule, kEventStartup};
    r[1] = {PRIORITY_BEFORE, Test::testSuiteModule, kEventShutdown};
    r[2] = {PRIORITY_AFTER, IO::mediaModule, kEventStartup};
    r[3] = {PRIORITY_BEFORE, IO::mediaModule, kEventShutdown};
    r[4] = {PRIORITY_AFTER, Domains::dynaMemModule, kEventStartup};
    r[5] = {PRIORITY_BEFORE, Domains::dynaMemModule, kEventShutdown};
    // This pair is the only link between the two modules; MSTQueryModule's own table doesn't
    // mention the boot strap.
    r[6] = {PRIORITY_AFTER, Loader::mstQueryModule, kEventStartup};
    r[7] = {PRIORITY_BEFORE, Loader::mstQueryModule, kEventShutdown};
    r[8] = {PRIORITY_AFTER, TRC::trcModule, kEventStartup};
    return RelationTable(r, count);
}

MSTQueryModule::MSTQueryModule() { events.stage[0] = kEventStartup | kEventShutdown | kEventUpdate; }
const RelativePriority* MSTQueryModule::GetPriority(int& count) const {
    static RelativePriority r[6];
    r[0] = {PRIORITY_AFTER, Test::testSuiteModule, kEventStartup};
    r[1] = {PRIORITY_BEFORE, Test::testSuiteModule, kEventShutdown};
    r[2] = {PRIORITY_AFTER, IO::mediaModule, kEventStartup};
    r[3] = {PRIORITY_BEFORE, IO::mediaModule, kEventShutdown};
    r[4] = {PRIORITY_AFTER, Domains::dynaMemModule, kEventStartup};
    r[5] = {PRIORITY_BEFORE, Domains::dynaMemModule, kEventShutdown};
    return RelationTable(r, count);
}

LSPoolModule::LSPoolModule() { events.stage[0] = kEventStartup | kEventShutdown | kEventUpdate; }
const RelativePriority* LSPoolModule::GetPriority(int& count) const {
    // Nothing here orders the pool against the memory module or the boot strap.
    static RelativePriority r[4];
    r[0] = {PRIORITY_AFTER, Test::testSuiteModule, kEventStartup};
    r[1] = {PRIORITY_BEFORE, Test::testSuiteModule, kEventShutdown};
    r[2] = {PRIORITY_AFTER, IO::mediaModule, kEventStartup};
    r[3] = {PRIORITY_BEFORE, IO::mediaModule, kEventShutdown};
    return RelationTable(r, count);
}

} // namespace Loader

namespace Overseer {

CoordinatorModule::CoordinatorModule() { events.stage[0] = kEventStartup | kEventShutdown | kEventFirstUpdate | kEventUpdate; }
const RelativePriority* CoordinatorModule::GetPriority(int& count) const {
    static RelativePriority r[2];
    // One pair is enough to start after the boot strap too, since the domain module already
    // follows it.
    r[0] = {PRIORITY_AFTER, Domains::domainModule, kEventStartup};
    r[1] = {PRIORITY_BEFORE, Domains::domainModule, kEventShutdown};
    return RelationTable(r, count);
}

} // namespace Overseer

namespace {
// Each module stands above its registrator because objects in one source file are constructed in
// order of definition, so the registrator receives a constructed module.
Domains::DomainModule gDomainModule;
System::ModuleRegistrator gDomainRegistrator(&gDomainModule, "DomainModule");
Loader::BootStrapModule gBootStrapModule;
System::ModuleRegistrator gBootStrapRegistrator(&gBootStrapModule, "BootStrapModule");
Loader::MSTQueryModule gMSTQueryModule;
System::ModuleRegistrator gMSTQueryRegistrator(&gMSTQueryModule, "MSTQueryModule");
Loader::LSPoolModule gLSPoolModule;
System::ModuleRegistrator gLSPoolRegistrator(&gLSPoolModule, "LSPoolModule");
Overseer::CoordinatorModule gCoordinatorModule;
System::ModuleRegistrator gCoordinatorRegistrator(&gCoordinatorModule, "CoordinatorModule");
} // namespace

// Addresses of static objects are constants, so these pointers are set before any constructor
// runs, including those in other source files.
Domains::DomainModule* Domains::domainModule = &gDomainModule;
Loader::BootStrapModule* Loader::bootStrapModule = &gBootStrapModule;
Loader::MSTQueryModule* Loader::mstQueryModule = &gMSTQueryModule;
Loader::LSPoolModule* Loader::lsPoolModule = &gLSPoolModule;
Overseer::CoordinatorModule* Overseer::coordinatorModule = &gCoordinatorModule;
