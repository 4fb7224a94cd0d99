/*
 * Plays three kinds of effect for an NPC: one on a pooled spawn point, one the NPC owns and finds
 * by name hash, and a private electric arc. The first two fail when their effect did not start and
 * complete when it stops running, while the arc action keeps running until ended from outside. The
 * arc also lives longer than a run: Setup builds it, Begin and End only switch it on and off, and
 * Deinitialize frees it.
 */
#include "Engine/Game/zNPCBTFXActions.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xModelBone.h"
#include "Engine/Game/ElectricArc.h"
#include "Engine/Game/MappedElectricity.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zNPCBTConditionSupport.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCFX.h"
#include "Engine/Schema/NPCActions.h"
#include "Engine/Schema/NPCCommonLeafRecords.h"
#include "Engine/Schema/SoundAnimationCollectibleRecords.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/Util/RTTIDTypes.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {
/// The NPC behaviours' own memory tag for the arcs they make.
constexpr eMemMgrTag kEELFXArcTag = static_cast<eMemMgrTag>(77);
} // namespace

void zNPCBTPlayFXAction::Setup(const Zozu::ActionBase*) { fxSpawn = nullptr; }

// Turns the record's offset from the entity's axes into world space and adds it to the NPC's
// place. With the NPC at (10,0,0) and its right axis along (0,0,1), an offset of (2,0,0) gives
// (10,0,2). Without a frame there are no axes to turn by, so the offset is dropped.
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
    // Both early returns leave `fxSpawn` null, which Update reports as a failure and End ignores.
    if (!effect) return;
    fxSpawn = zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint("Action_PlayFX");
    if (!fxSpawn) return;
    zNPCEntity* entity = GetNPCEntity();
    const int bone = record->bone;
    // An effect tied to a bone gets the entity and its model instead of a position, so the
    // record's offset plays no part here.
    if (bone >= 0 && entity) {
        fxSpawn->Init(effect, entity, entity->ogModel, bone, nullptr, nullptr, nullptr, nullptr, false);
        return;
    }
    // `pos` must be computed before its address is handed over, or the effect would start from a
    // stale place.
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
    // Stopping has to come before the return, while the point still belongs to this action.
    // Without the kill option it goes back to the pool with its effects not stopped here. Clearing
    // the pointer makes a second End harmless.
    if (static_cast<const Zozu::Action_NPC_PlayFX*>(actionAsset)->kill) fxSpawn->StopAllFX(true);
    zFXScriptSpawnPtMgr::ReturnPoolSpawnPoint(fxSpawn);
    fxSpawn = nullptr;
}

void zNPCBTPlayNPCFXAction::Setup(const Zozu::ActionBase* asset) {
    FXNameHash = static_cast<const Zozu::Action_NPC_PlayNPCFX*>(asset)->FXName;
    FXFound = false;
}

// An NPC without an effect set counts as not found, so the next Update fails.
void zNPCBTPlayNPCFXAction::Begin() { FXFound = npcBase->npcFX && npcBase->npcFX->RunFX(FXNameHash); }

eTaskState zNPCBTPlayNPCFXAction::Update(float) {
    if (!FXFound || !npcBase->npcFX) return eTaskState_Fail;
    return npcBase->npcFX->IsFXRunning(FXNameHash) ? eTaskState_Running : eTaskState_Complete;
}

void zNPCBTPlayNPCFXAction::End() {
    zNPCFX* fx = npcBase->npcFX;
    if (!fx) return;
    // Slots are matched by hash alone, so every slot playing this effect is stopped, including one
    // this action did not start.
    for (int i = 0; i < kNPCFXSlots; ++i) {
        if (!fx->FXs[i] || fx->FXs[i]->nameHash != FXNameHash) continue;
        fx->FXs[i]->Stop();
        fx->isRunning[i] = false;
    }
}

void zNPCBTPlayEELFXAction::Setup(const Zozu::ActionBase* record) {
    asset = reinterpret_cast<const Zozu::Action_NPC_PlayEELFX*>(record);
    // Frees the arc of an earlier Setup first, since `arc` is about to be replaced and is the only
    // pointer to it.
    Deinitialize();
    xBase* placed = asset ? zSceneFindObject(asset->ElectricArcUID.Get()) : nullptr;
    // Only a placed arc has the record a private one is made from.
    if (!placed || placed->typeID != Util::RTTID_IndexOfName("ElectricArc")) return;
    void* block = xMemAlloc(Memory::GlobalHeapMain, sizeof(ElectricArc), alignof(ElectricArc), kEELFXArcTag);
    if (!block) return;
    std::memset(block, 0, sizeof(ElectricArc));
    arc = new (block) ElectricArc();
    // The new arc is built from the placed arc's record, so switching it on and off leaves the arc
    // in the scene alone.
    arc->Init(const_cast<Zozu::ElectricArcAsset*>(static_cast<ElectricArc*>(placed)->asset));
    arc->Setup();
}

void zNPCBTPlayEELFXAction::Begin() {
    if (arc) zEntEvent(arc, kEventOn, nullptr);
}

void zNPCBTPlayEELFXAction::End() {
    if (arc) zEntEvent(arc, kEventOff, nullptr);
}

// Undoes Setup in reverse: release, destructor, then the memory back to the heap it came from. The
// null pointer lets later calls return early.
void zNPCBTPlayEELFXAction::Deinitialize() {
    if (!arc) return;
    arc->Release();
    arc->~ElectricArc();
    Memory::FreeGlobalHeap(arc, Memory::GlobalHeapMain);
    arc = nullptr;
}

// The two arrays pair up only as far as the shorter one reaches; only the mapped kinds take rows.
eTaskState zNPCBTPlayEELFXAction::Update(float dt) {
    // With no arc the action still reports running, so a tree waiting on it is not failed by a
    // missing arc.
    if (!arc) return eTaskState_Running;
    arc->Update(dt);
    const uint32_t mode = arc->asset->Mode.Get();
    // The geometry cast below is valid only for the two mapped modes, so other arcs must leave
    // here.
    if (mode != ElectricArc::enMode_ElectricityMapped && mode != ElectricArc::enMode_LaserMapped) return eTaskState_Running;
    zNPCEntity* entity = GetNPCEntity();
    const auto* bones = reinterpret_cast<const BE<uint32_t>*>(asset->BoneIndex.data.Get());
    const auto* rows = reinterpret_cast<const BE<uint32_t>*>(asset->SectionIndex.data.Get());
    // If either list is missing there are no pairs, and the loop below only clears offsets. Four
    // bones with three rows give three pairs, and the fourth bone is unused.
    const uint32_t pairs = bones && rows ? std::min(asset->BoneIndex.count.Get(), asset->SectionIndex.count.Get()) : 0;
    for (int i = 0; i < arc->builtGeoms; ++i) {
        auto* geom = static_cast<MappedElectricity*>(arc->GetGeom(i));
        if (!(geom->flags & 1)) continue;
        // Clearing comes before the model check, so last update's offsets do not linger when the
        // model is gone.
        geom->ClearRowOffsets();
        if (!entity || !entity->ogModel) continue;
        for (uint32_t j = 0; j < pairs; ++j) {
            // Bone places are read again on each update, so the rows follow the animated model.
            const xVec3 at = xModelGetBoneLocationNoScale(entity->ogModel, static_cast<int>(bones[j].Get()));
            geom->SetRowOffset(at.x, at.y, at.z, static_cast<int>(rows[j].Get()));
        }
    }
    return eTaskState_Running;
}
