#pragma once
// An entity's combat component: its health and the record of the last hit it took. The attack
// table is the fighter's; the bone sweeps that use it come with the fighting work.

#include "Engine/Game/zCombatSystem.h"

/// One attack of a fighter's table: while the animation state `state` (its name hash) plays between
/// `attackStart` and `attackEnd` seconds, a sphere of `attackRadius` at the hit bone (offset in the
/// bone's frame) hits what the filter lets it touch.
struct zCombatAttack {
    uint32_t state = 0;
    float attackStart = 0.0f, attackEnd = 0.0f;
    float attackRadius = 0.0f;
    eHitSource source = eHitSourceEVENT;
    int32_t bone = -1; ///< the one hit bone
    xVec3 boneOffset{0.0f, 0.0f, 0.0f};
    float damage = 0.0f;
    float impact = 0.0f;
    uint32_t flags = 0;
    int32_t hitFilter = 0; ///< the collision layer hit
};

class zCombat {
public:
    /// Full health of `hitPoints`, no hit taken.
    void Init(float hitPoints);

    float currentHitPoints = 0.0f;
    float maximumHitPoints = 0.0f;
    float lastHitDamage = 0.0f;
    eHitSource lastHitSource = eHitSourceEVENT;
    zHitTarget lastHitTarget = zHT_GENERAL;
    const zCombatAttack* attacks = nullptr; ///< the fighter's attack table
    int numAttacks = 0;
};
