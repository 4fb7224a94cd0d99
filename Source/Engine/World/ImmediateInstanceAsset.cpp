/*
 * Relocates a stored instance's settings, reading the count first because it bounds the list; a
 * failed read leaves the list untouched.
 */
#include "Source/Engine/World/ImmediateInstanceAsset.h"

namespace World {

bool ImmediateInstanceAsset::Fix(World::Fixup& fixup, uint32_t at) {
    uint32_t count = 0;
    return fixup.Read(at + offsetof(ImmediateInstanceAsset, rendCount), 2, "rendCount", count) &&
           fixup.List(at + offsetof(ImmediateInstanceAsset, rendSettings), count, sizeof(RenderableSettings), &RenderableSettings::Fix, "rendSettings");
}

} // namespace World
