// Waits for the physics world: no world exists yet, so there is nothing to step and no bodies are
// built from a collision mesh's physics data, which is only checked, so it gives no container.
#include "Engine/Core/x/xHavok.h"

#include "Engine/Core/x/xEnt.h"

#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Physics/PhysicsData.h"
#include "Source/Engine/Physics/PhysicsDataLoader.h"
#include "Source/Shared/ByteOrder.h"

namespace {
// The extent the physics world takes once it exists.
xVec4 gWorldMin{}, gWorldMax{};
// Raised by the rooms; the physics world's step takes it once the world exists.
bool gBSPVisibilityChecked = false;
} // namespace

void xHavok_BSPVisibilityChecked() { gBSPVisibilityChecked = true; }

bool xHavok_TakeBSPVisibilityChecked() {
    const bool was = gBSPVisibilityChecked;
    gBSPVisibilityChecked = false;
    return was;
}

void xHavok_UpdateSimWorld(float) {}

void xHavok_SetWorldSize(const xVec4& min, const xVec4& max) {
    gWorldMin = min;
    gWorldMax = max;
}

void xHavok_GetWorldSize(xVec4& min, xVec4& max) {
    min = gWorldMin;
    max = gWorldMax;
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
