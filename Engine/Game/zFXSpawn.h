#pragma once
// Spawn points of composite effects and their pool. The effect system is not in yet: a spawn point
// only records which template runs on it, for whom and where, and templates are the ones registered here,
// so that the callers' borrowing, starting and returning is real and can be checked.

#include "Engine/Core/x/xMat.h"

#include <cstdint>

class xEffectAttachIntf;

namespace World {
class xOGModel;
}

namespace FX {

/// mFlags bits.
constexpr uint32_t kSpawnBusy = 0x1;       ///< an effect runs; it is not started again
constexpr uint32_t kSpawnReclaimable = 0x8; ///< the pool may take the point back for a new borrower
constexpr uint32_t kSpawnMoved = 0x10;     ///< its transform changed this frame
constexpr uint32_t kSpawnReturnable = 0x100; ///< a pooled spawn point given back

struct zFXSpawn {
    uint64_t id;
    uint32_t mFlags;
    const zFXSpawn* running; ///< the template whose effect runs here, or null
    xEffectAttachIntf* driver;
    World::xOGModel* model;
    xMat4x3 mat; ///< where the effect plays
    float forcedAgeRate; ///< the pace the running effect ages at; 0: its own

    /// The running effect plays out: the point is no longer busy, its template stays named.
    void Stop() { mFlags &= ~kSpawnBusy; }
    /// The running effect ages at this pace instead of its own.
    void SetForcedAgeRate(float rate) { forcedAgeRate = rate; }

    /// Starts the template's effect here, attached to the driver and model, at the position and
    /// rotation when they are given; a reclaimable point may be lent again while it still plays.
    void Init(zFXSpawn* templateSpawn, xEffectAttachIntf* driver, World::xOGModel* model, int bone, const xVec3* position,
              const xVec3* direction, const xVec3* offset, const xMat3x3* matrix, bool reclaim);
};

} // namespace FX

struct zFXScriptSpawnPtMgr {
    /// Spawn points the pool lends at once.
    static constexpr int kPoolSize = 32;
    /// A free pooled spawn point; with none free, the first lent one started reclaimable (its effect
    /// stopped); null when neither is left.
    static FX::zFXSpawn* GetNewPoolSpawnPoint(const char* label);
    /// Marks the point returnable, stops its effect and forgets its driver; nothing for null.
    static void ReturnPoolSpawnPoint(FX::zFXSpawn* point);
    /// Takes the point back at once: its effect stops immediately and it is free; nothing for null.
    static void KillPoolSpawnPoint(FX::zFXSpawn* point);
    /// Every point back in the pool and no template known (scene change).
    static void Reset();
    /// Makes a template findable by its id; false when the table is full.
    static bool AddTemplate(FX::zFXSpawn* templateSpawn);
    /// The template of that id, or null.
    static FX::zFXSpawn* FindTemplate(uint64_t id);
    static int LentCount();
};
