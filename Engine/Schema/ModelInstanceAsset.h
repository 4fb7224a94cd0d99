#pragma once
// A placed model as records embed it: prototype, light kit, per-instance parameters, render
// customizers, shadow settings and parent.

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

    /// Relocates the two array words; their elements hold nothing to fix.
    static bool Fix(Zozu::Fixup& fixup, uint32_t at) {
        return fixup.Always(at + offsetof(ModelInstanceAsset, instanceParams), "instanceParams") &&
               fixup.Always(at + offsetof(ModelInstanceAsset, renderCustomizers), "renderCustomizers");
    }
};
static_assert(sizeof(ModelInstanceAsset) == 64);
static_assert(offsetof(ModelInstanceAsset, instanceParamCount) == 16 && offsetof(ModelInstanceAsset, renderCustomizerCount) == 20 &&
              offsetof(ModelInstanceAsset, instanceParams) == 24 && offsetof(ModelInstanceAsset, renderCustomizers) == 28 &&
              offsetof(ModelInstanceAsset, parentID) == 56);

} // namespace World
