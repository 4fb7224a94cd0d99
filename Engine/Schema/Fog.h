#pragma once
// The fog settings: values and links.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/LinkAsset.h"
#include "Engine/Schema/RecordMembers.h"
#include "Engine/Schema/xBaseAsset.h"

namespace World {
class Entity;
class EntityHandleBase;
} // namespace World

namespace Zozu {

struct zFogAsset {
    /// Makes the fog object; null when the record does not hold.
    static World::Entity* Create(World::EntityHandleBase* handle, zFogAsset* asset);

    xBaseAsset base;
    BE<uint32_t> color; ///< red in bits 24-31, green 16-23, blue 8-15; the low byte is not read
    BE<float> start;
    BE<float> end;
    BE<uint32_t> mode; ///< the viewport's fog interpolation mode
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at) { return xBaseAsset::Fix(fixup, at) && LinkAsset::Fix(fixup, at + offsetof(zFogAsset, EventLinksNew)); }
};
static_assert(sizeof(zFogAsset) == 40 && offsetof(zFogAsset, color) == 16 && offsetof(zFogAsset, mode) == 28 &&
              offsetof(zFogAsset, EventLinksNew) == 32);

} // namespace Zozu
