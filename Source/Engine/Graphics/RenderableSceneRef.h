#pragma once
// What the spaces read of a renderable in a scene: one compact record per renderable, walked as one
// contiguous array each frame, pointing into the material depot's tables (the passes of its material
// and the feature lookup of its effect's technique).

#include "Source/Engine/Math/Vector.h"

#include <cstdint>

namespace Graphics {

struct EffectLodFeatureLookup;
struct PassInfo;
class Renderable;

/// A renderable's entry in its scene.
struct RenderableSceneRef {
    static constexpr uint32_t kVisibleMaskBits = 0x0000FFFF;
    static constexpr int kSpaceFilterShift = 16;
    /// Space filters use three bits: the bits above them carry other information.
    static constexpr uint32_t kSpaceFilterMask = 0x7u << kSpaceFilterShift;
    static constexpr uint32_t kDepthSorts = 0x00300000;
    static constexpr uint32_t kInitialised = 0x01000000;
    static constexpr uint32_t kLit = 0x02000000;
    static constexpr uint32_t kDynamic = 0x08000000;
    static constexpr uint32_t kAlphaFaded = 0x20000000;

    uint32_t flags;
    Renderable* rend;
    const EffectLodFeatureLookup* lodFeat;
    const PassInfo* passes;
    Math::Vector4 boundSphere; ///< world centre xyz, radius w
    Math::Vector4 lodData;     ///< fade = x d2 + y; vertex LOD beyond z; culled beyond w (d2: squared distance)
};

} // namespace Graphics
