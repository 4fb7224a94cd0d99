/*
 * Takes an NPC from its record to a running object and back: Load ties it to the record,
 * BaseActivate builds the components its type has creators for, and BaseDeactivate and EndInLevel
 * take them apart. The flags present, alive, activated and spawned carry the state between those
 * steps, and npcStatus is handed to the components on attach, detach and reset. Components live in
 * memory of the NPC manager's factory and have to go back to it. The fan-out methods skip empty
 * slots and call the rest in a fixed order that differs between methods.
 */
#include "Engine/Game/zNPCBase.h"

#include "Engine/Game/zCreatorI.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zNPCCombat.h"
#include "Engine/Game/zNPCExtraModel.h"
#include "Engine/Game/zNPCFX.h"
#include "Engine/Game/zNPCLogic.h"
#include "Engine/Game/zNPCManager.h"
#include "Engine/Game/zNPCPerception.h"
#include "Engine/Game/zNPCQuickTimeCombat.h"
#include "Engine/Game/zNPCRegistry.h"
#include "Engine/Game/zNPCSteering.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zVyrnCombat.h"
#include "Engine/Schema/EntityRecords.h"
#include "Engine/Schema/NPCAsset.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/xOGModel.h"

#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

constexpr unsigned int kEventSpawned = 0xAFF855DA;
constexpr uint32_t kEntAssetEnabled = 0x1;
constexpr uint32_t kEntAssetCollides = 0x2;

xVec3 AssetVec(const BE<float> (&v)[3]) { return {v[0], v[1], v[2]}; }

/// Makes one component with the creator, when the type has one; false when the factory had no room.
template <typename Slot>
bool Make(zCreatorI* creator, Slot*& slot) {
    // A type without a creator for this slot is no failure: the slot stays as it is and activation
    // goes on.
    if (!creator) return true;
    zNPCComponent* made = creator->Create(&zNPCManager::factory);
    if (!made) return false;
    // The cast is unchecked, so a creator must make the component class of the slot it is paired
    // with. The old slot value is overwritten, so the slot has to be empty on entry.
    slot = static_cast<Slot*>(made);
    return true;
}

// The owner is set first, so the component can already reach its NPC while Attached runs.
void Attach(zNPCComponent* component, zNPCBase* npc) {
    if (!component) return;
    component->owner = npc;
    component->Attached(&npc->npcStatus);
}

/// Detaches the component, gives its memory back to the component factory and clears the slot.
template <typename Slot>
void Release(Slot*& slot, zNPCStatus* status) {
    if (!slot) return;
    zNPCComponent* component = slot;
    // A component left over from a failed activation was created but never attached. It has no
    // owner, so it is freed without a Detached call it could not expect.
    if (component->owner) {
        component->Detached(status);
        component->owner = nullptr;
    }
    // The factory takes back raw memory, so the destructor is run by hand before the block is
    // returned.
    void* block = component;
    component->~zNPCComponent();
    zNPCManager::factory.DeallocMem(block);
    slot = nullptr;
}

} // namespace

zNPCBase::~zNPCBase() {
    // The registries hold plain pointers: none may outlive the NPC, or a stale live enemy would keep
    // blocking switches and a stale engaged one would be read after it is gone.
    zVyrnCombat::ForgetShared(this);
    globals.players.ForEach([this](zPlayer* p) {
        if (zVyrnCombat* registry = p->EnemyRegistry()) registry->Forget(this);
    });
}

// The order matters: the made components go while the body still exists, EndInLevel then drops the
// body, and the entity's own deactivation comes last.
void zNPCBase::Deactivate() {
    BaseDeactivate();
    EndInLevel();
    xOGEntity::Deactivate();
}

void zNPCBase::UpdateRender() {
    if (npcEntity) npcEntity->UpdateRender();
}

void zNPCBase::EventWrapper(xBase* from, xBase* to, unsigned int toEvent, Zozu::EventAny* params) {
    static_cast<zNPCBase*>(to)->SystemEvent(from, to, toEvent, params);
}

void zNPCBase::Load(const zNPCType* npcType, Zozu::NPCAsset* asset, unsigned int) {
    type = npcType;
    npcAsset = asset;
    const World::EntityManager* manager = World::GetEntityManager();
    const uint64_t modelID = asset->EntAsset.modelInstance.modelPrototypeID;
    modelAsset = modelID && manager ? manager->FindAsset(modelID) : nullptr;
    // Past this point the manager is known to exist, because modelAsset can only be set through
    // it. That is why the lookups below use it without a test.
    if (!modelAsset) return;
    uint64_t characterID = asset->ChrAssetID;
    if (!characterID && asset->NPCTemplate.Get() != 0) {
        const void* record = manager->FindRecord(asset->NPCTemplate, Util::RTTID_IndexOfName("NPCTemplate"), sizeof(Zozu::NPCTemplate));
        // The record's own character ID wins. Only when it is zero is the ID taken from the first
        // eight bytes of the template record.
        if (record) characterID = Shared::LoadBE<uint64_t>(static_cast<const unsigned char*>(record));
    }
    characterAsset = characterID ? static_cast<const Zozu::CharacterAssets*>(manager->FindRecord(
                                       characterID, Util::RTTID_IndexOfName("CharacterAssets"), sizeof(Zozu::CharacterAssets)))
                                 : nullptr;
    eventFunc = &zNPCBase::EventWrapper;
    // This edits the record itself, setting 0x2 and clearing 0x1: flags of 0x05 become 0x07 and
    // then 0x06.
    asset->EntAsset.flags = static_cast<uint8_t>((asset->EntAsset.flags | kEntAssetCollides) & ~kEntAssetEnabled);
    // With activated cleared here, the RestoreFromAsset call below does not run BaseDeactivate.
    activated = flying = collectible = spawned = paused = false;
    updateInCinematicAlways = updateInCinematicNever = false;
    present = alive = (asset->EnemyFlags & kEnemyPresentAndAlive) != 0;
    xBaseInit(this, &asset->base);
    RestoreFromAsset();
    // Assigned after xBaseInit and the restore, so this value stands whatever they left in
    // baseFlags.
    baseFlags = kNPCBaseFlags;
    linkArray = &asset->EventLinksNew;
}

void zNPCBase::RestoreFromAsset() {
    if (!npcAsset) return;
    quietKill = false;
    present = alive = (npcAsset->EnemyFlags & kEnemyPresentAndAlive) != 0;
    // Clearing this makes the next BaseActivate send "Spawned" again.
    spawned = false;
    npcStatus.lastPos = AssetVec(npcAsset->EntAsset.Pos);
    npcStatus.lastOrientation = AssetVec(npcAsset->EntAsset.Orientation);
    npcStatus.lastStatus = eNPCStatus_Unknown;
    // Components are reset while they still exist, since BaseDeactivate below frees the ones the
    // type made. The body is not among those it releases, so it carries its reset state into the
    // next activation.
    ResetAllComponents(&npcStatus);
    if (activated) BaseDeactivate();
    Reset();
}

bool zNPCBase::BaseActivate() {
    const int extraModels = characterAsset ? static_cast<int>(characterAsset->ExtraModels.count.Get()) : 0;
    if (type) {
        // The chain stops at the first component that cannot be made. Those made before it stay in
        // their slots without an owner, and the caller has to run BaseDeactivate to free them.
        if (!Make(type->steeringCreator, npcSteering) || !Make(type->perceptionCreator, npcPerception) ||
            !Make(type->combatCreator, npcCombat) || !Make(type->quickTimeCombatCreator, npcQuickTimeCombat) ||
            !Make(type->logicCreator, npcLogic) || !Make(type->fxCreator, npcFX))
            return false;
        // Both limits apply: a character with one extra model fills slot 0 only, even if the type
        // has creators for two. Without a character record none is made.
        for (int i = 0; i < kNPCExtraModels && i < extraModels; ++i)
            if (!Make(type->extraModelCreator[i], npcExtraModels[i])) return false;
    }
    // The kind's Activate runs when the components exist but before any is attached, so it can
    // still set them up; the biplane gives its combat component its parameters here.
    if (!Activate(&npcStatus)) return false;
    zNPCComponent* const made[] = {npcSteering, npcPerception, npcCombat, npcQuickTimeCombat, npcLogic, npcFX, npcExtraModels[0], npcExtraModels[1]};
    for (zNPCComponent* c : made) Attach(c, this);
    if (npcEntity && !npcEntity->enabled) {
        ShowEntity();
        npcEntity->baseFlags |= kBaseEnabled;
        npcEntity->EnableCollision();
        npcEntity->enabled = true;
    }
    // Called only once every component has its owner, so each may rely on the others being
    // attached.
    AllAttached();
    activated = true;
    quietKill = false;
    if (Host::TraceOn(Host::Trace::Npc)) {
        static const char* const names[] = {"steering", "perception", "combat", "quicktimecombat", "logic", "fx", "extramodel0", "extramodel1"};
        // All eight names with seven commas take 75 characters plus the terminator. strcat does
        // not check the size, so keep this in mind when adding a name; the names must also follow
        // the order of made.
        char list[160] = "";
        for (size_t i = 0; i < std::size(made); ++i) {
            if (!made[i]) continue;
            if (list[0]) std::strcat(list, ",");
            std::strcat(list, names[i]);
        }
        Host::TracePrint(Host::Trace::Npc, "npc 0x%016llX activate %s", static_cast<unsigned long long>(id), list[0] ? list : "-");
    }
    if (!spawned) {
        // Set before the event goes out, so an activation caused by a receiver does not send it a
        // second time.
        spawned = true;
        zEntEvent(nullptr, 0, this, kEventSpawned, nullptr, FE_YES);
    }
    return true;
}

void zNPCBase::AllAttached() {
    // The logic comes last, after the components it works with have finished their own
    // AllAttached.
    zNPCComponent* const order[] = {npcEntity, npcSteeringOld, npcSteering, npcPerception, npcCombat, npcQuickTimeCombat, npcFX, npcExtraModels[0], npcExtraModels[1], npcLogic};
    for (zNPCComponent* c : order)
        if (c) c->AllAttached();
    const uint64_t movePoint = npcAsset ? npcAsset->MovePoint.Get() : 0;
    npcMovePoint = movePoint ? reinterpret_cast<xMovePoint*>(zSceneFindObject(movePoint)) : nullptr;
}

void zNPCBase::BaseDeactivate() {
    const bool wasActive = activated;
    // Runs before activated is cleared and before any component is released. The biplane's version
    // tests activated and would do nothing if the two lines were swapped.
    DeactivateNPC(&npcStatus);
    activated = false;
    // The body, phantom and character proxy leave the physics world and the model is hidden.
    if (npcEntity && npcEntity->enabled) npcEntity->DisableCollision();
    const zNPCType* t = type;
    // Only slots the type has a creator for are released, which leaves the body and the old
    // steering alone. Empty slots are skipped, so this also cleans up after a half-finished
    // BaseActivate.
    if (t) {
        for (int i = 0; i < kNPCExtraModels; ++i)
            if (t->extraModelCreator[i]) Release(npcExtraModels[i], &npcStatus);
        if (t->fxCreator) Release(npcFX, &npcStatus);
        if (t->logicCreator) Release(npcLogic, &npcStatus);
        if (t->combatCreator) Release(npcCombat, &npcStatus);
        if (t->quickTimeCombatCreator) Release(npcQuickTimeCombat, &npcStatus);
        if (t->perceptionCreator) Release(npcPerception, &npcStatus);
        if (t->steeringCreator) Release(npcSteering, &npcStatus);
    }
    if (wasActive && Host::TraceOn(Host::Trace::Npc)) Host::TracePrint(Host::Trace::Npc, "npc 0x%016llX deactivate", static_cast<unsigned long long>(id));
}

void zNPCBase::EndInLevel() {
    Uninitialize(&npcStatus);
    // The body is detached but not destroyed here, unlike in DetachAllComponents. Clearing the
    // pointer makes a second run skip this step.
    if (zNPCComponent* body = npcEntity; body && body->owner) {
        body->Detached(&npcStatus);
        body->owner = nullptr;
    }
    npcEntity = nullptr;
}

void zNPCBase::DetachAllComponents(zNPCStatus* status) {
    Release(npcCombat, status);
    Release(npcQuickTimeCombat, status);
    Release(npcPerception, status);
    Release(npcSteeringOld, status);
    Release(npcSteering, status);
    Release(npcEntity, status);
    Release(npcLogic, status);
    Release(npcFX, status);
    Release(npcExtraModels[0], status);
    Release(npcExtraModels[1], status);
}

void zNPCBase::PreUpdateAllComponents(float dt) {
    // The logic leads here, ahead of the body and the steering. Extra models get neither update
    // half nor events.
    zNPCComponent* const order[] = {npcLogic, npcEntity, npcSteeringOld, npcSteering, npcPerception, npcCombat, npcQuickTimeCombat, npcFX};
    for (zNPCComponent* c : order)
        if (c) c->PreUpdate(dt);
}

void zNPCBase::PostUpdateAllComponents(float dt) {
    // Both steering slots come before the logic and the body here, so the order is not that of
    // PreUpdateAllComponents.
    zNPCComponent* const order[] = {npcSteeringOld, npcSteering, npcLogic, npcEntity, npcPerception, npcCombat, npcQuickTimeCombat, npcFX};
    for (zNPCComponent* c : order)
        if (c) c->PostUpdate(dt);
}

void zNPCBase::PauseAllComponents() {
    zNPCComponent* const order[] = {npcLogic, npcEntity, npcSteeringOld, npcSteering, npcPerception, npcCombat, npcQuickTimeCombat, npcFX, npcExtraModels[0], npcExtraModels[1]};
    for (zNPCComponent* c : order)
        if (c) c->Paused();
}

void zNPCBase::ResumeAllComponents() {
    zNPCComponent* const order[] = {npcLogic, npcEntity, npcSteeringOld, npcSteering, npcPerception, npcCombat, npcQuickTimeCombat, npcFX, npcExtraModels[0], npcExtraModels[1]};
    for (zNPCComponent* c : order)
        if (c) c->Resumed();
}

void zNPCBase::ResetAllComponents(const zNPCStatus* status) {
    zNPCComponent* const order[] = {npcLogic, npcEntity, npcSteeringOld, npcSteering, npcPerception, npcCombat, npcQuickTimeCombat, npcFX, npcExtraModels[0], npcExtraModels[1]};
    for (zNPCComponent* c : order)
        if (c) c->Reset(status);
}

int zNPCBase::ForwardEventToComponents(xBase* from, xBase* to, unsigned int toEvent, Zozu::EventAny* params) {
    zNPCComponent* const order[] = {npcLogic, npcEntity, npcSteeringOld, npcSteering, npcPerception, npcCombat, npcQuickTimeCombat, npcFX};
    // The first component to return nonzero ends the round, and those after it never see the
    // event. The logic is asked first.
    for (zNPCComponent* c : order)
        if (c && c->SystemEvent(from, to, toEvent, params) != 0) return 1;
    return 0;
}

void zNPCBase::Update(float dt) {
    // The components' fan-out; the NPC kinds wrap their own update around it.
    PreUpdateAllComponents(dt);
    PostUpdateAllComponents(dt);
}

// Writes one position. Without a body it falls back to the place in the record, whereas
// GetPosition falls back to the last stored one.
int zNPCBase::GetNPCLODPositions(xVec3* out) {
    if (npcEntity && npcEntity->frame) *out = npcEntity->frame->mat.pos;
    else *out = npcAsset ? AssetVec(npcAsset->EntAsset.Pos) : xVec3{0.0f, 0.0f, 0.0f};
    return 1;
}

// The pointer leads into the body's matrix or into npcStatus, so the value follows the NPC and
// must not be kept once the body is gone.
const xVec3* zNPCBase::GetPositionSound() const { return npcEntity && npcEntity->frame ? &npcEntity->frame->mat.pos : &npcStatus.lastPos; }

void zNPCBase::GetPosition(xVec3* out) const {
    *out = npcEntity && npcEntity->frame ? npcEntity->frame->mat.pos : npcStatus.lastPos;
}

void zNPCBase::SetVisible(bool show) {
    if (!npcEntity) return;
    if (show) ShowEntity();
    else HideEntity();
}

// Needs a body; both callers test for one first.
void zNPCBase::ShowEntity() {
    if (npcEntity->visible) return;
    if (!npcEntity->IsVisible()) {
        npcEntity->flags |= kEntVisible;
        // In a hidden room the entity is flagged visible but its model stays hidden.
        if (npcEntity->ogModel && !(npcEntity->baseFlags & kBaseRoomHidden)) npcEntity->ogModel->Show();
    }
    npcEntity->visible = true;
}

void zNPCBase::HideEntity() {
    if (!npcEntity->visible) return;
    if (npcEntity->IsVisible()) {
        npcEntity->flags &= static_cast<uint8_t>(~kEntVisible);
        if (npcEntity->ogModel) npcEntity->ogModel->Hide();
    }
    npcEntity->visible = false;
}
