#pragma once
// The records of the generic spawner's behaviour-tree actions (inside the behaviour-tree asset).

#include "Engine/Schema/BTLeafRecords.h"

#include <cstddef>
#include <cstdint>

namespace Zozu {

struct Action_NPC_GenericSpawnerInit : ActionBase {
    BE<uint32_t> spawnDelayVar; ///< float variable that receives the spawner's spawn delay
};
static_assert(sizeof(Action_NPC_GenericSpawnerInit) == 4);

struct Action_NPC_InstantSpawnNPC : ActionBase {
    BE<uint32_t> MPVariableName; ///< uid variable naming a move point; 0 = none
    uint8_t SetMovePoint;        ///< the spawned NPC also takes that move point
    uint8_t pad[3];
};
static_assert(sizeof(Action_NPC_InstantSpawnNPC) == 8 && offsetof(Action_NPC_InstantSpawnNPC, SetMovePoint) == 4);

struct Action_NPC_SpawnPreallocatedNPC : ActionBase {
    BE<float> atDistance; ///< launch point in front of the spawner when no bone is used
    BE<int32_t> spawnBone; ///< bone to launch from; outside the model's bones: `atDistance`
    BE<float> h0;         ///< apex height over the launch point for a level throw
    BE<float> gravity;    ///< units per s², positive
};
static_assert(sizeof(Action_NPC_SpawnPreallocatedNPC) == 16 && offsetof(Action_NPC_SpawnPreallocatedNPC, spawnBone) == 4 &&
              offsetof(Action_NPC_SpawnPreallocatedNPC, h0) == 8 && offsetof(Action_NPC_SpawnPreallocatedNPC, gravity) == 12);

/// The bytes the record of a spawner action type holds (by its type id); 0 for other types.
unsigned int NPCSpawnerLeafRecordBytes(int type);

} // namespace Zozu
