#pragma once
// A generic NPC that brings pre-placed NPCs of its pool into play: its tree reserves them, throws
// them on a ballistic arc to their placed positions or makes them appear, and its switches say
// whether and how long it keeps spawning.

#include "Engine/Game/zNPCGeneric.h"

#include <cstdint>

class zNPCGenericPool;
namespace Zozu {
struct GenericSpawner;
}

/// A generic spawner.
class zNPCGenericSpawner : public zNPCGeneric {
public:
    static constexpr uint32_t kEventNonstopSpawnOn = 0xCA24C3B5;
    static constexpr uint32_t kEventNonstopSpawnOff = 0x70D021CD;
    static constexpr uint32_t kEventSpawningDisabled = 0x2EABFF2D;
    static constexpr uint32_t kEventSpawningEnabled = 0x68AE2F3A;

    /// Made as the spawner kind.
    zNPCGenericSpawner();
    void Initialize(const zNPCStatus* status) override;
    /// Takes its record and its pool (null when the record's `enemyList` names none) and enables
    /// spawning; the generic activation's result.
    bool Activate(const zNPCStatus* status) override;
    void Update(float dt) override;
    /// The four spawning switches, then the generic NPC's events.
    int SystemEvent(xBase* from, xBase* to, unsigned int toEvent, Zozu::EventAny* params) override;
    void Reset() override {}

    /// Clears the reservation of `npc` in the spawner's pool.
    void RemoveFromReserved(const zNPCGeneric* npc);
    /// Reserves the next free NPC of the pool for this spawner; null without a pool or a free NPC.
    zNPCGeneric* ReserveNext();
    /// The spawner's record: the NPC record, then `enemyList`, `spawnLimit` and `spawnDelay`.
    const Zozu::GenericSpawner* SpawnerRecord() const;

    /// The launch velocity of a ballistic throw from `from` to `to` whose apex rises `apexRise` over
    /// the start on level ground, under `gravity`: the apex follows the target up and down and
    /// stays at least as high as both ends. False (outputs untouched) unless gravity is above 0.
    static bool CalcLaunchVelocity(const xVec3* from, const xVec3* to, float apexRise, float gravity, xVec3* outVelocity,
                                   float* outFlightTime, float* outApexHeight, float* outRiseTime);

    const Zozu::GenericSpawner* assetSpawner = nullptr;
    zNPCGenericPool* genericPool = nullptr;
    zNPCGeneric* myReservedNPC = nullptr;
    uint32_t spawnCounter = 0;
    float timeSinceSpawn = 0.0f;
    bool doNonstopSpawn = false;
    bool spawningEnabled = false;
};

/// The object as a generic spawner; null for anything else.
zNPCGenericSpawner* zNPCGenericSpawnerOf(xBase* object);
