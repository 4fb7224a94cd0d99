#pragma once
// A placed instance of a model prototype: the member through which most records name their model.

#include "Source/Engine/World/Fixup.h"
#include "Source/Engine/World/RecordMembers.h"

namespace World {

struct ModelInstanceAsset {
    World::uid modelPrototypeID;
    World::uid lightKitID;
    BE<uint32_t> instanceParamCount;
    BE<uint32_t> renderCustomizerCount;
    Pointer32<unsigned char> instanceParams;
    Pointer32<unsigned char> renderCustomizers;
    uint8_t shadowSettings[24];
    World::uid parentID;

    /// Relocates the two array words; their elements are not visited.
    static bool Fix(World::Fixup& fixup, uint32_t at);
};
static_assert(sizeof(ModelInstanceAsset) == 64 && offsetof(ModelInstanceAsset, instanceParamCount) == 16 &&
              offsetof(ModelInstanceAsset, instanceParams) == 24 && offsetof(ModelInstanceAsset, renderCustomizers) == 28 &&
              offsetof(ModelInstanceAsset, parentID) == 56);

} // namespace World
