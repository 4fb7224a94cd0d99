#include "Engine/Core/x/xHavok.h"

#include "Engine/Core/x/xEnt.h"

#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "Source/Engine/System/Globals.h"
#include "Source/Engine/Physics/PhysicsData.h"
#include "Source/Engine/Physics/PhysicsDataLoader.h"
#include "Source/Shared/ByteOrder.h"

namespace {
// STEP_HKWORLD: the world steps only once the level's visibility is known, so that nothing falls
// while a scene loads.
bool gStepHkWorld = false;
} // namespace

PhysicsKit::PhysicsWorld* xHavok_GetWorld() { return Physics::GetSimWorld(); }

void xHavok_BSPVisibilityChecked() {
    if (!gStepHkWorld && xHavok_GetWorld()) Host::TracePrint(Host::Trace::Physics, "physics stepping on");
    gStepHkWorld = true;
}

bool xHavok_IsStepping() { return gStepHkWorld; }

void xHavok_UpdateSimWorld(float dt) {
    PhysicsKit::PhysicsWorld* world = xHavok_GetWorld();
    if (!gStepHkWorld || !world) return;
    world->step(dt);
    if (Host::TraceOn(Host::Trace::Physics)) {
        Host::TracePrint(Host::Trace::Physics, "physics step %u dt=%.9g bodies %d awake %d", Globals::updateFrameNumber, static_cast<double>(dt),
                         world->bodyCount(), world->activeBodyCount());
    }
}

void xHavok_DeleteAndCreate() {
    Physics::HavokRebuildWorld();
    gStepHkWorld = false;
}

void xHavok_SetWorldSize(const xVec4&, const xVec4&) {}

void xHavok_GetWorldSize(xVec4& min, xVec4& max) {
    min = max = xVec4{};
    if (const PhysicsKit::PhysicsWorld* world = xHavok_GetWorld()) {
        const PhysicsKit::WorldInfo& info = world->info();
        min = {info.boxMin.x, info.boxMin.y, info.boxMin.z, 0.0f};
        max = {info.boxMax.x, info.boxMax.y, info.boxMax.z, 0.0f};
    }
}

void AddToHavokSimWorld(xEnt* ent) {
    // Bodies the entity already has take the layer; building them from the model's collision data
    // waits for the physics world.
    xHavokPhysicsObject& physics = ent->physicsObject;
    physics.SetCollisionFilter(ent->GetSceneInitCollisionFilter());
    physics.inWorld = physics.HasSystem();
    xEntTraceChange(ent);
}

const void* xHavok_LoadPhysicsData(const void* blob, const hkRootLevelContainer** container, int* collFilter) {
    const auto* bytes = static_cast<const unsigned char*>(blob);
    const uint32_t dataSize = Shared::LoadBE<uint32_t>(bytes + 4);
    const unsigned char* data = bytes + Physics::PhysicsDataHeader::kBytes;
    if (dataSize == 0) return data;
    *collFilter = static_cast<int>(Shared::LoadBE<uint32_t>(bytes + 8));
    Physics::PhysicsDataDesc desc;
    Physics::PhysicsDataFault fault;
    if (!Physics::ReadPhysicsData(data, dataSize, desc, fault)) OSReport("xHavok_LoadPhysicsData: no physics data: %s\n", fault.text);
    // Bodies are built from the data once the physics world exists; until then there is no container.
    *container = nullptr;
    return data + dataSize;
}

namespace {
const bool gPhysicsDataLoaderRegistered = [] {
    Physics::RegisterPhysicsDataLoader(&xHavok_LoadPhysicsData);
    return true;
}();
} // namespace
