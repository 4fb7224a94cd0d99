#pragma once
// The records of the NPC combat actions and of the follow and flee movement actions (inside the
// behaviour-tree asset).

#include "Engine/Schema/BTLeafRecords.h"
#include "Engine/Schema/NPCActions.h"
#include "Engine/Schema/NPCChooseRecords.h"

#include <cstddef>
#include <cstdint>

namespace Zozu {

struct Action_NPC_Defeated : ActionBase {
    uint8_t NoAnimation;
};
static_assert(sizeof(Action_NPC_Defeated) == 1);

struct Action_NPC_DamagePlayerOnContact : ActionBase {
    BE<float> damage;
    BE<uint32_t> SourceType; ///< an eHitSource
};
static_assert(sizeof(Action_NPC_DamagePlayerOnContact) == 8 && offsetof(Action_NPC_DamagePlayerOnContact, SourceType) == 4);

/// Bit of `Action_NPC_DamagePlayerInRange::options`: complete after the first update.
constexpr uint32_t kDamageInRangeOnce = 1u;

struct Action_NPC_DamagePlayerInRange : ActionBase {
    BE<uint32_t> options;
    BE<float> range;
    BE<float> damage;
    BE<uint32_t> SourceType; ///< an eHitSource
};
static_assert(sizeof(Action_NPC_DamagePlayerInRange) == 16 && offsetof(Action_NPC_DamagePlayerInRange, range) == 4 &&
              offsetof(Action_NPC_DamagePlayerInRange, damage) == 8 && offsetof(Action_NPC_DamagePlayerInRange, SourceType) == 12);

struct Action_NPC_Shoot : ActionBase {
    BE<int32_t> bone; ///< negative: the NPC's own frame
    uint8_t pad4[4];
    uid projectileAsset;
    BE<float> unionLaunchSpeed;
    uint8_t launchSpeedOption; ///< 1: `unionLaunchSpeed`; otherwise the projectile record's speed
    uint8_t pad21[3];
    NPCRecordVec3 launchPositionOffset;
    BE<uint32_t> shootTo;
    uint8_t shootToUnion[20];
    uint8_t pad60[4];
};
static_assert(sizeof(Action_NPC_Shoot) == 64 && offsetof(Action_NPC_Shoot, projectileAsset) == 8 &&
              offsetof(Action_NPC_Shoot, unionLaunchSpeed) == 16 && offsetof(Action_NPC_Shoot, launchSpeedOption) == 20 &&
              offsetof(Action_NPC_Shoot, launchPositionOffset) == 24 && offsetof(Action_NPC_Shoot, shootTo) == 36 &&
              offsetof(Action_NPC_Shoot, shootToUnion) == 40);

/// Both combat flag setters (invulnerable, undamageable).
struct Action_NPC_SetCombatFlag : ActionBase {
    uint8_t Enable;
};
static_assert(sizeof(Action_NPC_SetCombatFlag) == 1);

struct Action_NPC_RequestAttack : ActionBase {
    BE<float> AttackTime;
    BE<uint32_t> PlayerVariable; ///< 0: NPC_VAR_CURRENT_PLAYER
};
static_assert(sizeof(Action_NPC_RequestAttack) == 8 && offsetof(Action_NPC_RequestAttack, PlayerVariable) == 4);

struct Action_NPC_ReleaseAttack : ActionBase {
    BE<uint32_t> PlayerVariable; ///< 0: NPC_VAR_CURRENT_PLAYER
    BE<float> Delay;             ///< <= 0: at once
};
static_assert(sizeof(Action_NPC_ReleaseAttack) == 8 && offsetof(Action_NPC_ReleaseAttack, Delay) == 4);

struct Action_NPC_Set_CombatCurHitPoints : ActionBase {
    BE<float> UnionCurHitPoints;
    uint8_t newCurHitPoints; ///< 0: refill to the maximum
    uint8_t pad5[3];
};
static_assert(sizeof(Action_NPC_Set_CombatCurHitPoints) == 8 && offsetof(Action_NPC_Set_CombatCurHitPoints, newCurHitPoints) == 4);

struct Action_NPC_FollowPlayer : ActionBase {
    Action_NPC_MoveTo MoveTo;
    BE<uint32_t> PlayerVariable; ///< 0: NPC_VAR_CURRENT_PLAYER
};
static_assert(sizeof(Action_NPC_FollowPlayer) == 48 && offsetof(Action_NPC_FollowPlayer, PlayerVariable) == 44);

struct Action_NPC_Flee : ActionBase {
    Action_NPC_MoveTo MoveTo;
    BE<uint32_t> PlayerVariable; ///< 0: none
    uint8_t UseFleePoint;
    uint8_t UseFleeDirection;
    uint8_t pad50[2];
};
static_assert(sizeof(Action_NPC_Flee) == 52 && offsetof(Action_NPC_Flee, PlayerVariable) == 44 &&
              offsetof(Action_NPC_Flee, UseFleePoint) == 48 && offsetof(Action_NPC_Flee, UseFleeDirection) == 49);

/// The bytes the record of one of these actions must hold; 0 for other types.
unsigned int NPCCombatLeafRecordBytes(int type);

} // namespace Zozu
