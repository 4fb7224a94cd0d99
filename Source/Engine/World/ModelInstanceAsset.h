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
    BE<uint16_t> shadowType;
    BE<uint16_t> shadowFlags;
    BE<uint32_t> shadowColorOverride; ///< RGBA, red in the top byte; used when its alpha is not 0
    BE<float> shadowMaxDepthOverride;
    BE<float> shadowStartDepthOverride;
    BE<uint32_t> shadowMinBlurOverride;
    BE<uint32_t> shadowMaxBlurOverride;
    World::uid parentID;

    /// One render customizer of the instance and the parameter key it drives.
    struct PackCustomizerInfo {
        World::uid instanceParamKey;
        World::uid customizerUID;
    };

    /// Relocates the two array words; their elements are not visited.
    static bool Fix(World::Fixup& fixup, uint32_t at);
};
static_assert(sizeof(ModelInstanceAsset) == 64 && offsetof(ModelInstanceAsset, instanceParamCount) == 16 &&
              offsetof(ModelInstanceAsset, instanceParams) == 24 && offsetof(ModelInstanceAsset, renderCustomizers) == 28 &&
              offsetof(ModelInstanceAsset, shadowType) == 32 && offsetof(ModelInstanceAsset, shadowColorOverride) == 36 &&
              offsetof(ModelInstanceAsset, shadowMaxDepthOverride) == 40 && offsetof(ModelInstanceAsset, shadowMinBlurOverride) == 48 &&
              offsetof(ModelInstanceAsset, parentID) == 56);
static_assert(sizeof(ModelInstanceAsset::PackCustomizerInfo) == 16);

} // namespace World
