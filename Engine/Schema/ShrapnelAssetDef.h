#pragma once
// The shrapnel definition: its fragments, each a small projectile with physics and a sound.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/PhysicsDataStruct.h"
#include "Engine/Schema/SoundBankSource.h"
#include "Engine/Schema/xBaseAsset.h"

namespace Zozu {

/// One fragment.
struct Projectile {
    BE<float> Lifetime; ///< zFragAsset
    BE<float> Delay;
    uid ModelInstanceReference;
    PhysicsDataStruct PhysicsData;
    uint8_t HasCollision;
    uint8_t pad[3];
    BE<int32_t> MaxBounces;
    uint8_t values[164]; ///< launch position, flags, velocity and rotation ranges, scale and light
    uid fxSpawn;
    SoundBankSource Sound;
    uint8_t pad1[4];

    static bool Fix(Fixup& fixup, uint32_t at) {
        return PhysicsDataStruct::Fix(fixup, at + offsetof(Projectile, PhysicsData)) && SoundBankSource::Fix(fixup, at + offsetof(Projectile, Sound));
    }
};
static_assert(sizeof(Projectile) == 296 && offsetof(Projectile, ModelInstanceReference) == 8 && offsetof(Projectile, PhysicsData) == 16 &&
              offsetof(Projectile, HasCollision) == 100 && offsetof(Projectile, MaxBounces) == 104 && offsetof(Projectile, fxSpawn) == 272 &&
              offsetof(Projectile, Sound) == 280);

struct ShrapnelAssetDef {
    xBaseAsset base;
    BE<float> IntraCollisionDelay;
    ArrayMember fragList; ///< Projectile
    uint8_t pad[4];

    static bool Fix(Fixup& fixup, uint32_t at) {
        return xBaseAsset::Fix(fixup, at) &&
               fixup.Array(at + offsetof(ShrapnelAssetDef, fragList), sizeof(Projectile), &Projectile::Fix, "fragList.data");
    }
};
static_assert(sizeof(ShrapnelAssetDef) == 32 && offsetof(ShrapnelAssetDef, fragList) == 20);

} // namespace Zozu
