#pragma once
// The combat system, as the start-up, the game frame and the damage dealers drive it.

#include "Engine/Core/x/xVec3.h"

#include <cstdint>

class xBase;

/// Where a hit comes from (`source` of a damage record).
enum eHitSource : int {
    eHitSourceEVENT = 0, eHitSourceGENERAL = 1, eHitSourceDEATHPLANE = 8, eHitSourceEVENT_KILL = 14, eHitSourceDOT = 16,
    eHitSourceDOT_DROWN = 19, eHitSourceDEATHPLANE_DROWN = 20, eHitSourceDEATHPLANE_FALL = 21,
};
/// What a hit aims at (`target` of a damage record).
enum zHitTarget : int { zHT_GENERAL = 0 };

/// One hit.
struct zCombatDamageInfo {
    uint32_t flags = 0;
    xBase* from = nullptr;
    float damage = 0.0f;
    eHitSource source = eHitSourceDOT;
    zHitTarget target = zHT_GENERAL;
    xVec3 knockback{0.0f, 0.0f, 0.0f};
    xVec3 hitLocation{0.0f, 0.0f, 0.0f};
    xVec3 hitNormal{0.0f, 0.0f, 0.0f};
};

/// Delivers a hit to the target by its type. Until the player framework's health arrives, a player
/// books the damage (whole points) in its play statistics; other targets take nothing.
void zCombatDamage(xBase* target, const zCombatDamageInfo& info);

/// Starts the combat system.
void zCombatSystemInit();
/// Its frame step.
void zCombatSystemUpdate(float dt);
