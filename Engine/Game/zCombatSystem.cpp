/*
 * Runs the combat components in a pass of their own, after the entities to run have been gathered.
 * The frame start empties a fixed array, entities that play an animation state are added to it,
 * and the update finds the component of each one and calls its PostUpdate, so the calls must come
 * in that order. The array keeps plain pointers, so a listed entity has to live until the update.
 * The remaining functions keep no state and answer questions about a hit from their arguments.
 */
#include "Engine/Game/zCombatSystem.h"

#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xEnt.h"
#include "Engine/Game/zCombat.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Schema/WmlTypeID.h"
#include "Source/Engine/World/xOGModel.h"

#include <cmath>

namespace {

xEnt* combatList[kCombatMaxEntities];
int currentCombat = 0;

// The hit-source codes of model parameters: the event source's, the others empty.
constexpr const char* zHitSourceCCs[END_eHitSourceENUM] = {"EV"};

// The cosine of 45 degrees, which splits the plane round the target into four quarters of 90
// degrees.
constexpr float kHitTargetCone = 0.7071f;
constexpr float kHitTargetSameSpot = 0.00001f;

bool PlaysAState(const xEnt* entity) {
    const xAnimPlay* play = entity->ogModel ? entity->ogModel->Anim : nullptr;
    return play && play->NumSingle > 0 && play->Single && play->Single[0].State;
}

// An NPC entity has no component of its own here; its owner provides it. Null means there is
// nothing to run, and the update skips the entity.
zCombat* CombatOf(xEnt* entity) {
    if (xBaseIsA(entity, kPlayerTypeIndex)) return static_cast<zPlayer*>(entity)->combat;
    if (xBaseIsA(entity, kNPCEntityTypeIndex)) {
        zNPCBase* npc = static_cast<zNPCEntity*>(entity)->owner;
        return npc ? npc->GetCombat() : nullptr;
    }
    return nullptr;
}

} // namespace

void zCombatSystemInit() {
    currentCombat = 0;
    globals.boundUpdateTime = 0;
}

void zCombatSystemFrameStart() { currentCombat = 0; }

void zCombatSystemUpdateEntity(xEnt* entity, float) {
    if (!PlaysAState(entity) || currentCombat >= kCombatMaxEntities) return;
    combatList[currentCombat++] = entity;
}

int zCombatSystemListed() { return currentCombat; }

void zCombatSystemUpdate(float dt) {
    // The counter stands still in frames with nothing listed.
    if (currentCombat > 0) ++globals.boundUpdateTime;
    for (int i = 0; i < currentCombat; ++i) {
        if (zCombat* combat = CombatOf(combatList[i])) combat->PostUpdate(combatList[i], dt);
    }
}

unsigned int zCombatGetEvent(eHitSource source) {
    switch (source) {
    case eHitSourceSPIN_ATTACK:
    case eHitSourceSPIN_BRAWNOX_ATTACK:
    case eHitSourceSPIN_POWERUP_ATTACK: return 0xA6F1954E;
    case eHitSourceHAMMER_ATTACK:
    case eHitSourceHAMMER_BRAWNOX_ATTACK:
    case eHitSourceHAMMER_POWERUP_ATTACK: return 0x8EF11AF2;
    case eHitSourcePUCK_ATTACK:
    case eHitSourcePUCK_BRAWNOX_ATTACK:
    case eHitSourcePUCK_POWERUP_ATTACK: return 0xBE49B97D;
    case eHitSourceTURRET1: return 0x5466E841;
    case eHitSourceSPLASH_HAMMER: return 0xB11B8E5E;
    case eHitSourceSPLASH_PUCK: return 0x5621F781;
    default: return Util::WmlTypeID("Hit");
    }
}

zHitTarget zCombatGetHitTarget(const xVec3& attackerPos, const xEnt* target) {
    if (!target || !target->frame) return zHT_GENERAL;
    const xMat4x3& m = target->frame->mat;
    // Points from the attacker to the target. A target at the origin whose `at` axis is +z, struck
    // from (0, 0, -3), gives the direction (0, 1) and a product of 1, hence BACK.
    const float dx = m.pos.x - attackerPos.x, dz = m.pos.z - attackerPos.z;
    if (std::fabs(dx) <= kHitTargetSameSpot && std::fabs(dz) <= kHitTargetSameSpot) return zHT_FRONT;
    const float length = std::sqrt(dx * dx + dz * dz);
    const float nx = dx / length, nz = dz / length;
    const float ahead = nx * m.at.x + nz * m.at.z;
    if (ahead > kHitTargetCone) return zHT_BACK;
    if (ahead < -kHitTargetCone) return zHT_FRONT;
    return nx * m.right.x + nz * m.right.z > 0.0f ? zHT_RIGHT : zHT_LEFT;
}

int getSourceCCIdx(uint32_t hash) {
    for (int i = 0; i < END_eHitSourceENUM; ++i) {
        // A null entry is read as an empty code, so the hash is not given a null pointer.
        const char* code = zHitSourceCCs[i] ? zHitSourceCCs[i] : "";
        if (Util::WmlTypeID(code) == hash) return i;
    }
    return -1;
}
