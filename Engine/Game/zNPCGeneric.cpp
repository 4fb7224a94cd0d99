/*
 * Runs an NPC from a template record. Initialize builds the template in factory memory, SceneSetup
 * makes the behaviour client from two ids in the same record, and Activate hands over combat
 * parameters and head-tracking limits, so Initialize has to come first. Each Update lets the logic
 * think, then aims the head and drives the lean from the turn rate. Head tracking is split in two:
 * events and UpdateHeadTracking choose the point, and AfterAnimMatrices bends the bones once the
 * animation has posed them. Uninitialize gives the template back.
 */
#include "Engine/Game/zNPCGeneric.h"
#include "Engine/Game/zNPCTemplateRecord.h"

#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xBase.h"
#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xWMLTypes.h"
#include "Engine/Game/zFactory.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zBlackboard.h"
#include "Engine/Game/zNPCActionSet.h"
#include "Engine/Game/zNPCBTBuilders.h"
#include "Engine/Game/zNPCBTClient.h"
#include "Engine/Game/zNPCBTManager.h"
#include "Engine/Game/zNPCCombat.h"
#include "Engine/Game/zNPCKind.h"
#include "Engine/Game/zNPCLogic.h"
#include "Engine/Game/zNPCManager.h"
#include "Engine/Game/zNPCPerception.h"
#include "Engine/Game/zTailTracker.h"
#include "Engine/Game/zNPCSteering.h"
#include "Engine/Game/zScene.h"
#include "Engine/Schema/BTLeafRecords.h"
#include "Engine/Schema/EventAny.h"
#include "Engine/Schema/NPCAsset.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/xOGModel.h"
#include "Source/Shared/ByteOrder.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

constexpr unsigned int kGenericEventLookAt = 0x5E79657B;              // "NPC Look At"
constexpr unsigned int kGenericEventLookEnd = 0x581FF747;             // "NPC Look End"
constexpr unsigned int kGenericEventWriteToBlackboard = 0x22B9D578;   // "NPC Write To Blackboard"


} // namespace

const zNPCHitReactionTable sNPCGenericHitReactionTable[2] = {{eHitSourceGENERAL, eNPCHitReaction_Unknown},
                                                             {eHitSourceKNOCKBACK, eNPCHitReaction_Damage}};

// One instance serves every generic NPC, so nothing belonging to a single NPC may be stored here;
// the hook receives its NPC as an argument.
zNPCEntityParams zNPCGeneric::sEntParams = {nullptr, &zNPCGeneric::AfterAnimMatrices, nullptr, nullptr, 0, 0};

zNPCGeneric::zNPCGeneric() {
    typeID = Util::RTTID_IndexOfName("NPCGeneric");
    leanSpring.mResponse = 10.0f;
    defaultCombatParams.hitPoints = 1.0f;
}

// A missing asset, an unknown template or a full factory all end the same way: ownTemplate stays
// null, and the later methods test that pointer to run the NPC without a template.
void zNPCGeneric::Initialize(const zNPCStatus*) {
    if (npcEntity) npcEntity->SetParameters(&sEntParams);
    const Zozu::NPCTemplate* record = npcAsset ? zNPCTemplateRecordFind(id, npcAsset->NPCTemplate) : nullptr;
    if (record) {
        void* block = zNPCManager::factory.AllocMem(sizeof(zNPCTemplate), kNPCFactoryMemTemplate);
        if (!block)
            OSReport("zNPCGeneric 0x%016llX: no room for its template; it has none\n", static_cast<unsigned long long>(id));
        else {
            // Built in place in factory memory, which is why Uninitialize runs the destructor by
            // hand before returning the block.
            ownTemplate = new (block) zNPCTemplate();
            // Set ahead of Setup, so that any hit points Setup writes win over this default.
            ownTemplate->combatParams.hitPoints = 1.0f;
            ownTemplate->Setup(record, this);
            templateKind.UserData = zNPCTemplateRecordValue<uint32_t>(record, zNPCTemplateField::kUserData);
            // Points into this NPC itself, so the address holds as long as the NPC does; an asset
            // that Setup found is kept.
            if (!ownTemplate->templateAsset) ownTemplate->templateAsset = &templateKind;
            // Assigned after Setup so that this table is the one that stays. The cast only suits
            // the field's type: the table is constant and must not be written through it.
            ownTemplate->combatParams.hitReactionTable = const_cast<zNPCHitReactionTable*>(sNPCGenericHitReactionTable);
            ownTemplate->combatParams.hitReactionTableCount = 2;
            npcTemplate = ownTemplate;
        }
    }
    // Without a template there is nothing to lean by: the lean stays off.
    leanSpringTension = ownTemplate ? zNPCTemplateRecordValue<float>(record, zNPCTemplateField::kLeanSpringTension) : 0.0f;
    // Here the tension is just a switch: 0.1 and 50 both give the spring the same response and
    // speed limit.
    if (leanSpringTension > 0.0f) {
        leanSpring.mResponse = 5.0f;
        leanSpring.mVelocityMax = 10.0f;
        maxLean = zNPCTemplateRecordValue<float>(record, zNPCTemplateField::kLeanRange);
    }
}

void zNPCGeneric::SceneSetup() {
    if (!ownTemplate) return;
    const Zozu::NPCTemplate* record = ownTemplate->templateRecord;
    zNPCBTClient* client = zNPCBTMakeClient<zNPCBTClient, eBT_NPC_FAMILY>(this, zNPCTemplateRecordValue<uint64_t>(record, zNPCTemplateField::kActionSet),
                                                                         zNPCTemplateRecordValue<uint64_t>(record, zNPCTemplateField::kBehaviorSet));
    if (!client) {
        OSReport("zNPCGeneric 0x%016llX: no memory for its behaviour client; it does not think\n", static_cast<unsigned long long>(id));
        return;
    }
    btClient = client;
}

// Slots fill from 0 without gaps in the order ForEach visits the players; players beyond
// kMaxTargets are left out.
void zNPCGeneric::SetTargetsToPlayers() {
    if (!npcPerception) return;
    int slot = 0;
    globals.players.ForEach([&](zPlayer* player) {
        if (slot < zNPCPerception::kMaxTargets) npcPerception->SetTarget(slot++, player);
    });
}

bool zNPCGeneric::Activate(const zNPCStatus*) {
    SetTargetsToPlayers();
    const Zozu::NPCTemplate* record = ownTemplate ? ownTemplate->templateRecord : nullptr;
    // Without a template the NPC's own one-hit-point defaults go in, so the combat component gets
    // parameters either way.
    if (npcCombat) npcCombat->SetParameters(ownTemplate ? &ownTemplate->combatParams : &defaultCombatParams);
    if (record) {
        const uint32_t flags = zNPCTemplateRecordValue<uint32_t>(record, zNPCTemplateField::kFlags);
        flying = (flags & zNPCTemplateField::kFlagFlying) != 0;
        collectible = (flags & zNPCTemplateField::kFlagCollectible) != 0;
    }
    // A record implies ownTemplate, which lets the block below read the head-tracking parameters
    // without another null test.
    headTrackEnabled = record && record->values[zNPCTemplateField::kEnableHeadTracking] != 0;
    // Entities remembered from an earlier activation may no longer exist, so the pointers are
    // dropped before the tracker starts again.
    headTrackPrevLookAtEnt = headTrackPoiEnt = headTrackOverrideEnt = nullptr;
    headTracker.Reset();
    if (headTrackEnabled) {
        const zNPCHeadTrackParams& p = ownTemplate->headTrackParams;
        headTracker.InitBoneTracker(npcEntity ? npcEntity->ogModel : nullptr, p.firstBone, p.lastBone, p.facingDirBone);
        headTracker.SetLimits(p.minPitch, p.maxPitch, p.minYaw, p.maxYaw, p.stopTrackingDistance, p.stopTrackingWhenClipped);
    }
    return true;
}

void zNPCGeneric::Update(float dt) {
    PreUpdateAllComponents(dt);
    // The logic runs before head and lean, so both follow what the trees decided in this frame.
    if (npcLogic) npcLogic->Update(dt);
    if (headTrackEnabled) UpdateHeadTracking(dt);
    if (leanSpringTension > 0.0f) UpdateLean(dt);
    PostUpdateAllComponents(dt);
}

void zNPCGeneric::UpdateHeadTracking(float dt) {
    headTracker.Update(dt);
    // The centre is taken anew each frame, so the head follows an entity that moves. The ordinary
    // point of interest is forgotten meanwhile.
    if (headTrackOverrideEnt) {
        xEntGetCenterFromAABB(headTrackOverrideEnt, headTrackPoi);
        headTrackValidPoi = true;
        headTrackBlendToLookAt = false;
        headTrackPrevLookAtEnt = headTrackPoiEnt = nullptr;
    }
    if (headTrackValidPoi) headTracker.LookAtLocation(&headTrackPoi, headTrackBlendToLookAt);
}

// With maxLean 4, a spring value of 2 gives 0.5 and one of 6 is held at 1. A zero range returns
// early because the division would fail.
float zNPCGeneric::LeanRatio() const {
    if (maxLean == 0.0f) return 0.0f;
    return std::clamp(leanSpring.mCurrent / maxLean, -1.0f, 1.0f);
}

// The spring smooths the turn rate; without steering its goal is 0 and the NPC settles upright. A
// ratio of -0.5 is written as a blend value of 0.5.
void zNPCGeneric::UpdateLean(float dt) {
    leanSpring.mGoal = npcSteering ? npcSteering->GetCurTurnRate() : 0.0f;
    leanSpring.Update(dt);
    xAnimPlay* play = npcEntity && npcEntity->ogModel ? npcEntity->ogModel->Anim : nullptr;
    // 0 leans fully one way, 1 stands upright, 2 leans fully the other way.
    if (play && play->NumSingle > 0 && play->Single) play->Single[0].BilinearLerp[0] = 1.0f + LeanRatio();
}

// The cast to the generic class relies on the hook being installed on generic NPCs' bodies alone,
// as Initialize does.
void zNPCGeneric::AfterAnimMatrices(zNPCBase* npc, xAnimPlay* play, Math::Matrix43* boneMatrices, xQuat* quats, xVec3* scales,
                                    xVec3* translations, int boneCount) {
    auto* self = static_cast<zNPCGeneric*>(npc);
    self->headTracker.ApplyBoneModificationAfterAnimatrices(play, boneMatrices, quats, scales, translations, boneCount);
    zTailTracker::sSingleton.ApplyBoneModificationAfterAnimatrices(play, boneMatrices, quats, scales, translations, boneCount);
}

int zNPCGeneric::SystemEvent(xBase* from, xBase* to, unsigned int toEvent, Zozu::EventAny* params) {
    switch (toEvent) {
    case kGenericEventLookAt:
        headTrackOverrideEnt = LookAtTarget(toEvent, params);
        return 0;
    case kGenericEventLookEnd:
        headTrackOverrideEnt = nullptr;
        // Clearing the entity alone would leave the head aimed at its last centre, because
        // UpdateHeadTracking goes on using the point while this flag is set.
        headTrackValidPoi = false;
        return 0;
    case kGenericEventWriteToBlackboard:
        WriteToBlackboard(params);
        return 0;
    default: return zNPCBase::SystemEvent(from, to, toEvent, params);
    }
}

void zNPCGeneric::WriteToBlackboard(const Zozu::EventAny* params) {
    // The cast requires the logic component of a generic NPC to be a behaviour tree manager.
    zNPCBTClientBase* client = npcLogic ? static_cast<zNPCBTManager*>(npcLogic)->btClient : nullptr;
    // A record shorter than a write payload is not applied.
    if (client && params && xWMLTypesParamsBytes(static_cast<int>(kGenericEventWriteToBlackboard)) >= sizeof(Zozu::BlackboardWritePayload))
        client->blackboard.Write(reinterpret_cast<const Zozu::BlackboardWritePayload*>(params));
}

void zNPCGeneric::Render() {
    if (npcEntity) static_cast<zNPCComponent*>(npcEntity)->Render();
}

void zNPCGeneric::Uninitialize(zNPCStatus*) {
    if (ownTemplate) {
        // npcTemplate points to the same object, so both pointers are cleared once it is gone.
        ownTemplate->~zNPCTemplate();
        zNPCManager::factory.DeallocMem(ownTemplate);
    }
    ownTemplate = nullptr;
    npcTemplate = nullptr;
}

zNPCGeneric* zNPCGenericOf(xBase* object) {
    if (zNPCBase* npc = zNPCOfKind(object, eNPCType_NPCGeneric)) return static_cast<zNPCGeneric*>(npc);
    // The spawner is a generic NPC too.
    return static_cast<zNPCGeneric*>(zNPCOfKind(object, eNPCType_GenericSpawner));
}
