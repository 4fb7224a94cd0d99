#pragma once
// A placed instance of a model prototype: the member through which most records name their model.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/RecordMembers.h"

namespace World {

struct ModelInstanceAsset {
    Zozu::uid modelPrototypeID;
    Zozu::uid lightKitID;
    BE<uint32_t> instanceParamCount;
    BE<uint32_t> renderCustomizerCount;
    Pointer32<unsigned char> instanceParams;
    Pointer32<unsigned char> renderCustomizers;
    uint8_t shadowSettings[24];
    Zozu::uid parentID;

    /// Relocates the two array words; their elements are not visited.
    static bool Fix(Zozu::Fixup& fixup, uint32_t at);
};
static_assert(sizeof(ModelInstanceAsset) == 64 && offsetof(ModelInstanceAsset, instanceParamCount) == 16 &&
              offsetof(ModelInstanceAsset, instanceParams) == 24 && offsetof(ModelInstanceAsset, renderCustomizers) == 28 &&
              offsetof(ModelInstanceAsset, parentID) == 56);

} // namespace World
