#pragma once
// The sound mask: quads that muffle the sound passing through them.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/xBaseAsset.h"

namespace World {
class Entity;
class EntityHandleBase;
} // namespace World

namespace Zozu {

struct zSoundMaskAsset {
    /// One polygon of a mask: its vertices (3 floats each) and how much it muffles the direct and the
    /// reverberated sound (0..1).
    struct PolygonMask {
        ArrayMember vertices;
        BE<float> directOcclusion;
        BE<float> reverbOcclusion;

        static bool Fix(Fixup& fixup, uint32_t at) { return fixup.Always(at + offsetof(PolygonMask, vertices.data), "polygons.vertices.data"); }
    };

    /// Makes the mask object; a polygon table outside the blob is refused.
    static World::Entity* Create(World::EntityHandleBase* handle, zSoundMaskAsset* asset);

    xBaseAsset base;
    ArrayMember polygons; ///< PolygonMask

    static bool Fix(Fixup& fixup, uint32_t at) {
        return xBaseAsset::Fix(fixup, at) &&
               fixup.Array(at + offsetof(zSoundMaskAsset, polygons), sizeof(PolygonMask), &PolygonMask::Fix, "polygons.data");
    }
};
static_assert(sizeof(zSoundMaskAsset::PolygonMask) == 16 && offsetof(zSoundMaskAsset::PolygonMask, directOcclusion) == 8 &&
              offsetof(zSoundMaskAsset::PolygonMask, reverbOcclusion) == 12);
static_assert(sizeof(zSoundMaskAsset) == 24 && offsetof(zSoundMaskAsset, polygons) == 16);

} // namespace Zozu
