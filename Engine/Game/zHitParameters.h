#pragma once
// The vocabulary of every hit: where it comes from, which side of the victim it strikes, the damage
// record handed to whatever is hit, and the two-letter hit-source codes of model parameters.

#include "Engine/Core/x/xVec3.h"

#include <cstdint>

class xBase;

/// Where a hit comes from (`source` of a damage record).
enum eHitSource : int {
    eHitSourceEVENT = 0, eHitSourceGENERAL = 1, eHitSourceEXPLOSION = 2, eHitSourceZERO_POINT = 3, eHitSourceJUGGLE = 4,
    eHitSourceLASER_PLAYER = 5, eHitSourceLASER_ENEMY = 6, eHitSourceSURFACE = 7, eHitSourceDEATHPLANE = 8,
    eHitSourceKNOCKBACK = 9, eHitSourceENEMY_HEAVY = 10, eHitSourceENEMY_LIGHT = 11, eHitSourceENEMY_ELECTRIFY = 12,
    eHitSourceEVENT_KILL = 14, eHitSourceDOT = 16, eHitSourceDOT_DROWN = 19, eHitSourceDEATHPLANE_DROWN = 20,
    eHitSourceDEATHPLANE_FALL = 21, eHitSourceCAVE_WORM = 23, eHitSourceDART_GUN = 24, eHitSourceSNARE = 25,
    eHitSourcePLANT = 26, eHitSourceSPIN_ATTACK = 27, eHitSourceHAMMER_ATTACK = 28, eHitSourcePUCK_ATTACK = 29,
    eHitSourceSPIN_BRAWNOX_ATTACK = 30, eHitSourceHAMMER_BRAWNOX_ATTACK = 31, eHitSourcePUCK_BRAWNOX_ATTACK = 32,
    eHitSourceSPIN_POWERUP_ATTACK = 33, eHitSourceHAMMER_POWERUP_ATTACK = 34, eHitSourcePUCK_POWERUP_ATTACK = 35,
    eHitSourceTURRET1 = 36, eHitSourceSPLASH_SPIN = 37, eHitSourceSPLASH_HAMMER = 38, eHitSourceSPLASH_PUCK = 39,
    eHitSourceHIGH_FALL_TK = 40, eHitSourceSPLASH_NPCSpawner = 41, eHitSourcePROJECTILE = 42,
    eHitSourceTK_PROJECTILE_NPC_BOMB_EXPLOSION = 43, eHitSourcePLAYER = 44, eHitSourceBUG_CATCH = 45,
    eHitSourceBIPLANE_PLAYER1 = 46, eHitSourceBIPLANE_PLAYER2 = 47, eHitSourceBIPLANE_PLAYER3 = 48,
    eHitSourceBIPLANE_PLAYER4 = 49, END_eHitSourceENUM = 50,
};
/// What a hit aims at (`target` of a damage record).
enum zHitTarget : int {
    zHT_GENERAL = 0, zHT_FRONT = 1, zHT_BACK = 2, zHT_LEFT = 3, zHT_RIGHT = 4, zHT_ENTITY = 5, zHT_ENV = 6, zHT_CRITICAL = 7,
    zHT_COUNT = 8,
};

/// Damage flags.
constexpr uint32_t kDamageHard = 0x1;     ///< the heavy reaction
constexpr uint32_t kDamageForced = 0x2;   ///< ignores invulnerability, switched-off controls and the no-damage settings
constexpr uint32_t kDamageNoRumble = 0x4;
constexpr uint32_t kDamageNoPush = 0x8;   ///< no knock-back is applied

/// One hit.
struct zCombatDamageInfo {
    uint32_t flags = 0; ///< kDamage* bits
    xBase* from = nullptr;
    float damage = 0.0f;
    eHitSource source = eHitSourceDOT;
    zHitTarget target = zHT_GENERAL;
    xVec3 knockback{0.0f, 0.0f, 0.0f};
    xVec3 hitLocation{0.0f, 0.0f, 0.0f};
    xVec3 hitNormal{0.0f, 0.0f, 0.0f};
};

/// The hit source whose code (up to four characters: "EV" for the event source, the others empty)
/// has the name hash `hash`, the lowest first; -1 when none has.
int getSourceCCIdx(uint32_t hash);
