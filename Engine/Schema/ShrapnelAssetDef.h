#pragma once
// The shrapnel definition: its fragments, each a small projectile with physics and a sound.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/PhysicsDataStruct.h"
#include "Engine/Schema/SoundBankSource.h"
#include "Engine/Schema/xBaseAsset.h"

namespace Zozu {

/// `eFieldEnable`: whether a launch field of a fragment is used.
constexpr uint32_t kFieldEnabled = 0;

/// Where a fragment starts: an offset in world axes and a random ball around it.
struct ProjectileLaunchPos {
    BE<int32_t> Index; ///< bone, not read
    BE<float> Vector[3];
    BE<float> rand_radius;
};
static_assert(sizeof(ProjectileLaunchPos) == 20);

/// A launch vector with its (unread) bone.
struct ProjectileBoneVector {
    BE<uint32_t> type; ///< kFieldEnabled or disabled
    BE<int32_t> bone;
    BE<float> vector[3];
};
static_assert(sizeof(ProjectileBoneVector) == 20);

/// A per-axis range or a set of angles.
struct ProjectileVector {
    BE<uint32_t> type; ///< kFieldEnabled or disabled
    BE<float> vector[3];
};
static_assert(sizeof(ProjectileVector) == 16);

/// Bit 0 of `ProjectileFlags`: the model faces away from its flight and does not spin.
constexpr uint32_t kProjectileFacesAway = 0x1;

/// One fragment.
struct Projectile {
    BE<float> Lifetime; ///< zFragAsset
    BE<float> Delay;
    uid ModelInstanceReference;
    PhysicsDataStruct PhysicsData;
    uint8_t HasCollision;
    uint8_t pad[3];
    BE<int32_t> MaxBounces;
    ProjectileLaunchPos LaunchPos;
    BE<uint32_t> ProjectileFlags;
    ProjectileBoneVector Velocity;
    ProjectileVector VelocityRange;
    ProjectileBoneVector AngularSpeed;
    ProjectileVector AngularSpeedRange;
    ProjectileVector InitialRotation;
    BE<int32_t> child;
    BE<float> minScale;
    BE<float> maxScale;
    BE<float> maxVelocity;
    uint8_t lightInfo[32]; ///< colour, radius and timing, not read
    uint8_t pad2[4];
    uid fxSpawn;
    SoundBankSource Sound;
    uint8_t pad1[4];

    static bool Fix(Fixup& fixup, uint32_t at) {
        return PhysicsDataStruct::Fix(fixup, at + offsetof(Projectile, PhysicsData)) && SoundBankSource::Fix(fixup, at + offsetof(Projectile, Sound));
    }
};
static_assert(sizeof(Projectile) == 296 && offsetof(Projectile, ModelInstanceReference) == 8 && offsetof(Projectile, PhysicsData) == 16 &&
              offsetof(Projectile, HasCollision) == 100 && offsetof(Projectile, MaxBounces) == 104 && offsetof(Projectile, LaunchPos) == 108 &&
              offsetof(Projectile, ProjectileFlags) == 128 && offsetof(Projectile, Velocity) == 132 && offsetof(Projectile, VelocityRange) == 152 &&
              offsetof(Projectile, AngularSpeed) == 168 && offsetof(Projectile, AngularSpeedRange) == 188 &&
              offsetof(Projectile, InitialRotation) == 204 && offsetof(Projectile, child) == 220 && offsetof(Projectile, maxVelocity) == 232 &&
              offsetof(Projectile, lightInfo) == 236 && offsetof(Projectile, fxSpawn) == 272 &&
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
