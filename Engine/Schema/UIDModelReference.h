#pragma once
// A model instance found by the hash of its name (also a registry type of its own).

#include "Engine/Schema/Fixup.h"
#include "Source/Engine/World/ModelInstanceAsset.h"

namespace Zozu {

struct UIDModelReference {
    BE<uint32_t> nameHash;
    BE<uint32_t> dummy1;
    uint8_t pad8[8];
    World::ModelInstanceAsset mia;
    BE<float> location[3];
    uint8_t pad92[4];

    /// Fixes `mia`.
    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(UIDModelReference) == 96 && offsetof(UIDModelReference, dummy1) == 4 && offsetof(UIDModelReference, mia) == 16 &&
              offsetof(UIDModelReference, location) == 80);

} // namespace Zozu
