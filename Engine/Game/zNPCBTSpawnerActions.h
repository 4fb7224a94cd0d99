#pragma once
// The generic spawner's tree actions: publish its spawn delay, aim its rotate-to-face variable at
// the NPC it will release next, throw a pool NPC on a ballistic arc to its placed position, or make
// one appear on the spot. Each runs only in a generic spawner's tree and fails in any other.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zNPCBTAction.h"
#include "Engine/Schema/WmlTypeID.h"

class xMovePoint;
class zNPCGeneric;
class zNPCGenericSpawner;
namespace Zozu {
struct Action_NPC_GenericSpawnerInit;
struct Action_NPC_InstantSpawnNPC;
struct Action_NPC_SpawnPreallocatedNPC;
} // namespace Zozu

/// Writes the spawner's spawn delay into the record's float variable.
class zNPCBT_GenericSpawnerInit_Action : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_GenericSpawnerInit");
    uint32_t GetTypeID() const override { return kTypeID; }
    void Setup(const Zozu::ActionBase* record) override;
    eTaskState Update(float dt) override;

    const Zozu::Action_NPC_GenericSpawnerInit* asset = nullptr;
};

/// Reserves the next pool NPC for the spawner and points the rotate-to-face variable at its
/// placed position.
class zNPCBT_Spawner_SetRotateToFaceVariable : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Spawner_SetRotateToFaceVariable");
    uint32_t GetTypeID() const override { return kTypeID; }
    eTaskState Update(float dt) override;
};

/// Makes a pool NPC appear where it stands, or at the move point a uid variable names.
class zNPCBT_InstantSpawnNPC_Action : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_InstantSpawnNPC");
    uint32_t GetTypeID() const override { return kTypeID; }
    void Begin() override;
    eTaskState Update(float dt) override;
    void End() override;

    const Zozu::Action_NPC_InstantSpawnNPC* asset = nullptr;
    zNPCGeneric* NPCToSpawn = nullptr;
    bool launching = false;
    xMovePoint* pMovePoint = nullptr;
};

/// Throws a pool NPC from the spawner to its placed position, tipping it over during the rise, and
/// spawns it when it lands.
class zNPCBT_SpawnPreallocatedNPC_Action : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_SpawnPreallocatedNPC");
    uint32_t GetTypeID() const override { return kTypeID; }
    void Setup(const Zozu::ActionBase* record) override;
    void Begin() override;
    eTaskState Update(float dt) override;
    void End() override;

    const Zozu::Action_NPC_SpawnPreallocatedNPC* asset = nullptr;
    zNPCGeneric* NPCToSpawn = nullptr;
    bool launching = false;
    float t = 0.0f;        ///< total flight time, s
    float tMax = 0.0f;     ///< time to the apex, s
    float t_passed = 0.0f; ///< s
    xVec3 initVel{0.0f, 0.0f, 0.0f};
    xVec3 initPos{0.0f, 0.0f, 0.0f};
    xVec3 targetPos{0.0f, 0.0f, 0.0f};
    float maxHeight = 0.0f;
    float dAngle = 0.0f; ///< radians turned per update while rising
};

/// The end of either spawn action for the NPC its Begin took: the NPC comes to rest and the spawn
/// counts toward the spawner's limit. Nothing when Begin took no NPC.
void zNPCBTSpawnerEndSpawn(zNPCGenericSpawner* spawner, zNPCGeneric* npc);
