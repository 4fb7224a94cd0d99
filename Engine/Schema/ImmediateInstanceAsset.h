#pragma once
// An immediate-geometry instance: its prototype and the settings of each of its renderables.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/RenderableSettings.h"

namespace World {

struct ImmediateInstanceAsset {
    Zozu::uid immediatePrototypeID;
    BE<uint16_t> rendCount;
    BE<uint16_t> pad;
    Pointer32<RenderableSettings> rendSettings;

    /// Relocates rendSettings, then each settings record and its parameters.
    static bool Fix(Zozu::Fixup& fixup, uint32_t at) {
        return fixup.Elements(at + offsetof(ImmediateInstanceAsset, rendCount), 2, at + offsetof(ImmediateInstanceAsset, rendSettings),
                              sizeof(RenderableSettings), &RenderableSettings::Fix, "rendSettings");
    }
};
static_assert(sizeof(ImmediateInstanceAsset) == 16 && offsetof(ImmediateInstanceAsset, rendCount) == 8 &&
              offsetof(ImmediateInstanceAsset, rendSettings) == 12);

} // namespace World
