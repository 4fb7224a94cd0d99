/*
 * Runs the spawner's side of releasing pool NPCs. The two spawning actions share one pattern:
 * Begin takes an NPC and sets `launching` as its last condition for success, Update activates the
 * NPC and drops its reservation, and End brings it to rest and counts it. An early return from
 * Begin leaves `launching` false, which makes the next Update fail. The rotate-to-face action
 * leaves its NPC in the spawner's `myReservedNPC`, where the throwing action looks first, so the
 * spawner can turn toward the NPC it then throws.
 */
#include "Engine/Game/zNPCBTSpawnerActions.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xModelBone.h"
#include "Engine/Core/x/xMovePoint.h"
#include "Engine/Game/zBTClient.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCGenericPool.h"
#include "Engine/Game/zNPCGenericSpawner.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Game/zScene.h"
#include "Engine/Schema/NPCAsset.h"
#include "Engine/Schema/NPCSpawnerLeafRecords.h"
#include "Platform/Host/Harness.h"

#include <cmath>

namespace {

/// The base type of move points.
constexpr uint32_t kSpawnMovePointBaseType = 0x45;
/// The update period the tipping rate is counted in, s.
constexpr float kSpawnTipUpdatePeriod = 0.016667f;
/// The tipping stops once the second row points this far up.
constexpr float kSpawnTipUprightY = 0.99f;

zNPCGenericSpawner* SpawnActionSpawner(const zNPCBTAction& action) { return zNPCGenericSpawnerOf(action.npcBase); }

// Read from the asset and not from the entity's matrix, because a throw overwrites that matrix
// while the NPC is in flight.
xVec3 SpawnPlacedPosition(const zNPCGeneric* npc) {
    const auto& pos = npc->npcAsset->EntAsset.Pos;
    return {pos[0].Get(), pos[1].Get(), pos[2].Get()};
}

/// Present, alive and activated; false (and neither present nor alive) when activation failed.
bool SpawnActionSpawnNPC(zNPCGeneric* npc) {
    npc->Spawn();
    if (npc->activated) return true;
    npc->present = npc->alive = false;
    return false;
}

/// The thrown NPC's orientation: second row against the launch direction, first row level and
/// across the throw. A vertical throw is across the spawner's facing.
xMat4x3 SpawnThrowOrientation(const xVec3& velocity, const xVec3& spawnerAt, const xVec3& from) {
    const xVec3 v = xVec3UnitOrSelf(velocity);
    xVec3 h{velocity.x, 0.0f, velocity.z};
    // The limits are on squared lengths. If the spawner's facing is vertical too, world z serves,
    // so the cross product below always has a level direction to work with.
    if (h.length2() < 1e-10f) h = {spawnerAt.x, 0.0f, spawnerAt.z};
    if (h.length2() < 1e-10f) h = {0.0f, 0.0f, 1.0f};
    h = xVec3UnitOrSelf(h);
    const xVec3 down{-v.x, -v.y, -v.z};
    xMat4x3 m{};
    // For a velocity of (3, 4, 0), `h` is (1, 0, 0), `right` is (0, 0, -1), `up` is (-0.6, -0.8,
    // 0) and `at` is (-0.8, 0.6, 0).
    m.right.cross({0.0f, 1.0f, 0.0f}, h);
    m.up = down;
    m.at.cross(m.right, down);
    m.pos = from;
    return m;
}

} // namespace

void zNPCBTSpawnerEndSpawn(zNPCGenericSpawner* spawner, zNPCGeneric* npc) {
    if (!npc) return;
    // The velocities are cleared even when there is no spawner to count for.
    if (zNPCEntity* entity = npc->npcEntity; entity && entity->frame) {
        entity->frame->vel = {0.0f, 0.0f, 0.0f};
        entity->frame->dvel = {0.0f, 0.0f, 0.0f};
    }
    if (!spawner) return;
    ++spawner->spawnCounter;
    const uint32_t limit = spawner->assetSpawner ? spawner->assetSpawner->spawnLimit.Get() : 0;
    // A limit of 0 means no limit. With a limit of 3 the third call switches spawning off and sets
    // the counter back to 0, so a later enabling starts a full new count.
    if (limit != 0 && spawner->spawnCounter >= limit) {
        spawner->spawningEnabled = false;
        spawner->spawnCounter = 0;
    }
}

void zNPCBT_GenericSpawnerInit_Action::Setup(const Zozu::ActionBase* record) {
    asset = static_cast<const Zozu::Action_NPC_GenericSpawnerInit*>(record);
}

eTaskState zNPCBT_GenericSpawnerInit_Action::Update(float) {
    const zNPCGenericSpawner* spawner = SpawnActionSpawner(*this);
    if (!spawner) return eTaskState_Fail;
    // A missing record, client or spawner asset skips the write, but the action still completes.
    if (asset && btClient && spawner->assetSpawner)
        btClient->blackboard.Write<float>(asset->spawnDelayVar.Get(), spawner->assetSpawner->spawnDelay.Get());
    return eTaskState_Complete;
}

eTaskState zNPCBT_Spawner_SetRotateToFaceVariable::Update(float) {
    zNPCGenericSpawner* spawner = SpawnActionSpawner(*this);
    if (!spawner) return eTaskState_Fail;
    // The NPC stays in `myReservedNPC` after this action ends, for the throwing action's Begin to
    // take over.
    spawner->myReservedNPC = spawner->ReserveNext();
    if (!spawner->myReservedNPC) return eTaskState_Fail;
    const bool written = btClient && btClient->blackboard.Write<xVec3>(NPC_VAR_ROTATE_TO_FACE_POS, SpawnPlacedPosition(spawner->myReservedNPC));
    return written ? eTaskState_Complete : eTaskState_Fail;
}

void zNPCBT_InstantSpawnNPC_Action::Begin() {
    asset = static_cast<const Zozu::Action_NPC_InstantSpawnNPC*>(actionAsset);
    // Cleared before the early returns, so that Update and End can't act on an NPC from an earlier
    // run.
    NPCToSpawn = nullptr;
    pMovePoint = nullptr;
    zNPCGenericSpawner* spawner = SpawnActionSpawner(*this);
    if (!spawner) return;
    NPCToSpawn = spawner->ReserveNext();
    if (!NPCToSpawn) return;
    zNPCEntity* entity = NPCToSpawn->npcEntity;
    // An id of 0, whether from an unnamed variable or a failed read, means the NPC appears where
    // it already stands.
    uint64_t movePointId = 0;
    if (asset && asset->MPVariableName.Get() != 0 && btClient) btClient->blackboard.Read<uint64_t>(asset->MPVariableName.Get(), movePointId);
    if (movePointId != 0) {
        xBase* object = zSceneFindObject(movePointId);
        // An object of another kind ends Begin with `launching` still false, so Update fails
        // instead of spawning at a wrong place.
        if (!xBaseIsA(object, kSpawnMovePointBaseType)) return;
        pMovePoint = static_cast<xMovePoint*>(object);
        if (entity && entity->frame) entity->frame->mat.pos = pMovePoint->pos;
    }
    // The position is copied first because it lives in the matrix of the very entity being reset.
    if (entity && entity->frame && entity->asset) xEntReset(entity, xVec3{entity->frame->mat.pos}, xVec3{0.0f, 0.0f, 0.0f});
    launching = true;
}

eTaskState zNPCBT_InstantSpawnNPC_Action::Update(float) {
    zNPCGenericSpawner* spawner = SpawnActionSpawner(*this);
    if (!spawner || !NPCToSpawn || !launching) return eTaskState_Fail;
    const bool spawned = SpawnActionSpawnNPC(NPCToSpawn);
    if (spawned && pMovePoint && asset && asset->SetMovePoint) NPCToSpawn->npcMovePoint = pMovePoint;
    // The reservation is dropped whether or not activation succeeded.
    spawner->RemoveFromReserved(NPCToSpawn);
    return spawned ? eTaskState_Complete : eTaskState_Fail;
}

void zNPCBT_InstantSpawnNPC_Action::End() {
    zNPCBTSpawnerEndSpawn(SpawnActionSpawner(*this), NPCToSpawn);
    NPCToSpawn = nullptr;
    launching = false;
}

void zNPCBT_SpawnPreallocatedNPC_Action::Setup(const Zozu::ActionBase* record) {
    asset = static_cast<const Zozu::Action_NPC_SpawnPreallocatedNPC*>(record);
    NPCToSpawn = nullptr;
}

void zNPCBT_SpawnPreallocatedNPC_Action::Begin() {
    NPCToSpawn = nullptr;
    zNPCGenericSpawner* spawner = SpawnActionSpawner(*this);
    if (!spawner || !asset) return;
    // Takes over the NPC the rotate-to-face action reserved, so the one thrown is the one aimed
    // at. The spawner's pointer is cleared so that a later throw can't pick the same NPC through
    // it.
    if (spawner->myReservedNPC) {
        NPCToSpawn = spawner->myReservedNPC;
        spawner->myReservedNPC = nullptr;
    } else {
        NPCToSpawn = spawner->ReserveNext();
    }
    if (!NPCToSpawn) return;

    const zNPCEntity* own = spawner->npcEntity;
    const xMat4x3* ownMat = own && own->frame ? &own->frame->mat : nullptr;
    const int bone = asset->spawnBone.Get();
    xMat4x3 boneMat{};
    // The start point is the bone if the model yields one, otherwise a point `atDistance` ahead of
    // the spawner's frame, otherwise the spawner's own position.
    if (bone >= 0 && own && own->ogModel && xModelGetBoneMatNoScale(&boneMat, own->ogModel, bone)) initPos = boneMat.pos;
    else if (ownMat) initPos = xVec3Sum(ownMat->pos, xVec3Scaled(ownMat->at, asset->atDistance.Get()));
    else spawner->GetPosition(&initPos);
    targetPos = SpawnPlacedPosition(NPCToSpawn);

    const float gravity = asset->gravity.Get();
    if (!zNPCGenericSpawner::CalcLaunchVelocity(&initPos, &targetPos, asset->h0.Get(), gravity, &initVel, &t, &maxHeight, &tMax)) {
        // Without gravity there is no arc: the NPC lands where it was placed at once.
        initVel = {0.0f, 0.0f, 0.0f};
        // A flight time of 0 makes the first Update take the landing branch.
        t = tMax = maxHeight = 0.0f;
    }

    const xVec3 spawnerAt = ownMat ? ownMat->at : xVec3{0.0f, 0.0f, 1.0f};
    const xMat4x3 orientation = SpawnThrowOrientation(initVel, spawnerAt, initPos);
    if (zNPCEntity* entity = NPCToSpawn->npcEntity) {
        // The reset comes first, so the throw orientation is applied last.
        if (entity->asset) xEntReset(entity, initPos, xVec3{0.0f, 0.0f, 0.0f});
        zNPCGenericPool_PlaceNPC(entity, orientation);
        NPCToSpawn->SetVisible(true);
    }
    t_passed = 0.0f;
    launching = true;
    // The second row starts against the launch direction, so it has 90 degrees plus the launch
    // elevation to turn before it points up. For `vy` of 0.5 that is 90 + 30 = 120 degrees; with
    // an apex at 0.5 s there are about 30 updates, which gives 4 degrees, or 0.07 radians, for
    // each.
    const float vy = xVec3UnitOrSelf(initVel).y;
    // A throw with no rise (a target far below) has nothing to tip over during.
    dAngle = tMax > 0.0f ? (static_cast<float>(M_PI) / 2.0f + std::asin(vy)) / (tMax / kSpawnTipUpdatePeriod) : 0.0f;
    if (Host::TraceOn(Host::Trace::Npc))
        Host::TracePrint(Host::Trace::Npc, "npc 0x%016llX throw 0x%016llX (%.3f,%.3f,%.3f)", static_cast<unsigned long long>(spawner->id),
                         static_cast<unsigned long long>(NPCToSpawn->id), initVel.x, initVel.y, initVel.z);
}

eTaskState zNPCBT_SpawnPreallocatedNPC_Action::Update(float dt) {
    zNPCGenericSpawner* spawner = SpawnActionSpawner(*this);
    if (!spawner || !NPCToSpawn || !launching) return eTaskState_Fail;
    t_passed += dt;
    // Landing is decided by time alone, not by distance to the target or by contact.
    if (t_passed >= t) {
        const bool spawned = SpawnActionSpawnNPC(NPCToSpawn);
        spawner->RemoveFromReserved(NPCToSpawn);
        return spawned ? eTaskState_Complete : eTaskState_Fail;
    }
    zNPCEntity* entity = NPCToSpawn->npcEntity;
    // A body without a frame can't be moved, but its flight time still runs and it spawns on time.
    if (!entity || !entity->frame) return eTaskState_Running;
    xMat4x3& mat = entity->frame->mat;
    const float gravity = asset->gravity.Get();
    // Level speed is constant and only the height feels gravity. With a rise speed of 5 and
    // gravity of 10, the NPC is 2.5 - 1.25 = 1.25 above the start after 0.5 s.
    mat.pos = {initPos.x + initVel.x * t_passed, initPos.y + initVel.y * t_passed - 0.5f * gravity * t_passed * t_passed,
               initPos.z + initVel.z * t_passed};
    // Tipping waits until more than three update lengths have passed, then goes on until the apex
    // or until the NPC is nearly upright, whichever comes first.
    if (3.0f * dt < t_passed && t_passed < tMax && mat.up.y < kSpawnTipUprightY) {
        xMat3x3 tip{};
        xMat3x3RotC(&tip, mat.right.x, mat.right.y, mat.right.z, dAngle);
        xMat3x3Mul(&mat, &mat, &tip);
    }
    // The arc was written straight into the frame, so the same matrix is handed to the model
    // before it is drawn.
    if (entity->ogModel) {
        zNPCGenericPool_SetModelMat(entity->ogModel, mat);
        entity->UpdateRender();
    }
    return eTaskState_Running;
}

void zNPCBT_SpawnPreallocatedNPC_Action::End() {
    // A null NPC, as when Begin found none to take, makes this call do nothing.
    zNPCBTSpawnerEndSpawn(SpawnActionSpawner(*this), NPCToSpawn);
    NPCToSpawn = nullptr;
    launching = false;
}
