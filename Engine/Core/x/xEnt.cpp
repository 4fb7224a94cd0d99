/*
 * Takes an entity from its record to a placed, colliding object, and back to that state on a
 * reset. Initialisation copies the record's flags and clears the callbacks; the type step then
 * derives collision masks and a movement frame from `collType`, which must be set by then; set-up
 * comes last and adds physics. Both resets re-read the flags, place the model and the frame with
 * the same matrix and then rebuild physics. The model's visibility depends on two bits, the
 * entity's own visible flag and the room's hidden flag. A file-wide hold counter silences trace
 * lines inside the longer steps, so each ends with one line.
 */
#include "Engine/Core/x/xEnt.h"

#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Core/x/xMath3.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Core/x/xSerial.h"
#include "Engine/Game/AutotargetObject.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/EntityManager.h"

namespace {

constexpr uint16_t kMoreFlagsRunTime = 0xFF00; ///< the high byte: run-time state a reset keeps

// The frame of a moving entity, zero-filled and recorded in the current memory level, so that the
// scene's memory pop frees it. A heap without room leaves the entity without one, reported.
xEntFrame* AllocFrame(xEnt* ent, eMemMgrTag tag) {
    auto* frame = static_cast<xEntFrame*>(xMemAlloc(Memory::GlobalHeapMain, sizeof(xEntFrame), 0, tag));
    if (!frame) OSReport("entity 0x%016llX: no room for its movement frame\n", static_cast<unsigned long long>(ent->id));
    return frame;
}

// The per-collision-type parts; `reuseFrame` zeroes an existing frame instead of allocating one.
void ApplyCollisionType(xEnt* ent, bool reuseFrame) {
    // The complement is computed as an int, so it is cut back to a byte: bits 0x1 and 0x2 give the
    // mask 0xFC, which leaves the other movement flags alone.
    const auto clearMoves = static_cast<uint8_t>(~(kEntMovesByFrame | kEntIntegratesVel));
    switch (ent->collType) {
    case kCollType1:
    case kCollType2:
        ent->pflags &= clearMoves;
        ent->chkby = 0x18;
        ent->penby = ent->collType == kCollType1 ? 0 : 0x18;
        break;
    case kCollType4:
    case kCollType16: {
        const bool player = ent->collType == kCollType16;
        // A debug reset clears the frame in place, so the memory level gives up no second block
        // and pointers to the frame stay good. An entity without a frame does not gain one this
        // way.
        if (reuseFrame && ent->frame) *ent->frame = xEntFrame{};
        else if (!reuseFrame) ent->frame = AllocFrame(ent, player ? eMemMgrTag_Player : eMemMgrTag_Anim);
        ent->move = nullptr;
        ent->pflags = static_cast<uint8_t>((ent->pflags & clearMoves) | kEntMovesByFrame | (player ? kEntIntegratesVel : 0));
        ent->chkby = player ? 0 : 0x18;
        ent->penby = player ? 0 : 0x18;
        break;
    }
    // Other types keep the `chkby`, `penby` and `pflags` they came with.
    default:
        break;
    }
}

// The record's base flags with the kept bit's current value, initialised and an entity.
void ResetBaseFlags(xEnt* ent) {
    xBaseReset(ent, &ent->asset->base);
    ent->baseFlags |= kBaseIsEntity;
}

// The surface named by the record: only an asset of the surface type counts.
const SurfaceGamePlay* FindSurface(const Zozu::xEntAsset* asset) {
    const uint64_t id = asset->surfaceID.Get();
    World::EntityManager* manager = World::GetEntityManager();
    if (!id || !manager) return nullptr;
    const World::EntityHandleBase* handle = manager->FindHandle(id);
    // The type is compared before the lookup because the cast below is unchecked: an id naming
    // another kind of asset must end as null, not as a misread surface.
    if (!handle || handle->typeID != Util::RTTID_IndexOfName("SurfaceGamePlay")) return nullptr;
    return static_cast<const SurfaceGamePlay*>(manager->FindAsset(id));
}

// The placement: Euler rotation of `ang`, rows scaled by the record's scale, at `pos`.
xMat4x3 Placement(const Zozu::xEntAsset* asset, const xVec3& pos, const xVec3& ang) {
    xMat4x3 m{};
    xMat3x3Euler(&m, &ang);
    xMat3x3MulScaleC(&m, &m, asset->Scale[0].Get(), asset->Scale[1].Get(), asset->Scale[2].Get());
    m.pos = pos;
    return m;
}

// The model takes the placement and, with its flag 0x1 set for the while, one evaluation.
void PlaceModel(xEnt* ent, const xMat4x3& m) {
    World::xOGModel* model = ent->ogModel;
    if (!model) return;
    model->renderCustomizerMask = 0xFFFFFFFF;
    *xModelMat(model) = m;
    // The whole flag word is saved and put back, so 0x1 lasts only for this evaluation and a model
    // that already had it keeps it.
    const uint32_t before = model->Flags;
    model->Flags |= 0x1;
    if ((model->Flags & World::kModelEvalOnUpdate) && model->Anim) {
        xAnimPlayEval(model->Anim, &model->visModel);
        xModelUpdatePartsVis(model);
    }
    model->Flags = before;
}

// The entity's record lets the players' projectiles home in on it.
void RegisterIfTargettable(xEnt* ent) {
    if (ent->asset->Targettable) RegisterAutotargetObject(ent, AutotargetObject::ENTITY);
}

// A visible entity in a hidden room falls through both branches: its model is left alone and its
// visible flag stays set, so the room can bring it back later.
void ShowOrHide(xEnt* ent) {
    if (ent->IsVisible() && !(ent->baseFlags & kBaseRoomHidden)) xEntShow(ent);
    else if (!ent->IsVisible()) xEntHide(ent);
}

// Current and old matrix start equal and the deltas and velocities at zero, so the jump to the new
// place does not count as movement. Call it after ApplyCollisionType, which may zero the frame.
void PlaceFrame(xEnt* ent, const xMat4x3& m) {
    xEntFrame* frame = ent->frame;
    if (!frame) return;
    frame->mat = m;
    frame->oldmat = m;
    frame->dpos = frame->dvel = frame->vel = frame->oldvel = g_O3;
    frame->rot.axis = xEntAssetAngles(ent->asset);
    frame->rot.angle = 0.0f;
    frame->oldrot = frame->rot;
}

// The effect list is only unlinked here, its nodes are not freed. `collType` is not touched, as it
// does not come from these fields.
void TakeRecordFlags(xEnt* ent) {
    ent->flags = ent->asset->flags;
    ent->miscflags = 0;
    ent->subType = ent->asset->subtype;
    ent->pflags = 0;
    ent->moreFlags = ent->asset->moreFlags;
    ent->ffx = nullptr;
    ent->num_ffx = 0;
}

xEntTraced Snapshot(const xEnt* ent) {
    return {true, ent->collType, ent->chkby, ent->penby, ent->pflags, ent->frame != nullptr, ent->physicsObject.requestedLayer};
}

// Inside a step that ends with its own trace line, the changes along the way print nothing.
int gTraceHeld = 0;

// Holds are counted, so they may nest. Release is called by hand before the closing trace, which
// would otherwise print nothing; the destructor then finds `held_` false and does not count down
// twice.
class TraceHold {
public:
    TraceHold() { ++gTraceHeld; }
    ~TraceHold() { Release(); }
    void Release() {
        if (held_) --gTraceHeld;
        held_ = false;
    }

private:
    bool held_ = true;
};

// Compared field by field, since the struct has padding before `layer` whose bytes a memory
// compare would also read.
bool SameTraced(const xEntTraced& a, const xEntTraced& b) {
    return a.shown == b.shown && a.collType == b.collType && a.chkby == b.chkby && a.penby == b.penby && a.pflags == b.pflags &&
           a.frame == b.frame && a.layer == b.layer;
}

} // namespace

xVec3 xEntAssetPos(const Zozu::xEntAsset* asset) { return {asset->Pos[0].Get(), asset->Pos[1].Get(), asset->Pos[2].Get()}; }

xVec3 xEntAssetAngles(const Zozu::xEntAsset* asset) {
    return {asset->Orientation[0].Get(), asset->Orientation[1].Get(), asset->Orientation[2].Get()};
}

void xEntInit(xEnt* ent, Zozu::xEntAsset* asset) {
    xBaseInit(ent, &asset->base);
    ent->asset = asset;
    // Needs `asset` from the line above, as the check reads the record.
    RegisterIfTargettable(ent);
    ent->update = xEntUpdate;
    ent->move = nullptr;
    ent->frame = nullptr;
    ent->transl = xEntDefaultTranslate;
    TakeRecordFlags(ent);
    ent->baseFlags |= kBaseIsEntity;
    ent->pRigidBodyPostScale = g_Onez;
    ent->collisionOn = 1;
    ent->isDriving = false;
}

// Must follow xEntInit, which would null the frame allocated here and clear the movement flags.
void xEntInitForType(xEnt* ent) {
    ent->update = xEntUpdate;
    ApplyCollisionType(ent, false);
    xEntTrace(ent);
}

void xEntSetup(xEnt* ent) {
    TraceHold hold;
    ent->baseFlags |= kBaseIsEntity;
    ent->pSurface = FindSurface(ent->asset);
    // An entity that starts hidden gets no physics at this point, even when its type collides.
    if (ent->collType != kCollNone && ent->IsVisible()) AddToHavokSimWorld(ent);
    hold.Release();
    xEntTrace(ent);
}

void xEntReset(xEnt* ent) { xEntReset(ent, xEntAssetPos(ent->asset), xEntAssetAngles(ent->asset)); }

void xEntReset(xEnt* ent, const xVec3& pos, const xVec3& ang) {
    TraceHold hold;
    ent->DriveSetDriver(nullptr);
    ResetBaseFlags(ent);
    RegisterIfTargettable(ent);
    ent->flags = ent->asset->flags;
    ent->miscflags = 0;
    // The high byte survives and the low byte gains the record's bits: 0x0305 with a record value
    // of 0x0010 gives 0x0310.
    ent->moreFlags = static_cast<uint16_t>((ent->moreFlags & kMoreFlagsRunTime) | ent->asset->moreFlags);
    const xMat4x3 m = Placement(ent->asset, pos, ang);
    PlaceModel(ent, m);
    // Comes after the flags are reloaded, so an entity hidden during play shows again if its
    // record says visible.
    ShowOrHide(ent);
    PlaceFrame(ent, m);
    ent->ragdollState = RAGDOLL_OFF;
    ent->ragdollListener = nullptr;
    ent->ragdollTotalBlendInTime = -1.0f;
    ent->ragdollTotalBlendOutTime = -1.0f;
    AddToHavokSimWorld(ent);
    hold.Release();
    xEntTrace(ent);
}

// Unlike xEntReset this takes all of `moreFlags` from the record, run-time byte included, and
// restores the default callbacks.
void xEntDebugReset(xEnt* ent) {
    TraceHold hold;
    World::EntityManager* manager = World::GetEntityManager();
    // If the lookup finds nothing, the entity goes on with the record it has.
    if (auto* edited = manager ? static_cast<Zozu::xEntAsset*>(manager->FindAsset(ent->id)) : nullptr) ent->asset = edited;
    ent->update = xEntUpdate;
    ent->move = nullptr;
    ent->transl = xEntDefaultTranslate;
    ResetBaseFlags(ent);
    TakeRecordFlags(ent);
    // The old physics goes first, so an entity that the edit made hidden ends without any.
    xEntRemovePhysics(ent);
    ent->pRigidBodyPostScale = g_Onez;
    ent->collisionOn = 1;
    ApplyCollisionType(ent, true);
    ent->pSurface = FindSurface(ent->asset);
    ShowOrHide(ent);
    const xMat4x3 m = Placement(ent->asset, xEntAssetPos(ent->asset), xEntAssetAngles(ent->asset));
    PlaceModel(ent, m);
    PlaceFrame(ent, m);
    if (ent->collType != kCollNone && ent->IsVisible()) AddToHavokSimWorld(ent);
    hold.Release();
    xEntTrace(ent);
}

// The order, enabled then visible, is the stream format: xEntLoad reads the bits back in the same
// order.
void xEntSave(xEnt* ent, xSerial* s) {
    s->Write_b1(ent->IsEnabled() ? 1 : 0);
    s->Write_b1(ent->IsVisible() ? 1 : 0);
}

void xEntLoad(xEnt* ent, xSerial* s) {
    int enabled = 0;
    int visible = 0;
    s->Read_b1(&enabled);
    s->Read_b1(&visible);
    // Checked only after both reads, so that the stream stands at the next entity's data even when
    // this one is gone.
    if (!ent) return;
    if (enabled) ent->baseFlags |= kBaseEnabled;
    else ent->baseFlags &= static_cast<uint16_t>(~kBaseEnabled);
    if (visible) {
        ent->flags |= kEntVisible;
        // In a hidden room only the flag is restored and the model stays as it is.
        if (!(ent->baseFlags & kBaseRoomHidden)) xEntShow(ent);
    } else {
        ent->flags &= static_cast<uint8_t>(~kEntVisible);
        xEntHide(ent);
    }
}

void xEntShow(xEnt* ent) {
    ent->flags |= kEntVisible;
    if (ent->ogModel && !(ent->baseFlags & kBaseRoomHidden)) ent->ogModel->Show();
}

void xEntHide(xEnt* ent) {
    ent->flags &= static_cast<uint8_t>(~kEntVisible);
    if (ent->ogModel) ent->ogModel->Hide();
}

// The autotarget entry and the physics are dropped while the model still exists, then the model is
// handed over for deferred destruction. The frame is not freed here, since it belongs to the
// memory level it was allocated in.
xEnt::~xEnt() {
    ForgetAutotargetObject(this);
    xEntRemovePhysics(this);
    if (ogModel) ogModel->DeferDestroy();
    ogModel = nullptr;
}

const xVec3* xEnt::GetAttachDPos() { return frame ? &frame->dpos : GetDPos(); }

// Points into the model's matrix, so it follows the model and is valid only as long as the model
// lives.
const xVec3* xEnt::GetSoundPosition() const { return ogModel ? &xModelMat(ogModel)->pos : nullptr; }

xMat4x3* xEnt::GetMat() { return ogModel ? xModelMat(ogModel) : nullptr; }

// `chkby` decides first, then mass. A type 16 entity has `chkby` 0 and so gets the no-collision
// layer here unless it is a platform; with `chkby` 0x18 a mass of 0 means fixed and any other mass
// dynamic.
int xEnt::GetSceneInitCollisionFilter() {
    if (chkby == 0) return xBaseIsA(this, kPlatformTypeIndex) ? eKeyFrameObjLayer : eNoCollisionLayer;
    if (asset->physicsData.mass.Get() != 0.0f) return eDynamicSimpleObjLayer;
    return ogModel && ogModel->collisionFilter == 2 ? eFixedNoCamLayer : eFixedLayer;
}

// The centre is that of the physics bounding sphere; without one the model's position serves, and
// without a model the origin.
void xEntGetCenterFromAABB(const xEnt* ent, xVec3& center) {
    xSphere bound{};
    if (ent->physicsObject.GetBoundingSphere(&bound)) center = bound.center;
    else if (ent->ogModel) center = xModelMat(ent->ogModel)->pos;
    else center = g_O3;
}

uint32_t xEntGetAnimFlags(const xEnt* ent) {
    // A character whose model could not be made plays nothing: it has no flags.
    const xAnimPlay* play = ent->ogModel ? ent->ogModel->Anim : nullptr;
    const xAnimState* state = play && play->NumSingle > 0 ? play->Single[0].State : nullptr;
    return state ? state->UserFlags : 0;
}

void xEntTrace(xEnt* ent) {
    if (gTraceHeld > 0) return;
    // Forgetting the last shown values makes the comparison in xEntTraceChange fail, which forces
    // the line out.
    ent->traced.shown = false;
    xEntTraceChange(ent);
}

void xEntTraceChange(xEnt* ent) {
    if (gTraceHeld > 0) return;
    const xEntTraced now = Snapshot(ent);
    if (ent->traced.shown && SameTraced(now, ent->traced)) return;
    ent->traced = now;
    // The type is checked against the table size before it is used as an index.
    const char* type = ent->baseType < Util::kRTTIDTypeCount ? Util::kRTTIDTypeRows[ent->baseType].name : "?";
    Host::TracePrint(Host::Trace::Ent, "ent 0x%016llX %s coll %u chkby 0x%02X penby 0x%02X pflags 0x%02X frame %d layer %d",
                     static_cast<unsigned long long>(ent->id), type, now.collType, now.chkby, now.penby, now.pflags, now.frame ? 1 : 0,
                     now.layer);
}
