#pragma once
// A material: the effect it is drawn with, its render mode (or none), its material-level parameter
// block, its depth bias and flags.

#include "Source/Engine/Graphics/Effect.h"
#include "Source/Engine/Graphics/Node.h"

#include <cstdint>

namespace Graphics {

class RenderMode;

class Material : public Node {
public:
    /// Flag: the material is lit by a light kit.
    static constexpr uint16_t kFlagLit = 0x0001;

    Material() { type = T_Material; }

    uint16_t GetMaterialFlags() const { return materialFlags; }

    const Effect* effect = nullptr;
    const RenderMode* renderMode = nullptr;
    Effect::ParamData* paramData = nullptr;
    float depthBias = 0.0f;
    uint16_t materialFlags = 0;
};

} // namespace Graphics
