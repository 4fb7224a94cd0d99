/*
 * Runs two one-step actions that hand out rewards at the NPC's place. The badge action works
 * straight from its record and passes badges to the inventory shared by the players. The
 * collectible action copies its record in Setup, and Update then searches the NPC's template for a
 * matching entry and opens a slot on that entry's spawner.
 */
#include "Engine/Game/zNPCBTCollectibleActions.h"

#include "Engine/Core/x/xModelBone.h"
#include "Engine/Game/zBTClient.h"
#include "Engine/Game/zCollectibleSpawner.h"
#include "Engine/Game/zNPCBTConditionSupport.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCTemplate.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerInventory.h"
#include "Engine/Schema/NPCAsset.h"
#include "Engine/Schema/NPCCommonLeafRecords.h"

namespace {

/// The scale of every collectible slot an NPC opens.
constexpr float kNPCCollectibleScale = 2.0f;

} // namespace

// Without `UseCurrentPosition` and without a badge-position variable the badges leave from the origin.
eTaskState zNPCBTBadgeCollectedAction::Update(float) {
    const auto* record = static_cast<const Zozu::Action_NPC_BadgeCollected*>(actionAsset);
    int counts[4] = {0, 0, 0, 0};
    // The badge type selects one of four counters: type 2 with BadgeNum 5 gives 0, 0, 5, 0. A type
    // of 4 or more leaves all four at zero.
    if (record->BadgeType < 4) counts[record->BadgeType] = record->BadgeNum;
    xVec3 position{0.0f, 0.0f, 0.0f};
    if (record->UseCurrentPosition) position = zNPCBTPosition(npcBase);
    else btClient->blackboard.Read(NPC_VAR_BADGE_POS, position);
    position = {position.x + record->Offset.x, position.y + record->Offset.y, position.z + record->Offset.z};
    zPlayer::inventory.CollectBadge(position, counts[0], counts[1], counts[2], counts[3], 1.0f);
    return eTaskState_Complete;
}

void zNPCBTGenerateCollectiblesAction::Setup(const Zozu::ActionBase* asset) {
    const auto* record = static_cast<const Zozu::Action_NPC_GenerateCollectibles*>(asset);
    boneIndex = record->BoneIndex;
    offset = {record->Offset.x, record->Offset.y, record->Offset.z};
    type = record->Type;
}

eTaskState zNPCBTGenerateCollectiblesAction::Update(float) {
    const Zozu::NPCTemplate* record = npcBase->npcTemplate ? npcBase->npcTemplate->templateRecord : nullptr;
    if (!record) return eTaskState_Fail;
    const uint32_t count = record->Collectibles.count.Get();
    const auto* entries = reinterpret_cast<const Zozu::NPCTemplateCollectible*>(record->Collectibles.data.Get());
    // An empty list may have a null data pointer; a null pointer with a non-zero count fails
    // before the loop can read it.
    if (count != 0 && !entries) return eTaskState_Fail;
    zCollectibleSpawner* spawner = nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        // The first entry of the wanted type decides. If its spawner is not found, later entries
        // of the same type are not tried and the action fails.
        if (entries[i].type.Get() != type) continue;
        spawner = zCollectibleSpawnerFind(entries[i].spawner);
        break;
    }
    if (!spawner) return eTaskState_Fail;
    zNPCEntity* entity = GetNPCEntity();
    // Without an entity or model the NPC's own position stands in for the bone. The offset is
    // added along the world axes, not turned with the bone or the NPC.
    const xVec3 bone = entity && entity->ogModel ? xModelGetBoneLocationNoScale(entity->ogModel, static_cast<int>(boneIndex)) : zNPCBTPosition(npcBase);
    spawner->OpenSlot({bone.x + offset.x, bone.y + offset.y, bone.z + offset.z},
                       {kNPCCollectibleScale, kNPCCollectibleScale, kNPCCollectibleScale});
    return eTaskState_Complete;
}
