/*
 * Sets the NPC's flying flag when the record's value is nonzero, clears it otherwise, and
 * completes at once.
 */
#include "Engine/Game/zNPCBTSetFlyingAction.h"

#include "Engine/Game/zNPCBase.h"
#include "Engine/Schema/NPCChooseRecords.h"

static_assert(zNPCBTSetFlyingAction::kTypeID == 0x725C0C42);

eTaskState zNPCBTSetFlyingAction::Update(float) {
    const auto* rec = static_cast<const Zozu::Action_NPC_SetFlying*>(actionAsset);
    npcBase->flying = rec && rec->Value != 0;
    return eTaskState_Complete;
}
