/*
 * Sets up, resets and takes down an NPC's body, and answers its show, hide and animation events.
 * Attached takes the record from the owner, finds model and animation table, allocates the frame
 * and drive record, and ends in Reset, which places the body and sizes its model and bounds.
 * Detached writes the status for the next spawn while the frame still exists, then releases
 * collision, frame and drive. Entity events go out to the owning NPC, and the animation player's
 * callbacks find their body through the play's Object pointer.
 */
#include "Engine/Game/zNPCEntity.h"

#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xAnimEffects.h"
#include "Engine/Core/x/xEntDrive.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zNPCAnimViewer.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCCollisionListener.h"
#include "Engine/Game/zNPCEntity_ModelUpdater.h"
#include "Engine/Game/zNPCEntityOwner.h"
#include "Engine/Game/zNPCManager.h"
#include "Engine/Game/zScene.h"
#include "Engine/Schema/EntityRecords.h"
#include "Engine/Schema/NPCAsset.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/Util/RecordCheck.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/xOGModel.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "Source/Shared/ByteOrder.h"

#include <cmath>

namespace {

// Memory type of the body's frame and drive record in the NPC manager's factory ("NPCEntity").
constexpr auto kFactoryNPCEntity = static_cast<eFactoryMemType>(2);
constexpr uint32_t kAnimViewerBaseType = 219;
constexpr uint8_t kNPCCollType = 28;
constexpr uint16_t kBaseFlagsAttach = 0x100;
constexpr uint16_t kBaseFlagsReset = 0x11D;
constexpr uint32_t kDriveFlagsReset = 2;
// Serves twice: how far a length may be from 1 and still count as unit, and the length up to which
// a row counts as zero.
constexpr float kUnitRowTolerance = 1e-5f;

template <typename T>
T* FindRecord(uint64_t id, const char* typeName) {
    // Id 0 means no record and is answered without a lookup. The result is cast unchecked, so T
    // and typeName must name the same record type.
    const World::EntityManager* manager = World::GetEntityManager();
    return id != 0 && manager ? static_cast<T*>(manager->FindRecord(id, Util::RTTID_IndexOfName(typeName), sizeof(T))) : nullptr;
}

// The character id is the first eight bytes of the template's values, big-endian. Without a
// template it is 0, which FindRecord turns into null.
uint64_t TemplateCharacterID(const Zozu::NPCTemplate* record) { return record ? Shared::LoadBE<uint64_t>(record->values) : 0; }

// The NPC record's shadow settings, in the order the player's record keeps them.
void CopyShadowSettings(const Zozu::NPCAsset& asset, World::ModelInstanceAsset& mia) {
    const unsigned char* s = asset.shadowSettings;
    mia.shadowColorOverride = Shared::LoadBE<uint32_t>(s);
    mia.shadowMaxDepthOverride = Shared::LoadBE<float>(s + 4);
    mia.shadowStartDepthOverride = Shared::LoadBE<float>(s + 8);
    mia.shadowMinBlurOverride = Shared::LoadBE<uint32_t>(s + 12);
    mia.shadowMaxBlurOverride = Shared::LoadBE<uint32_t>(s + 16);
}

// The manager's table made for animation set `setId`.
xAnimTable* LoadedTable(uint64_t setId) {
    // UserContext points at the 64-bit id of the set a table was made for; tables without one are
    // passed over.
    for (xAnimTable* t = zNPCManager::animTables; t; t = t->Next) {
        if (t->UserContext && *static_cast<const uint64_t*>(t->UserContext) == setId) return t;
    }
    return nullptr;
}

// A row of unit length stays; a row of no length becomes +Y.
void NormalizeRow(xVec3& row) {
    const float len = row.length();
    if (std::fabs(len - 1.0f) <= kUnitRowTolerance) return;
    // A row (0, 0, 2) has length 2 and is scaled by 0.5 to (0, 0, 1). The length test also keeps a
    // zero row from causing a division by zero.
    row = len > kUnitRowTolerance ? xVec3Scaled(row, 1.0f / len) : xVec3{0.0f, 1.0f, 0.0f};
}

void NormalizeRows(xMat3x3& m) {
    NormalizeRow(m.right);
    NormalizeRow(m.up);
    NormalizeRow(m.at);
}

// A state of the private table: the source's name and playback, over a copy of its file.
void CopyState(xAnimTable* table, const xAnimState& source) {
    xAnimState* state = xAnimTableNewState(table, source.Name, source.Flags, source.UserFlags, source.Speed, nullptr, nullptr, 0.0f, nullptr,
                                           nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0);
    const xAnimFile* file = source.Data;
    if (!state || !file) return;
    // The private state gets a file object of its own, so putting another file in its Data leaves
    // the source table's state as it was.
    state->Data = xAnimFileNewBilinear(file->RawData, file->Name, file->ID, file->FileFlags, nullptr, file->NumAnims[0], file->NumAnims[1],
                                       file->NumAnims[2], nullptr);
}

// With both generic states, the body gets a table of its own whose generic files its NPC may swap.
xAnimTable* InstanceTable(xAnimTable* source) {
    const xAnimState* first = source ? xAnimTableGetState(source, "GENERIC1") : nullptr;
    const xAnimState* second = source ? xAnimTableGetState(source, "GENERIC2") : nullptr;
    if (!first || !second) return nullptr;
    xAnimTable* table = xAnimTableNew("NPC Instance", 0, nullptr, nullptr);
    if (!table) return nullptr;
    CopyState(table, *first);
    CopyState(table, *second);
    return table;
}

// Views the start of the model's matrix as a 3x3 rotation, so writes through the pointer change
// the model itself.
xMat3x3* ModelRotation(World::xOGModel* model) { return model ? reinterpret_cast<xMat3x3*>(&model->Mat[0]) : nullptr; }

} // namespace

// Takes the body off the updater's list so that no list entry outlives it. Detached does the same
// when it gives up the model, so this may run for a body already forgotten.
zNPCEntity::~zNPCEntity() { zNPCEntity_ModelUpdater::Forget(this); }

void zNPCEntity::SetParameters(zNPCEntityParams* params) {
    // The pointer is kept, not the contents: the parameters must live until Detached clears it,
    // because the matrix callbacks and Reset read them throughout the body's life.
    if (!owner) parameters = params;
}

xMat4x3* zNPCEntity::GetMat() { return ogModel ? xModelMat(ogModel) : frame ? &frame->mat : nullptr; }

const xVec3* zNPCEntity::GetDPos() { return frame ? &frame->dpos : nullptr; }

void zNPCEntity::FindModelAndTable() {
    const Zozu::NPCTemplate* record = FindRecord<Zozu::NPCTemplate>(npcAsset->NPCTemplate.Get(), "NPCTemplate");
    bodySettings = zNPCBodySettings::Of(record);
    uint64_t characterId = npcAsset->ChrAssetID.Get();
    // The NPC's own character wins over its template's, and in the animation viewer the chosen id
    // is then exchanged for the viewer's.
    if (characterId == 0) characterId = TemplateCharacterID(record);
    if (handle && handle->typeID == kAnimViewerBaseType) characterId = zNPCAnimViewer::ModelAssetID(characterId);
    auto* character = FindRecord<Zozu::CharacterAssets>(characterId, "CharacterAssets");
    if (character) {
        // The settings are written into the character's record itself, and before Create, which is
        // handed that same record.
        CopyShadowSettings(*npcAsset, character->ModelInstance);
        ogModel = World::xOGModel::Create(character->ModelInstance, World::ModelInstanceArticle::eCastSimpleShadow,
                                          World::GetEntityManager()->FindHandle(characterId));
        if (ogModel) zNPCEntity_ModelUpdater::Attach(this);
    }
    modelInstanceAsset = parameters && parameters->modelInstAsset ? parameters->modelInstAsset : character ? &character->ModelInstance : nullptr;
    // A table from the parameters counts only together with a model from them. Otherwise the
    // character's set is looked up among the manager's tables; nothing is loaded here, so an
    // unlisted set gives no table.
    xAnimTable* table = parameters && parameters->animTable && parameters->modelInstAsset ? parameters->animTable
                        : character                                                    ? LoadedTable(character->AnimationSet.Get())
                                                                                       : nullptr;
    // The player's owner is passed as xEffectAttachIntf*, and the matrix callbacks must cast back
    // through that same type. The player's memory comes from the scene's pool, so without a
    // current scene none is made.
    if (ogModel && !ogModel->Anim && table && globals.sceneCur) xAnimPoolAlloc(&globals.sceneCur->mempool, static_cast<xEffectAttachIntf*>(this), table, ogModel);
    instanceAnimTable = InstanceTable(table);
}

void zNPCEntity::Attached(const zNPCStatus* status) {
    npcAsset = zNPCEntityOwnerAsset(owner);
    type = zNPCEntityOwnerType(owner);
    // Without a record the set-up stops here, with no frame, drive or model made.
    // FindModelAndTable reads npcAsset, so the record must be taken first.
    if (!npcAsset) return;
    FindModelAndTable();
    xEntInit(this, &npcAsset->EntAsset);
    eventFunc = EventWrapper;
    frame = static_cast<xEntFrame*>(zNPCManager::factory.AllocMem(sizeof(xEntFrame), kFactoryNPCEntity));
    npcDrive = static_cast<xEntDrive*>(zNPCManager::factory.AllocMem(sizeof(xEntDrive), kFactoryNPCEntity));
    baseType = kNPCEntityTypeIndex;
    collType = kNPCCollType;
    baseFlags |= kBaseFlagsAttach;
    idleNumber = 0;
    queryAnimEndSet = false;
    chkby = parameters ? parameters->collisionChkBy : 0;
    penby = parameters ? parameters->collisionPenBy : 0;
    // No collision exists yet; EnableCollision builds it later from the body settings.
    collisionType = eNPCEntityCollType_None;
    move = nullptr;
    pflags |= kEntMovesByFrame | kEntIntegratesVel;
    baseFlags |= kBaseIsEntity;
    scalePhysDisp = 1.0f;
    // Points into the record, so the record must stay in memory while the body can receive events.
    linkArray = &npcAsset->EventLinksNew;
    xEntSetup(this);
    if (ogModel && ogModel->Anim && parameters) {
        // Each hook is installed only when the parameters hold a function for it.
        if (parameters->beforeAnimMatricesFn) ogModel->Anim->BeforeAnimMatrices = NPCBeforeAnimMatrices;
        if (parameters->afterAnimMatricesFn) ogModel->Anim->AfterAnimMatrices = NPCAfterAnimMatrices;
    }
    // Empties the slots, so a listener registered before attach is lost; register after it.
    for (zNPCCollisionListener*& slot : collisionListeners) slot = nullptr;
    modelOnlyMat = g_I3;
    modelOnlyMatSet = false;
    // Comes last because Reset works on the frame, drive and model made above.
    Reset(status);
}

void zNPCEntity::Reset(const zNPCStatus* status) {
    if (!asset) return;
    const xVec3 zero{0.0f, 0.0f, 0.0f};
    xEntReset(this, status ? status->lastPos : zero, status ? status->lastOrientation : zero);
    baseFlags |= kBaseFlagsReset;
    if (frame) {
        xVec3 scale{1.0f, 1.0f, 1.0f};
        // The scale must be read before NormalizeRows below, which removes it from the matrix.
        // With a frame scale of 2 and a multiplier of 1.5, modelScale becomes 3 on that axis.
        xMat3x3GetScale(&frame->mat, &scale);
        modelScale = xVec3Scaled(scale, bodySettings.ModelScaleMult);
        // The record's scale and its template's multiplier size the model and its bounds: a scale
        // that is not finite is not used.
        if (!Util::RecordFinite("NPC", id, "scale and ModelScaleMult", {modelScale.x, modelScale.y, modelScale.z})) modelScale = {1.0f, 1.0f, 1.0f};
        if (ogModel && !(modelScale.x == 1.0f && modelScale.y == 1.0f && modelScale.z == 1.0f)) {
            ogModel->Scale = Math::Vector4(modelScale.x, modelScale.y, modelScale.z, 0.0f);
        }
        NormalizeRows(frame->mat);
        if (xMat3x3* m = ModelRotation(ogModel)) NormalizeRows(*m);
        frame->rot.axis = {0.0f, 1.0f, 0.0f};
        frame->drot.axis = {0.0f, 1.0f, 0.0f};
        // Heading about +Y, taken from the forward row: at = (0, 0, 1) gives 0 and at = (1, 0, 0)
        // gives a quarter turn, pi/2.
        frame->rot.angle = std::atan2(frame->mat.at.x, frame->mat.at.z);
    }
    // Needs the final modelScale, so it follows the scale block.
    npcBound.Init(ogModel, bodySettings, modelScale);
    floorCollision = false;
    if (ogModel) {
        ogModel->colorMultiplier = Math::Vector4(1.0f, 1.0f, 1.0f, 1.0f);
        Graphics::Model& m = ogModel->mModelArt.model;
        for (int r = 0; r < m.renderableCount; ++r) {
            // Each renderable keeps its own effect parameter, so resetting the model's multiplier
            // to white has to be passed on to every one present.
            if (m.renderables[r]) m.renderables[r]->SetEffectParam(m.renderables[r]->colorMulHandle, ogModel->colorMultiplier);
        }
    }
    // Puts the masks back to the parameters' values, undoing changes made since attach.
    chkby = parameters ? parameters->collisionChkBy : 0;
    penby = parameters ? parameters->collisionPenBy : 0;
    idleNumber = 0;
    queryAnimEndSet = false;
    if (npcDrive) {
        xEntDriveInit(npcDrive, this);
        npcDrive->flags = kDriveFlagsReset;
    }
}

void zNPCEntity::Detached(zNPCStatus* status) {
    if (ogModel) {
        // The updater must let go of the body before its model pointer is cleared.
        zNPCEntity_ModelUpdater::Forget(this);
        ogModel->DeferDestroy();
        ogModel = nullptr;
    }
    if (status) {
        // A present NPC saves where it stands now. One that is not present saves its placed
        // position and angles from the asset, so it next starts from there.
        if (frame && zNPCEntityOwnerPresent(owner)) {
            status->lastPos = frame->mat.pos;
            xMat3x3GetEuler(&frame->mat, &status->lastOrientation);
        } else if (asset) {
            status->lastPos = xEntAssetPos(asset);
            status->lastOrientation = xEntAssetAngles(asset);
        }
    }
    // With the parameters gone, a matrix callback that still arrives for this body does nothing.
    parameters = nullptr;
    chkby = 0;
    penby = 0;
    // Listeners come off while the proxy still exists, because DisableCollision below releases it.
    if (pCharacterProxy) {
        for (zNPCCollisionListener* l : collisionListeners) {
            if (l) pCharacterProxy->removeListener(l);
        }
    }
    if (enabled) DisableCollision();
    if (frame) zNPCManager::factory.DeallocMem(frame);
    if (npcDrive) zNPCManager::factory.DeallocMem(npcDrive);
    frame = nullptr;
    npcDrive = nullptr;
}

void zNPCEntity::ShowModel() {
    if (ogModel) ogModel->Show();
}

void zNPCEntity::HideModel() {
    if (ogModel) ogModel->Hide();
}

void zNPCEntity::Paused() {
    // Hides the model but leaves `visible` set. `visible` holds whether the NPC is meant to be
    // seen, kEntVisible whether it is shown now, and Resumed relies on the two differing.
    if (globals.runningCinematic && visible) {
        flags &= static_cast<uint8_t>(~kEntVisible);
        HideModel();
    }
}

void zNPCEntity::Resumed() {
    // Does nothing for an NPC hidden by event, or for one the pause never hid.
    if (!visible || (flags & kEntVisible)) return;
    flags |= kEntVisible;
    // In a hidden room only the flag comes back; the model stays hidden.
    if (!(baseFlags & kBaseRoomHidden)) ShowModel();
}

int zNPCEntity::SystemEvent(xBase*, xBase*, unsigned int event, Zozu::EventAny* params) {
    switch (event) {
    case kNPCEventShow:
        // Testing `visible` makes a repeated show event do nothing, and likewise a repeated hide
        // below.
        if (!visible) {
            flags |= kEntVisible;
            if (!(baseFlags & kBaseRoomHidden)) ShowModel();
            visible = true;
        }
        return 1;
    case kNPCEventHide:
        if (visible) {
            flags &= static_cast<uint8_t>(~kEntVisible);
            HideModel();
            visible = false;
        }
        return 1;
    case kNPCEventSetIdleAnimNum:
        // An event without its parameter record leaves the number as it is.
        if (params) idleNumber = Shared::LoadBE<uint32_t>(reinterpret_cast<const unsigned char*>(params));
        return 1;
    case kNPCEventQueryAnimEnd:
        // Only notes the request; Reset clears it.
        queryAnimEndSet = true;
        return 1;
    default:
        return 0;
    }
}

void zNPCEntity::SetAnimState(uint32_t stateID, float blendTime, float destinationTime, const char*) {
    xAnimPlay* play = ogModel ? ogModel->Anim : nullptr;
    if (!play || !play->Table) return;
    xAnimState* dest = xAnimTableGetStateID(play->Table, stateID);
    if (!dest) return;
    xAnimTransition* t = xAnimTempTransitionAlloc(nullptr);
    if (!t) return;
    // The player takes the reciprocal: a blend of 0.25 gives 4. A blend of 0 is stored as 0, which
    // avoids dividing by zero.
    t->BlendRecip = blendTime == 0.0f ? 0.0f : 1.0f / blendTime;
    t->DestTime = destinationTime;
    t->Dest = dest;
    xAnimPlayStartTransition(play, t);
}

void zNPCEntity::Teleport(const xMat4x3& mat) {
    if (!frame) return;
    frame->mat = mat;
    // Both matrices get the same value, so the jump does not show up as movement between the
    // previous and current frame.
    frame->oldmat = mat;
    const xVec3 zero{0.0f, 0.0f, 0.0f};
    frame->dpos = zero;
    frame->dvel = zero;
    frame->vel = zero;
    frame->oldvel = zero;
}

void zNPCEntity::EventWrapper(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params) {
    // The cast holds because Attached installs this callback on NPC bodies. Events for a body
    // without an owner are dropped.
    auto* self = static_cast<zNPCEntity*>(to);
    if (self && self->owner) zNPCEntityOwnerSystemEvent(self->owner, from, to, event, params);
}

void zNPCEntity::NPCBeforeAnimMatrices(xAnimPlay* play, xQuat* quat, xVec3* scale, xVec3* tran, int count) {
    // Object was stored as xEffectAttachIntf*, so it goes back through that type first. With
    // several base classes, a direct cast to the body could give a wrong address.
    auto* self = static_cast<zNPCEntity*>(static_cast<xEffectAttachIntf*>(play->Object));
    if (self && self->parameters && self->parameters->beforeAnimMatricesFn) self->parameters->beforeAnimMatricesFn(self->owner, play, quat, scale, tran, count);
}

void zNPCEntity::NPCAfterAnimMatrices(xAnimPlay* play, Math::Matrix43* joints, xQuat* q, xVec3* s, xVec3* t, int count) {
    // Same two-step cast as in NPCBeforeAnimMatrices; the NPC's function receives the owner, not
    // the body.
    auto* self = static_cast<zNPCEntity*>(static_cast<xEffectAttachIntf*>(play->Object));
    if (self && self->parameters && self->parameters->afterAnimMatricesFn) self->parameters->afterAnimMatricesFn(self->owner, play, joints, q, s, t, count);
}
