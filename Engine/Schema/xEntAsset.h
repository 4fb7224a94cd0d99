#pragma once
// The placed game entity as records embed it: flags, surface, transform, model and physics.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/ModelInstanceAsset.h"
#include "Engine/Schema/PhysicsDataStruct.h"
#include "Engine/Schema/xBaseAsset.h"

namespace Zozu {

struct xEntAsset {
    xBaseAsset base;
    uint8_t flags;
    uint8_t subtype;
    uint8_t pad;
    uint8_t Targettable;
    uint8_t Pad0;
    uint8_t moreFlags;
    uint8_t pad1[2];
    uid surfaceID;
    BE<float> Orientation[3];
    BE<float> Pos[3];
    BE<float> Scale[3];
    uint8_t pad2[12];
    World::ModelInstanceAsset modelInstance;
    uid animListID;
    PhysicsDataStruct physicsData;
    BE<uint32_t> Pad1;
    BE<uint32_t> Pad2;
    BE<uint32_t> Pad3;
    uint8_t pad3[8];

    /// Replaces baseType, then fixes the model instance and the physics sounds.
    static bool Fix(Fixup& fixup, uint32_t at) {
        return xBaseAsset::Fix(fixup, at) && World::ModelInstanceAsset::Fix(fixup, at + offsetof(xEntAsset, modelInstance)) &&
               PhysicsDataStruct::Fix(fixup, at + offsetof(xEntAsset, physicsData));
    }
};
static_assert(sizeof(xEntAsset) == 256);
static_assert(offsetof(xEntAsset, flags) == 16 && offsetof(xEntAsset, moreFlags) == 21 && offsetof(xEntAsset, surfaceID) == 24 &&
              offsetof(xEntAsset, Orientation) == 32 && offsetof(xEntAsset, Pos) == 44 && offsetof(xEntAsset, Scale) == 56 &&
              offsetof(xEntAsset, modelInstance) == 80 && offsetof(xEntAsset, animListID) == 144 &&
              offsetof(xEntAsset, physicsData) == 152 && offsetof(xEntAsset, Pad1) == 236 && offsetof(xEntAsset, Pad3) == 244);

} // namespace Zozu
