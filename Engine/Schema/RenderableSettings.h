#pragma once
// The material parameters of one renderable of an immediate-geometry instance.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/MaterialParam.h"

namespace World {

struct RenderableSettings {
    uint8_t rendParamCount;
    uint8_t pad[3];
    Pointer32<MaterialParam> rendParams;

    /// Relocates rendParams and the value word of each of its parameters.
    static bool Fix(Zozu::Fixup& fixup, uint32_t at) {
        return fixup.Elements(at + offsetof(RenderableSettings, rendParamCount), 1, at + offsetof(RenderableSettings, rendParams),
                              sizeof(MaterialParam), &MaterialParam::Fix, "rendParams");
    }
};
static_assert(sizeof(RenderableSettings) == 8 && offsetof(RenderableSettings, rendParams) == 4);

} // namespace World
