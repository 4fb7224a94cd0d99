// The physics modules take their places in the dispatch order now; their handlers are empty until
// the physics layer is built (it raises gInHavokInit and gInHavokDeinit around the kit's start and end).
#include "Source/Engine/Physics/PhysicsModules.h"

#include "Source/Engine/AssetManager/AssetModules.h"
#include "Source/Engine/Memory/AllocModule.h"

using namespace System;

PhysicsModule::PhysicsModule() { events.stage[0] = kEventStartup | kEventShutdown; }
const RelativePriority* PhysicsModule::GetPriority(int& count) const {
    static RelativePriority r[1];
    r[0] = {PRIORITY_AFTER, Memory::allocModule, kEventStartup};
    return RelationTable(r, count);
}

HavokModule::HavokModule() { events.stage[1] = kEventStartup | kEventShutdown; }
const RelativePriority* HavokModule::GetPriority(int& count) const {
    static RelativePriority r[1];
    r[0] = {PRIORITY_AFTER, Loader::bootStrapModule, kEventStartup};
    return RelationTable(r, count);
}

namespace {
PhysicsModule gPhysicsModule;
ModuleRegistrator gPhysicsRegistrator(&gPhysicsModule, "PhysicsModule");
HavokModule gHavokModule;
ModuleRegistrator gHavokRegistrator(&gHavokModule, "HavokModule");
} // namespace

PhysicsModule* Physics::physicsModule = &gPhysicsModule;
