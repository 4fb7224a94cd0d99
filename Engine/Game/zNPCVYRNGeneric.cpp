/*
 * Runs an NPC from a template it builds for itself out of its record. `Initialize` allocates and
 * fills the template, `SceneSetup` makes the behaviour client from the same record, and `Activate`
 * hands the template's values to combat and head tracking. Each update runs the logic, then aims
 * the head, then moves the extra models; the aim reaches the skeleton later, through the hook in
 * `sEntParams`. `Uninitialize` destroys the template, so nothing may keep a pointer into it past
 * that call.
 */
#include "Engine/Game/zNPCVYRNGeneric.h"
#include "Engine/Game/zNPCTemplateRecord.h"

#include "Engine/Core/x/xBase.h"
#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xWMLTypes.h"
#include "Engine/Game/zBlackboard.h"
#include "Engine/Game/zFactory.h"
#include "Engine/Game/zNPCBTBuilders.h"
#include "Engine/Game/zNPCBTClient.h"
#include "Engine/Game/zNPCBTManager.h"
#include "Engine/Game/zNPCCombat.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCExtraModel.h"
#include "Engine/Game/zNPCKind.h"
#include "Engine/Game/zNPCLogic.h"
#include "Engine/Game/zNPCManager.h"
#include "Engine/Game/zNPCTemplate.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zVyrnFloatingObject.h"
#include "Engine/Schema/EntityRecords.h"
#include "Engine/Schema/EventAny.h"
#include "Engine/Schema/NPCAsset.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/ModelInstanceAsset.h"
#include "Source/Shared/ByteOrder.h"

#include <new>

namespace {

constexpr unsigned int kVYRNEventLookAt = 0x5E79657B;  // "NPC Look At"
constexpr unsigned int kVYRNEventLookEnd = 0x581FF747; // "NPC Look End"


} // namespace

// The row count is passed separately as 1 in `Initialize`, so a row added here needs that number
// changed too.
const zNPCHitReactionTable sVYRNGenericHitReactionTable[1] = {{eHitSourceGENERAL, eNPCHitReaction_Unknown}};

// One static block serves all NPCs of this kind, so the hook is a static function that gets its
// NPC as an argument.
zNPCEntityParams zNPCVYRNGeneric::sEntParams = {nullptr, &zNPCVYRNGeneric::AfterAnimMatrices, nullptr, nullptr, 0, 0};

void zNPCVYRNGeneric::Type::InitTypeParameters() {
    hasEntity = true;
    logicCreator = zNPCCreators::BTManager();
    steeringCreator = zNPCCreators::SingleSteering();
    combatCreator = zNPCCreators::Combat();
    quickTimeCombatCreator = zNPCCreators::QuickTimeCombat();
    extraModelCreator[0] = extraModelCreator[1] = zNPCCreators::ExtraModel();
    createAnimTable = &zNPCVYRNGeneric::Type::CreateAnimTable;
}

zNPCVYRNGeneric::zNPCVYRNGeneric() {
    typeID = Util::RTTID_IndexOfName("VYRNGeneric");
    defaultCombatParams.hitPoints = 1.0f;
}

void zNPCVYRNGeneric::Initialize(const zNPCStatus*) {
    if (npcEntity) npcEntity->SetParameters(&sEntParams);
    const Zozu::NPCTemplate* record = npcAsset ? zNPCTemplateRecordFind(id, npcAsset->NPCTemplate) : nullptr;
    if (!record) return;
    // The memory comes from the manager's factory and the object is built in place, which is why
    // `Uninitialize` calls the destructor itself and then returns the block.
    void* block = zNPCManager::factory.AllocMem(sizeof(zNPCTemplate), kNPCFactoryMemTemplate);
    if (!block) {
        OSReport("zNPCVYRNGeneric 0x%016llX: no room for its template; it has none\n", static_cast<unsigned long long>(id));
        return;
    }
    ownTemplate = new (block) zNPCTemplate();
    // Set before `Setup`, so one hit point is the starting value that the record can replace.
    ownTemplate->combatParams.hitPoints = 1.0f;
    ownTemplate->Setup(record, this);
    templateKind.UserData = zNPCTemplateRecordValue<uint32_t>(record, zNPCTemplateField::kUserData);
    // `templateKind` is a member, so the pointer stays valid as long as the NPC; it stands in only
    // when `Setup` found no kind.
    if (!ownTemplate->templateAsset) ownTemplate->templateAsset = &templateKind;
    // Assigned after `Setup`, so this table replaces whatever that call left. The cast only fits
    // the field's type: the table is constant and must not be written through this pointer.
    ownTemplate->combatParams.hitReactionTable = const_cast<zNPCHitReactionTable*>(sVYRNGenericHitReactionTable);
    ownTemplate->combatParams.hitReactionTableCount = 1;
    npcTemplate = ownTemplate;
}

void zNPCVYRNGeneric::SceneSetup() {
    if (!ownTemplate) return;
    const Zozu::NPCTemplate* record = ownTemplate->templateRecord;
    // Both ids are 64-bit big-endian fields of the record. `ownTemplate` exists only if
    // `Initialize` found a record, so an NPC without one has already returned.
    zNPCBTClient* client = zNPCBTMakeClient<zNPCBTClient, eBT_NPC_FAMILY>(this, zNPCTemplateRecordValue<uint64_t>(record, zNPCTemplateField::kActionSet),
                                                                         zNPCTemplateRecordValue<uint64_t>(record, zNPCTemplateField::kBehaviorSet));
    if (!client) {
        OSReport("zNPCVYRNGeneric 0x%016llX: no memory for its behaviour client; it does not think\n", static_cast<unsigned long long>(id));
        return;
    }
    btClient = client;
}

bool zNPCVYRNGeneric::Activate(const zNPCStatus*) {
    const Zozu::NPCTemplate* record = ownTemplate ? ownTemplate->templateRecord : nullptr;
    // Combat gets a pointer to parameters in either case; without a template these are the member
    // defaults, with one hit point and no tables.
    if (npcCombat) npcCombat->SetParameters(ownTemplate ? &ownTemplate->combatParams : &defaultCombatParams);
    if (record) {
        const uint32_t flags = zNPCTemplateRecordValue<uint32_t>(record, zNPCTemplateField::kFlags);
        flying = (flags & zNPCTemplateField::kFlagFlying) != 0;
        collectible = (flags & zNPCTemplateField::kFlagCollectible) != 0;
    }
    // This flag is a single byte, so it needs no byte-order conversion. It can be true only with a
    // record, and hence with a template, which lets the block below use `ownTemplate` unchecked.
    headTrackEnabled = record && record->values[zNPCTemplateField::kEnableHeadTracking] != 0;
    // Targets and tracker state from an earlier activation are dropped, so the head does not turn
    // to an object that may be gone.
    headTrackPrevLookAtBase = headTrackPoiBase = nullptr;
    headTrackOverrideEnt = nullptr;
    headTracker.Reset();
    if (headTrackEnabled) {
        const zNPCHeadTrackParams& p = ownTemplate->headTrackParams;
        headTracker.InitBoneTracker(npcEntity ? npcEntity->ogModel : nullptr, p.firstBone, p.lastBone, p.facingDirBone);
        headTracker.SetLimits(p.minPitch, p.maxPitch, p.minYaw, p.maxYaw, p.stopTrackingDistance, p.stopTrackingWhenClipped);
    }
    const uint32_t listed = characterAsset ? characterAsset->ExtraModels.count.Get() : 0;
    const auto* models = characterAsset ? reinterpret_cast<const World::ModelInstanceAsset*>(characterAsset->ExtraModels.data.Get()) : nullptr;
    // Slot `i` takes model `i`, even when an earlier slot is empty. With one model listed only
    // slot 0 is set up; models beyond the slots are ignored.
    for (uint32_t i = 0; i < static_cast<uint32_t>(kNPCExtraModels) && i < listed && models; ++i) {
        zNPCExtraModel* extra = npcExtraModels[i];
        if (!extra) continue;
        extra->modelInstanceAsset = &models[i];
        extra->SetInitialMatrix(g_I3);
        extra->SetInitialScale({1.0f, 1.0f, 1.0f});
    }
    return true;
}

void zNPCVYRNGeneric::Update(float dt) {
    PreUpdateAllComponents(dt);
    // Logic runs before head tracking, so a point of interest that it sets is used in the same
    // frame.
    if (npcLogic) npcLogic->Update(dt);
    if (headTrackEnabled) UpdateHeadTracking(dt);
    const xEntFrame* frame = npcEntity ? npcEntity->frame : nullptr;
    for (zNPCExtraModel* extra : npcExtraModels)
        if (extra && frame) extra->curMatrix = frame->mat;
    PostUpdateAllComponents(dt);
}

void zNPCVYRNGeneric::UpdateHeadTracking(float dt) {
    headTracker.Update(dt);
    xVec3 point = headTrackPoi;
    if (headTrackOverrideEnt) {
        // The centre is stored in `headTrackPoi` itself, unlike the followed object below, which
        // changes only the local `point`. Clearing the bases keeps the previous object from being
        // followed again once the override ends.
        xEntGetCenterFromAABB(headTrackOverrideEnt, headTrackPoi);
        point = headTrackPoi;
        headTrackValidPoi = true;
        headTrackBlendToLookAt = false;
        headTrackPrevLookAtBase = headTrackPoiBase = nullptr;
    } else if (headTrackPoiBase) {
        // A moving object is followed where it is now; the stored point stays as the action left it.
        if (headTrackPoiBase->baseFlags & kBaseIsEntity) xEntGetCenterFromAABB(static_cast<xEnt*>(headTrackPoiBase), point);
        else if (xBaseIsA(headTrackPoiBase, zVyrnFloatingObject::kBaseType))
            point = static_cast<zVyrnFloatingObject*>(headTrackPoiBase)->rpModel.GetPhysicsPosition();
    }
    // An object that is neither an entity nor a floating object leaves `point` at the stored
    // position. The blend request is used up here even when there is no valid point.
    if (headTrackValidPoi) headTracker.LookAtLocation(&point, headTrackBlendToLookAt);
    headTrackBlendToLookAt = false;
}

void zNPCVYRNGeneric::AfterAnimMatrices(zNPCBase* npc, xAnimPlay* play, Math::Matrix43* boneMatrices, xQuat* quats, xVec3* scales,
                                        xVec3* translations, int boneCount) {
    // The cast relies on the hook being installed only by this class's `Initialize`, on its own
    // entity.
    static_cast<zNPCVYRNGeneric*>(npc)->headTracker.ApplyBoneModificationAfterAnimatrices(play, boneMatrices, quats, scales, translations,
                                                                                          boneCount);
}

void zNPCVYRNGeneric::Render() {
    if (npcEntity) static_cast<zNPCComponent*>(npcEntity)->Render();
    for (zNPCExtraModel* extra : npcExtraModels)
        if (extra) extra->Render();
}

int zNPCVYRNGeneric::SystemEvent(xBase* from, xBase* to, unsigned int toEvent, Zozu::EventAny* params) {
    switch (toEvent) {
    case kVYRNEventLookAt:
        // A null target switches the override off, and the ordinary point of interest applies
        // again.
        headTrackOverrideEnt = LookAtTarget(toEvent, params);
        return 0;
    case kVYRNEventLookEnd:
        headTrackOverrideEnt = nullptr;
        // The override has written its own position into the stored point, so that point is marked
        // invalid rather than looked at further.
        headTrackValidPoi = false;
        return 0;
    default: return zNPCBase::SystemEvent(from, to, toEvent, params);
    }
}

void zNPCVYRNGeneric::Uninitialize(zNPCStatus*) {
    if (ownTemplate) {
        ownTemplate->~zNPCTemplate();
        zNPCManager::factory.DeallocMem(ownTemplate);
    }
    // `npcTemplate` points to the same block, so both are cleared. A second call then finds
    // nothing to free.
    ownTemplate = nullptr;
    npcTemplate = nullptr;
}

bool zNPCVYRNGeneric::GetFleePoint(xVec3& out) const {
    // The downcast holds because `InitTypeParameters` picks the behaviour-tree manager as this
    // kind's logic; choosing another logic there would break it.
    const zNPCBTClientBase* client = npcLogic ? static_cast<const zNPCBTManager*>(npcLogic)->btClient : nullptr;
    // The type is checked before reading, so a flee variable that is unset or holds something
    // other than an `xVec3` counts as no flee point.
    if (!client || client->blackboard.GetVariableType(NPC_VAR_FLEE_POS) != eVarType_xVec3) return false;
    return client->blackboard.Read(NPC_VAR_FLEE_POS, out);
}

zNPCVYRNGeneric* zNPCVYRNGenericOf(zNPCBase* npc) {
    return static_cast<zNPCVYRNGeneric*>(zNPCOfKind(npc, eNPCType_VYRNGeneric));
}
