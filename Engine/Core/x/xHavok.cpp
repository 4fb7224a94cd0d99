// Waits for the physics world: no world exists yet, so there is nothing to step, no bodies are built
// from collision data, and no physics kit reads packfiles yet, so a collision mesh's packfile gives
// no container.
#include "Engine/Core/x/xHavok.h"

#include "Engine/Core/x/xEnt.h"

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
    const unsigned char* after = bytes + Physics::PhysicsDataHeader::kBytes + dataSize;
    if (dataSize == 0) return after;
    *collFilter = static_cast<int>(Shared::LoadBE<uint32_t>(bytes + 8));
    // Without a packfile reader there is no container to load or to cache in the header's fourth
    // word (which the disc leaves 0 and is therefore not trusted either).
    *container = nullptr;
    return after;
}

namespace {
const bool gPhysicsDataLoaderRegistered = [] {
    Physics::RegisterPhysicsDataLoader(&xHavok_LoadPhysicsData);
    return true;
}();
} // namespace
