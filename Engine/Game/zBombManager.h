#pragma once
// Bombs and their pending damage: explosions queue bombs (under the manager's lock, at most 16
// pending), and the game frame applies them around the physics step.

#include "Engine/Core/x/xMath3.h"
#include "Engine/Game/zHitParameters.h"
#include "Source/Engine/System/CriticalSection.h"

#include <cstdint>

class xBase;

/// One pending bomb: its sphere, who set it off, the damage to players, objects and NPCs, the
/// knock-back away from it and upward, and the hit it deals.
struct zBombInfo {
    xSphere sphere{};
    xBase* fromEnt = nullptr;
    float player_damage = 0.0f;
    float obj_damage = 0.0f;
    float npc_damage = 0.0f;
    float awayKnockback = 0.0f;
    float upKnockback = 0.0f;
    eHitSource hitSource = eHitSourceGENERAL;
    zHitTarget hitTarget = zHT_GENERAL;
    uint32_t hitFlags = 0;
    const xVec3* optNormalToChk = nullptr; ///< a normal the victims are checked against, or none
};

class zBombManager {
public:
    static constexpr int kMaxPendingBombs = 16;

    zBombManager();
    /// A new scene: no bomb pending.
    void SceneInit();
    /// Queues the bomb while fewer than 16 are pending; false when the queue is full.
    bool QueueBomb(const zBombInfo& bomb);
    int PendingCount();
    /// Pending bomb i, 0 the oldest.
    zBombInfo Pending(int i);
    /// The step before the physics step.
    void UpdateInUpdate();
    /// The step after it: the pending bombs go off.
    void UpdateInHavok();

private:
    System::CriticalSection lock_;
    zBombInfo pending_[kMaxPendingBombs];
    int pendingCount_ = 0;
};

extern zBombManager gBombManager;
