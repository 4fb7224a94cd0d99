#pragma once
// Interactive music: its sound, its tracks and the zone markers that switch between them.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/LinkAsset.h"
#include "Engine/Schema/SoundBankSource.h"
#include "Engine/Schema/xBaseAsset.h"

namespace World {
class Entity;
class EntityHandleBase;
} // namespace World

namespace Zozu {

struct zInteractiveMusicAsset {
    /// Makes the music object; a record with fewer than ten tracks is refused.
    static World::Entity* Create(World::EntityHandleBase* handle, zInteractiveMusicAsset* asset);

    xBaseAsset base;
    SoundBankSource Music;
    ArrayMember Tracks;
    LinkAsset EventLinksNew;
    uint8_t pad[4];

    static bool Fix(Fixup& fixup, uint32_t at) {
        return xBaseAsset::Fix(fixup, at) && SoundBankSource::Fix(fixup, at + offsetof(zInteractiveMusicAsset, Music)) &&
               fixup.Always(at + offsetof(zInteractiveMusicAsset, Tracks.data), "Tracks.data") &&
               LinkAsset::Fix(fixup, at + offsetof(zInteractiveMusicAsset, EventLinksNew));
    }
};
static_assert(sizeof(zInteractiveMusicAsset) == 48 && offsetof(zInteractiveMusicAsset, Music) == 16 &&
              offsetof(zInteractiveMusicAsset, Tracks) == 28 && offsetof(zInteractiveMusicAsset, EventLinksNew) == 36);

/// A box or sphere zone of the music.
struct ZoneMarker {
    /// Markers are only data: a stub entity.
    static World::Entity* Create(World::EntityHandleBase* handle, ZoneMarker* asset);

    /// Box: three rows of four floats, the first three columns the full edge vectors, the fourth the
    /// centre. Sphere: the centre, then the radius.
    uint8_t shape[48];
    BE<uint32_t> Shape;
    uint8_t pad[4];
    uid id;
    ArrayMember ZoneType;
    uint8_t pad1[8];

    static bool Fix(Fixup& fixup, uint32_t at) { return fixup.Always(at + offsetof(ZoneMarker, ZoneType.data), "ZoneType.data"); }
};
static_assert(sizeof(ZoneMarker) == 80 && offsetof(ZoneMarker, Shape) == 48 && offsetof(ZoneMarker, id) == 56 && offsetof(ZoneMarker, ZoneType) == 64);

} // namespace Zozu
