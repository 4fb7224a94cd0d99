#include "Engine/Game/zNPCBTFXActions.h"

#include "Engine/Core/x/xModelBone.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zNPCBTConditionSupport.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCFX.h"
#include "Engine/Schema/NPCActions.h"
#include "Engine/Schema/NPCCommonLeafRecords.h"

#include <algorithm>

void zNPCBTPlayFXAction::Setup(const Zozu::ActionBase*) { fxSpawn = nullptr; }

void zNPCBTPlayFXAction::UpdateDriverPosition() {
    const auto* record = static_cast<const Zozu::Action_NPC_PlayFX*>(actionAsset);
    zNPCEntity* entity = GetNPCEntity();
    const xVec3 at = zNPCBTPosition(npcBase);
    const xVec3 offset{record->offset.x, record->offset.y, record->offset.z};
    if (!entity || !entity->frame) {
        pos = at;
        return;
    }
    const xMat4x3& m = entity->frame->mat;
    pos = {at.x + m.right.x * offset.x + m.up.x * offset.y + m.at.x * offset.z,
           at.y + m.right.y * offset.x + m.up.y * offset.y + m.at.y * offset.z,
           at.z + m.right.z * offset.x + m.up.z * offset.y + m.at.z * offset.z};
}

void zNPCBTPlayFXAction::Begin() {
    const auto* record = static_cast<const Zozu::Action_NPC_PlayFX*>(actionAsset);
    FX::zFXSpawn* effect = zFXScriptSpawnPtMgr::FindTemplate(record->fx);
    if (!effect) return;
    fxSpawn = zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint("Action_PlayFX");
    if (!fxSpawn) return;
    zNPCEntity* entity = GetNPCEntity();
    const int bone = record->bone;
    if (bone >= 0 && entity) {
        fxSpawn->Init(effect, entity, entity->ogModel, bone, nullptr, nullptr, nullptr, nullptr, false);
        return;
    }
    UpdateDriverPosition();
    const xMat3x3* orientation = entity && entity->frame ? &entity->frame->mat : nullptr;
    fxSpawn->Init(effect, nullptr, nullptr, -1, &pos, nullptr, nullptr, orientation, false);
}

eTaskState zNPCBTPlayFXAction::Update(float) {
    if (!fxSpawn) return eTaskState_Fail;
    // The spawn point follows `pos`, which it was given as its tracked position.
    if (static_cast<const Zozu::Action_NPC_PlayFX*>(actionAsset)->bone < 0) UpdateDriverPosition();
    return fxSpawn->IsRunning() ? eTaskState_Running : eTaskState_Complete;
}

void zNPCBTPlayFXAction::End() {
    if (!fxSpawn) return;
    if (static_cast<const Zozu::Action_NPC_PlayFX*>(actionAsset)->kill) fxSpawn->StopAllFX(true);
    zFXScriptSpawnPtMgr::ReturnPoolSpawnPoint(fxSpawn);
    fxSpawn = nullptr;
}

void zNPCBTPlayNPCFXAction::Setup(const Zozu::ActionBase* asset) {
    FXNameHash = static_cast<const Zozu::Action_NPC_PlayNPCFX*>(asset)->FXName;
    FXFound = false;
}

void zNPCBTPlayNPCFXAction::Begin() { FXFound = npcBase->npcFX && npcBase->npcFX->RunFX(FXNameHash); }

eTaskState zNPCBTPlayNPCFXAction::Update(float) {
    if (!FXFound || !npcBase->npcFX) return eTaskState_Fail;
    return npcBase->npcFX->IsFXRunning(FXNameHash) ? eTaskState_Running : eTaskState_Complete;
}

void zNPCBTPlayNPCFXAction::End() {
    zNPCFX* fx = npcBase->npcFX;
    if (!fx) return;
    for (int i = 0; i < kNPCFXSlots; ++i) {
        if (!fx->FXs[i] || fx->FXs[i]->nameHash != FXNameHash) continue;
        fx->FXs[i]->Stop();
        fx->isRunning[i] = false;
    }
}

void zNPCBTPlayEELFXAction::Setup(const Zozu::ActionBase* record) { asset = reinterpret_cast<const Zozu::Action_NPC_PlayEELFX*>(record); }

// The two arrays pair up only as far as the shorter one reaches; rows past the arc are skipped.
eTaskState zNPCBTPlayEELFXAction::Update(float) {
    for (xVec3& offset : rowOffsets) offset = {0.0f, 0.0f, 0.0f};
    mappedRows = 0;
    zNPCEntity* entity = GetNPCEntity();
    if (!asset || !entity || !entity->ogModel) return eTaskState_Running;
    const uint32_t pairs = std::min(asset->BoneIndex.count.Get(), asset->SectionIndex.count.Get());
    const auto* bones = reinterpret_cast<const BE<uint32_t>*>(asset->BoneIndex.data.Get());
    const auto* rows = reinterpret_cast<const BE<uint32_t>*>(asset->SectionIndex.data.Get());
    if (!bones || !rows) return eTaskState_Running;
    for (uint32_t j = 0; j < pairs; ++j) {
        const uint32_t row = rows[j];
        if (row >= kMaxMappedRows) continue;
        rowOffsets[row] = xModelGetBoneLocationNoScale(entity->ogModel, static_cast<int>(bones[j].Get()));
        ++mappedRows;
    }
    return eTaskState_Running;
}
