/*
 * Places an NPC at a destination within a single update and keeps it hidden from Begin to End.
 * Setup stores which blackboard variable gives the destination, and Update resolves it and writes
 * the entity's frame directly. A destination that can't be resolved fails the action before the
 * frame is touched.
 */
#include "Engine/Game/zNPCBTTeleportAction.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xMovePoint.h"
#include "Engine/Game/zBlackboard.h"
#include "Engine/Game/zNPCBTChooseSupport.h"
#include "Engine/Game/zNPCBTMotionSupport.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCSteering.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Schema/NPCChooseRecords.h"

static_assert(zNPCBTTeleportAction::kTypeID == 0x3CF0C7FE);

void zNPCBTTeleportAction::Setup(const Zozu::ActionBase* asset) {
    const auto* rec = static_cast<const Zozu::Action_NPC_Teleport*>(asset);
    // Zero, also used without an asset, makes Update take the current destination instead of an
    // event's move point.
    destVar = rec ? static_cast<uint32_t>(rec->DestinationVariable) : 0;
}

void zNPCBTTeleportAction::Begin() { npcBase->SetVisible(false); }

eTaskState zNPCBTTeleportAction::Update(float dt) {
    zBlackboard* bb = zNPCBTBlackboard(*this);
    zNPCEntity* entity = npcBase->npcEntity;
    if (!bb || !entity || !entity->frame) return eTaskState_Fail;
    xVec3 dest{};
    if (destVar != 0) {
        // Only a move point is a place to go to.
        const xMovePoint* point = zNPCBTEventMovePoint(*bb, destVar, kEventTeleport);
        if (!point) return eTaskState_Fail;
        dest = point->pos;
    } else if (!bb->Read<xVec3>(NPC_VAR_CURRENT_DESTINATION, dest)) {
        return eTaskState_Fail;
    }
    const xMat4x3* current = entity->GetMat();
    // Copying the whole matrix and replacing only its position keeps the NPC's facing.
    destMat = current ? *current : entity->frame->mat;
    destMat.pos = dest;
    entity->frame->mat = destMat;
    if (zNPCSteering* steering = GetNPCSteering()) steering->SnapTurnSpring();
    // Speed from before the jump must not carry on at the new place.
    entity->frame->oldvel = entity->frame->dvel = entity->frame->vel = xVec3{0, 0, 0};
    entity->UpdateWithTeleport(dt);
    return eTaskState_Complete;
}

void zNPCBTTeleportAction::End() {
    // An NPC deactivated in the meantime stays hidden.
    if (npcBase->activated) npcBase->SetVisible(true);
}
