/*
 * Resolves the record's projectile id, builds a launch frame from the NPC's body and hands both,
 * with a speed, to the projectile manager. Update completes on every path, whether or not a
 * projectile was emitted, so the tree can't tell a shot from a skipped one.
 */
#include "Engine/Game/zNPCBTShootAction.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xModelBone.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zProjectileLaunchData.h"
#include "Engine/Game/zProjectileManager.h"
#include "Engine/Schema/EntityRecords.h"
#include "Engine/Schema/NPCCombatRecords.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/EntityManager.h"

static_assert(zNPCBTShootAction::kTypeID == 0x2BA8AFD4);

namespace {

constexpr uint32_t kShootProjectileRecordType = Util::RTTID_IndexOfName("ProjectileAsset");

} // namespace

bool zNPCBTShootAction::LaunchFrame(xMat4x3& out) const {
    const auto* rec = static_cast<const Zozu::Action_NPC_Shoot*>(actionAsset);
    const zNPCEntity* body = npcBase ? npcBase->npcEntity : nullptr;
    if (!rec || !body) return false;
    const int32_t bone = rec->bone;
    // A body without a model has no bones: its own frame stands in.
    if (bone >= 0 && body->ogModel) xModelGetBoneMatNoScale(&out, body->ogModel, bone);
    else if (body->frame) out = body->frame->mat;
    else return false;
    const Zozu::NPCRecordVec3& o = rec->launchPositionOffset;
    // The offset is measured along the frame's own axes and moves only the position. With `at`
    // pointing along world x, an offset of (0, 0, 2) moves the launch point 2 along world x.
    out.pos = xVec3Sum(out.pos, xVec3Sum(xVec3Scaled(out.right, o.x), xVec3Sum(xVec3Scaled(out.up, o.y), xVec3Scaled(out.at, o.z))));
    return true;
}

eTaskState zNPCBTShootAction::Update(float) {
    const auto* rec = static_cast<const Zozu::Action_NPC_Shoot*>(actionAsset);
    if (!rec || !npcBase) return eTaskState_Complete;
    const uint64_t id = rec->projectileAsset;
    const World::EntityManager* manager = World::GetEntityManager();
    World::EntityHandleBase* handle = manager ? manager->FindHandle(id) : nullptr;
    // The type and size must both match before the data is read as a projectile record below.
    if (!handle || handle->typeID != kShootProjectileRecordType || !handle->Record().data ||
        handle->Record().bytes < sizeof(Zozu::ProjectileAsset)) {
        OSReport("Action_NPC_Shoot: 0x%016llX is not a projectile record; nothing is fired\n", static_cast<unsigned long long>(id));
        return eTaskState_Complete;
    }
    const auto* projectile = reinterpret_cast<const Zozu::ProjectileAsset*>(handle->Record().data);
    xMat4x3 mat{};
    if (!LaunchFrame(mat)) return eTaskState_Complete;
    // Option 1 takes the speed from the action's record; any other value takes the projectile's
    // own.
    const float speed = rec->launchSpeedOption == 1 ? static_cast<float>(rec->unionLaunchSpeed) : static_cast<float>(projectile->launchSpeed);
    zProjectileLaunchData launch;
    launch.SetupLaunchToDirection(mat, mat.at, speed);
    // The owner can't be null here, since LaunchFrame fails without a body.
    zProjectileManager::sEmit(handle, launch, npcBase->npcEntity);
    return eTaskState_Complete;
}
