#pragma once
// How an NPC takes a hit of each source, and the records of the damage an NPC takes and deals.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zHitParameters.h"

#include <cstdint>

class xBase;
class xEnt;
class zNPCEntity;

/// How an NPC takes a hit.
enum eNPCHitReaction : int {
    eNPCHitReaction_Unknown = 0,
    eNPCHitReaction_Block = 1,
    eNPCHitReaction_Ignore = 2,
    eNPCHitReaction_Damage = 3,
    eNPCHitReaction_InstaDeath = 4,
};

/// One row of an NPC kind's reaction table: how hits of one source are taken.
struct zNPCHitReactionTable {
    eHitSource hitSource = eHitSourceEVENT;
    eNPCHitReaction hitReaction = eNPCHitReaction_Unknown;
};

/// `zNPCGetsDamageInfo::flags`: the hit carries a knockback.
constexpr uint32_t kNPCDamageKnockback = 1;

/// The flags of a hit with this knockback.
inline uint32_t zNPCKnockbackFlags(const xVec3& knockback) {
    return knockback.x == 0.0f && knockback.y == 0.0f && knockback.z == 0.0f ? 0 : kNPCDamageKnockback;
}

/// A hit an NPC took.
struct zNPCGetsDamageInfo {
    uint32_t flags = 0;
    xBase* from = nullptr;
    zNPCEntity* npcEntity = nullptr;
    float damageHP = 0.0f;
    float remainingHP = 0.0f;
    eHitSource hitSource = eHitSourceEVENT;
    zHitTarget hitTarget = zHT_GENERAL;
    eNPCHitReaction hitReaction = eNPCHitReaction_Unknown;
    xVec3 knockback{0.0f, 0.0f, 0.0f};
};

/// A hit an NPC dealt.
struct zNPCGivesDamageInfo {
    xEnt* toEnt = nullptr;
    zNPCEntity* npcEntity = nullptr;
    float damageHP = 0.0f;
    eHitSource hitSource = eHitSourceEVENT;
    zHitTarget hitTarget = zHT_GENERAL;
};
