#pragma once
// Bombs: one-frame spheres of flat damage. An explosion queues a bomb; right after the physics step
// the bomb becomes one pending damage per entity whose body overlaps its sphere; before the next
// physics step the damages are delivered through the combat system.

#include "Engine/Core/x/xMath3.h"
#include "Engine/Game/zHitParameters.h"
#include "Source/Engine/System/CriticalSection.h"

#include <cstdint>

class xBase;
class xEnt;

/// One pending bomb: its sphere, who set it off (never hurt by it), the damage to players, other
/// entities and NPCs, the knock-back away from it and upward, the hit it deals, and an optional
/// normal: with one, only entities on or in front of the plane through the centre are hurt.
struct zBombInfo {
    xSphere sphere{};
    xEnt* fromEnt = nullptr;
    float player_damage = 0.0f;
    float obj_damage = 0.0f;
    float npc_damage = 0.0f;
    float awayKnockback = 0.0f;
    float upKnockback = 0.0f;
    eHitSource hitSource = eHitSourceGENERAL;
    zHitTarget hitTarget = zHT_GENERAL;
    uint32_t hitFlags = 0;
    xVec3 optNormalToChkStorage{0.0f, 0.0f, 0.0f};
    const xVec3* optNormalToChk = nullptr; ///< points at the storage above, or null without a normal
};

/// One pending damage: a bomb's hit on one entity, delivered before the next physics step.
struct zBombDamageInfo {
    xEnt* toEnt = nullptr;
    int flags = 0;
    xBase* from = nullptr;
    float player_damage = 0.0f;
    float obj_damage = 0.0f;
    float npc_damage = 0.0f;
    eHitSource source = eHitSourceGENERAL;
    zHitTarget target = zHT_GENERAL;
    xVec3 knockback{0.0f, 0.0f, 0.0f};
    xVec3 hitLocation{0.0f, 0.0f, 0.0f};
};

/// The queues of bombs and of their damages, under one recursive lock.
class zBombManager {
public:
    static constexpr int kMaxPendingBombs = 16;
    static constexpr int kMaxPendingDamages = 128;
    static constexpr int kMaxEntitiesPerBomb = 64;

    zBombManager();
    /// A new scene or a reset: both queues empty.
    void SceneInit();
    /// Queues the bomb (its normal copied into it) while fewer than 16 are pending; false when dropped.
    bool QueueBomb(const zBombInfo& bomb);
    int PendingCount();
    /// Pending bomb i, 0 the oldest (i in range).
    const zBombInfo& Pending(int i);
    int PendingDamageCount();
    /// Pending damage i, 0 the oldest (i in range).
    const zBombDamageInfo& PendingDamage(int i);
    /// Before the physics step: delivers the pending damages.
    void UpdateInUpdate();
    /// After the physics step: turns each pending bomb into damages on what its sphere overlaps.
    void UpdateInHavok();

private:
    void QueueDamages(const zBombInfo& bomb);

    zBombInfo pendingBombs[kMaxPendingBombs];
    int pendingBombCount = 0;
    zBombDamageInfo pendingDamages[kMaxPendingDamages];
    int pendingDamageCount = 0;
    bool inUpdateInUpdate = false;
    System::CriticalSection bombManagerCS;
};

extern zBombManager gBombManager;

/// Queues a bomb at `center` (see zBombInfo); with 16 already pending it is dropped.
void sphere_damage(xEnt* fromEnt, const xVec3& center, float radius, float player_damage, float obj_damage, float npc_damage,
                   float awayKnockback, float upKnockback, eHitSource hitSource, zHitTarget hitTarget, unsigned int hitFlags,
                   const xVec3* optNormalToChk);
