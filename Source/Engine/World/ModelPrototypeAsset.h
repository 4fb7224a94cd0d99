#pragma once
// The record of a model prototype: a 88-byte header followed by its tables, which no stored offset
// points to; the header's counts give their places.

#include "Source/Engine/World/RecordMembers.h"

namespace World {

/// A per-instance parameter slot as the record stores it.
struct ModelInstanceParamData {
    BE<uint16_t> rendIndex;
    BE<uint16_t> geomIndex;
    BE<uint16_t> paramIndex;
    BE<uint16_t> paramType;
};
static_assert(sizeof(ModelInstanceParamData) == 8 && offsetof(ModelInstanceParamData, paramType) == 6);

struct ModelPartDefinition {
    BE<uint32_t> partIndex;
    BE<uint16_t> rendStartIndex;
    BE<uint16_t> rendCount;
};
static_assert(sizeof(ModelPartDefinition) == 8 && offsetof(ModelPartDefinition, rendCount) == 6);

struct ModelPrototypeAsset {
    BE<uint16_t> geomCount;
    BE<uint16_t> rendCount;
    BE<uint16_t> childTransformCount;
    BE<uint16_t> refModelInstanceCount;
    BE<uint16_t> modelPartCount;
    uint8_t segmentedModel;
    uint8_t pad;
    BE<uint16_t> lightMask; ///< light group: 0 none, else bit (lightMask - 1) of the light masks
    uint8_t sectorPointCount;
    uint8_t sectorSpotCount;
    BE<uint32_t> instanceParamCount;
    BE<uint32_t> shadowColor;
    BE<float> shadowMaxDepth;
    BE<float> shadowStartDepth;
    BE<uint32_t> shadowMinBlur;
    BE<uint32_t> shadowMaxBlur;
    World::uid skeletonID;
    World::uid collmeshID;
    World::uid shadowTextureID;
    BE<float> shadowTextureLength;
    BE<float> shadowTextureWidth;
    BE<float> shadowCalculatedLength;
    BE<float> shadowCalculatedWidth;
    BE<float> shadowTextureOffsetX;
    BE<float> shadowTextureOffsetZ;

    /// Bytes of a child transform, a light-sector point bound and a spot bound.
    static constexpr uint32_t kTransformBytes = 48, kPointBoundBytes = 16, kSpotBoundBytes = 32;

    /// Offset of the first table: the 16-byte boundary after the header when there are transforms
    /// or light sectors, else the 8-byte one.
    uint32_t TablesOffset() const { return childTransformCount.Get() || sectorPointCount || sectorSpotCount ? 96 : 88; }
};
static_assert(sizeof(ModelPrototypeAsset) == 88 && offsetof(ModelPrototypeAsset, lightMask) == 12 &&
              offsetof(ModelPrototypeAsset, sectorPointCount) == 14 && offsetof(ModelPrototypeAsset, instanceParamCount) == 16 &&
              offsetof(ModelPrototypeAsset, shadowColor) == 20 && offsetof(ModelPrototypeAsset, skeletonID) == 40 &&
              offsetof(ModelPrototypeAsset, collmeshID) == 48 && offsetof(ModelPrototypeAsset, shadowTextureID) == 56 &&
              offsetof(ModelPrototypeAsset, shadowTextureLength) == 64 && offsetof(ModelPrototypeAsset, shadowTextureOffsetZ) == 84);

} // namespace World
