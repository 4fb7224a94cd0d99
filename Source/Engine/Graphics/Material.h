#pragma once
// A material: the effect it is drawn with, its render mode (or none), its material-level parameter
// block, its depth bias and flags.

#include "Source/Engine/Graphics/Effect.h"
#include "Source/Engine/Graphics/Node.h"

#include <cstdint>

namespace Graphics {

class RenderMode;

/// One pass of a material as the material depot placed it in the draw order.
struct PassInfo {
    uint16_t bucket;
    uint8_t sortMethod;
    uint8_t passIndex;
    uint32_t shaderRefKey;
};

/// A material's passes, in the order of its effect's pass list.
struct MaterialLookup {
    uint8_t numPasses;
    uint8_t shadowMapPass;
    uint8_t stencilShadowPass;
    PassInfo passes[1]; ///< numPasses of them
};

class Material : public Node {
public:
    /// Flag: the material is lit by a light kit.
    static constexpr uint16_t kFlagLit = 0x0001;

    Material() { type = T_Material; }

    uint16_t GetMaterialFlags() const { return materialFlags; }

    /// Where the material depot put the material's passes; null before its first refresh.
    const MaterialLookup* matLookup = nullptr;
    /// 1 when the material's renderables skip the depth-first stage.
    uint8_t skipDepthFirst = 0;
    const Effect* effect = nullptr;
    const RenderMode* renderMode = nullptr;
    Effect::ParamData* paramData = nullptr;
    float depthBias = 0.0f;
    uint16_t materialFlags = 0;
};

} // namespace Graphics
