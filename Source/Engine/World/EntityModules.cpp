// These modules take their places in the dispatch order now; their handlers are empty until the
// entity world is built.
#include "Source/Engine/World/EntityModules.h"

#include "Source/Engine/World/WorldModule.h"

using namespace System;

EntityModule::EntityModule() { events.stage[0] = kEventStartup; }
const RelativePriority* EntityModule::GetPriority(int& count) const {
    static RelativePriority r[1];
    r[0] = {PRIORITY_AFTER, World::worldModule, kEventStartup};
    return RelationTable(r, count);
}

namespace World {

EntityMgrModule::EntityMgrModule() { events.stage[0] = kEventStartup | kEventShutdown; }

namespace {
::EntityModule gEntityModule;
ModuleRegistrator gEntityRegistrator(&gEntityModule, "EntityModule");
EntityMgrModule gEntityMgrModule;
ModuleRegistrator gEntityMgrRegistrator(&gEntityMgrModule, "EntityMgrModule");
} // namespace

::EntityModule* entityModule = &gEntityModule;
EntityMgrModule* entityMgrModule = &gEntityMgrModule;

} // namespace World
