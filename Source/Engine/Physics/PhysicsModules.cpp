// The physics modules: the first only takes its place after the heaps; the second starts the
// physics kit and its world once the loader is up, and stops them at the orderly shut-down.
#include "Source/Engine/Physics/PhysicsModules.h"

#include "Source/Engine/AssetManager/AssetModules.h"
#include "Source/Engine/Memory/AllocModule.h"
#include "Source/Engine/Physics/HavokWorld.h"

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

void HavokModule::Startup(int stage) {
    if (stage == 1) Physics::HavokStartup();
}

void HavokModule::Shutdown(int stage) {
    if (stage == 1) Physics::HavokShutdown();
}

namespace {
PhysicsModule gPhysicsModule;
ModuleRegistrator gPhysicsRegistrator(&gPhysicsModule, "PhysicsModule");
HavokModule gHavokModule;
ModuleRegistrator gHavokRegistrator(&gHavokModule, "HavokModule");
} // namespace

PhysicsModule* Physics::physicsModule = &gPhysicsModule;
