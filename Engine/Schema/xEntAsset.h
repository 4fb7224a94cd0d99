#pragma once
// The base of every entity record: placement, model instance, animation list and physics.
//
// A record of exactly this type takes 256 bytes, its members rounded up to 8. The records built on
// it place their own members from +248, in those last 8 bytes, so the struct ends where its members
// do and the records that embed it continue right behind it.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/PhysicsDataStruct.h"
#include "Engine/Schema/RecordMembers.h"
#include "Engine/Schema/xBaseAsset.h"
#include "Source/Engine/World/ModelInstanceAsset.h"

namespace Zozu {

struct xEntAsset {
    xBaseAsset base;
    uint8_t flags;
    uint8_t subtype;
    uint8_t pad;
    uint8_t Targettable;
    uint8_t Pad0;
    uint8_t moreFlags;
    uint8_t pad22[2];
    uid surfaceID;
    BE<float> Orientation[3];
    BE<float> Pos[3];
    BE<float> Scale[3];
    uint8_t at68[12];
    World::ModelInstanceAsset modelInstance;
    uid animListID;
    PhysicsDataStruct physicsData;
    BE<uint32_t> Pad1;
    BE<uint32_t> Pad2;
    BE<uint32_t> Pad3;

    /// Replaces `baseType`, then fixes `modelInstance` and `physicsData`.
    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(xEntAsset) == 248 && offsetof(xEntAsset, flags) == 16 && offsetof(xEntAsset, moreFlags) == 21 &&
              offsetof(xEntAsset, surfaceID) == 24 && offsetof(xEntAsset, Orientation) == 32 && offsetof(xEntAsset, Pos) == 44 &&
              offsetof(xEntAsset, Scale) == 56 && offsetof(xEntAsset, modelInstance) == 80 && offsetof(xEntAsset, animListID) == 144 &&
              offsetof(xEntAsset, physicsData) == 152 && offsetof(xEntAsset, Pad1) == 236 && offsetof(xEntAsset, Pad3) == 244);

/// The fix of the entity records that hold nothing to fix but their entity base and, at `links`
/// from the record, their link list.
bool FixEntAndLinks(Fixup& fixup, uint32_t at, uint32_t links);

} // namespace Zozu
