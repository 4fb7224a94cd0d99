#pragma once
// A material: the effect it is drawn with and its material-level parameter block. Waits for the
// renderer, which builds materials: only the members the engine reads exist.

#include "Source/Engine/Graphics/Effect.h"

namespace Graphics {

class Material {
public:
    /// Flag: the material is lit by a light kit.
    static constexpr uint16_t kLitByLightKit = 0x0001;

    uint16_t GetMaterialFlags() const { return materialFlags; }

    const Effect* effect = nullptr;
    Effect::ParamData* paramData = nullptr;
    uint16_t materialFlags = 0;
};

} // namespace Graphics
