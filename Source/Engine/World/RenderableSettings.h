#pragma once
// The render parameters of one renderable of an immediate instance.

#include "Source/Engine/World/MaterialParam.h"

struct RenderableSettings {
    uint8_t rendParamCount;
    uint8_t pad[3];
    Pointer32<World::MaterialParam> rendParams;

    /// Relocates `rendParams`, then each parameter's value word.
    static bool Fix(World::Fixup& fixup, uint32_t at);
};
static_assert(sizeof(RenderableSettings) == 8 && offsetof(RenderableSettings, rendParams) == 4);
