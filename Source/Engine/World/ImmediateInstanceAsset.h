#pragma once
// A placed instance of an immediate-mode prototype with its per-renderable settings.

#include "Source/Engine/World/RenderableSettings.h"

namespace World {

struct ImmediateInstanceAsset {
    World::uid immediatePrototypeID;
    BE<uint16_t> rendCount;
    BE<uint16_t> pad;
    Pointer32<RenderableSettings> rendSettings;

    /// Relocates `rendSettings`, then fixes each of the `rendCount` settings.
    static bool Fix(World::Fixup& fixup, uint32_t at);
};
static_assert(sizeof(ImmediateInstanceAsset) == 16 && offsetof(ImmediateInstanceAsset, rendCount) == 8 &&
              offsetof(ImmediateInstanceAsset, rendSettings) == 12);

} // namespace World
