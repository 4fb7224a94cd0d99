#pragma once
// An entity's combat component: its health and the record of the last hit it took. The attack
// table and the bone sweeps come with the fighting work.

#include "Engine/Game/zCombatSystem.h"

class zCombat {
public:
    /// Full health of `hitPoints`, no hit taken.
    void Init(float hitPoints);

    float currentHitPoints = 0.0f;
    float maximumHitPoints = 0.0f;
    float lastHitDamage = 0.0f;
    eHitSource lastHitSource = eHitSourceEVENT;
    zHitTarget lastHitTarget = zHT_GENERAL;
};
