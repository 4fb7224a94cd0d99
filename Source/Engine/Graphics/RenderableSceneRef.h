#pragma once
// What the spaces read of a renderable in a scene: one compact record per renderable, walked as one
// contiguous array each frame, and the material depot's tables it points into (the passes of its
// material and the feature lookup of its effect's technique).

#include "Source/Engine/Math/Vector.h"

#include <cstdint>

namespace Graphics {

class Renderable;

/// One pass of a material in the depot's draw order.
struct PassInfo {
    uint16_t bucket;      ///< global draw order, from 1
    uint8_t sortMethod;   ///< inside the bucket: 0 none, 1 near to far, 2 far to near, 3 by world z
    uint8_t passIndex;    ///< within its feature
    uint32_t shaderRefKey; ///< group key in the upper 24 bits, shader reference index in the low 8
};

/// Which passes a technique draws, by level of detail, feature set and transparency.
struct EffectLodFeatureLookup {
    struct Entry {
        uint8_t count;             ///< passes to draw
        uint8_t offset;            ///< first of them in the material's passes
        uint8_t hasDepthFirst;     ///< one of them is a depth-first pass
        uint8_t requireDepthFirst; ///< the effect must keep its depth-first pass
    };
    Entry data[2][8][2]; ///< [level of detail][feature set][0 opaque, 1 alpha]
};

/// A renderable's entry in its scene.
struct RenderableSceneRef {
    static constexpr uint32_t kVisibleMaskBits = 0x0000FFFFu;
    static constexpr int kSpaceFilterShift = 16;
    /// Space filters use three bits: the bits above them carry other information.
    static constexpr uint32_t kSpaceFilterBits = 0x7u << kSpaceFilterShift;
    static constexpr int kDepthSortShift = 20;
    static constexpr int kLightClassShift = 22;
    static constexpr uint32_t kLightClassBits = 0x3u << kLightClassShift;
    static constexpr uint32_t kInitialised = 0x01000000u;
    static constexpr uint32_t kLit = 0x02000000u;
    static constexpr uint32_t kLightRefreshed = 0x04000000u;
    static constexpr uint32_t kDynamic = 0x08000000u;
    static constexpr uint32_t kBuildQueued = 0x10000000u;
    static constexpr uint32_t kAlphaFaded = 0x20000000u;
    static constexpr uint32_t kIdentityTransform = 0x40000000u;

    uint32_t flags;
    Renderable* rend;
    const EffectLodFeatureLookup* lodFeat;
    const PassInfo* passes;
    Math::Vector4 boundSphere; ///< world centre xyz, radius w
    Math::Vector4 lodData;     ///< fade = x d2 + y; vertex LOD beyond z; culled beyond w (d2: squared distance)
};

} // namespace Graphics
