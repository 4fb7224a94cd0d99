/*
 * Registers a module that does no work of its own and serves as an ordering point, starting after
 * the world module.
 */
#include "Source/Engine/World/EntityModules.h"

#include "Source/Engine/World/WorldModule.h"

using namespace System;

EntityModule::EntityModule() { events.stage[0] = kEventStartup; }
const RelativePriority* EntityModule::GetPriority(int& count) const {
    static RelativePriority r[1];
    // Filled at each call, so it follows worldModule's current value.
    r[0] = {PRIORITY_AFTER, World::worldModule, kEventStartup};
    return RelationTable(r, count);
}

namespace World {

namespace {
::EntityModule gEntityModule;
ModuleRegistrator gEntityRegistrator(&gEntityModule, "EntityModule");
} // namespace

::EntityModule* entityModule = &gEntityModule;

} // namespace World
