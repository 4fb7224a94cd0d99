#pragma once
// A material: the effect it is drawn with and its material-level parameter block. Waits for the
// renderer, which builds materials: only the members the engine reads exist.

#include "Source/Engine/Graphics/Effect.h"

namespace Graphics {

class Material {
public:
    const Effect* effect = nullptr;
    Effect::ParamData* paramData = nullptr;
};

} // namespace Graphics
