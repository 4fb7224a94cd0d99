#pragma once
// A model that physics moves: its placement, model instance, animations and mass.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/RecordMembers.h"
#include "Source/Engine/World/ModelInstanceAsset.h"

namespace Zozu {

struct RenderedPhysicsModelAsset {
    BE<float> orientation[3];
    BE<float> pos[3];
    uint8_t pad24[8];
    World::ModelInstanceAsset modelInstance;
    uid animList;
    BE<float> mass;
    uint8_t pad108[4];

    /// Fixes `modelInstance`.
    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(RenderedPhysicsModelAsset) == 112 && offsetof(RenderedPhysicsModelAsset, pos) == 12 &&
              offsetof(RenderedPhysicsModelAsset, modelInstance) == 32 && offsetof(RenderedPhysicsModelAsset, animList) == 96 &&
              offsetof(RenderedPhysicsModelAsset, mass) == 104);

} // namespace Zozu
