/*
 * Builds the level's placed props from their asset records, advances them each frame, resets them
 * and answers the events sent to them. Create allocates an object and runs Init, which needs the
 * record; Setup follows later and adds missing bodies, physics sounds and a first render update.
 * Events arrive at zEntSimpleObjEventCB, which offers them to the object's destructible before
 * handing them to the helpers above it. Collision state is spread over the entity's masks, the
 * body's layer and whether the body is awake, so changes should go through the Collision
 * functions. Reset reads the record again, so changes made by events last only until then unless
 * the record agrees.
 */
#include "Engine/Game/zEntSimpleObj.h"
#include "Engine/Game/zSoundSourcesPhysics.h"

#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Engine/Core/x/xUpdateCull.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zDestructible.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPOWGroup.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zViewport.h"
#include "Engine/Schema/AnimEventParams.h"
#include "Engine/Schema/PlayerEventParams.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/World/BlobSpan.h"
#include "Source/Engine/World/xOGModel.h"

namespace {

// The first two are bits of the entity record's flags, the third is a bit of SimpleFlags.
constexpr uint8_t kAssetCastsShadow = 0x08;
constexpr uint8_t kAssetFlagCollType32 = 0x20;
constexpr uint8_t kAssetSimpleFlag40 = 0x40;
constexpr uint16_t kMoreFlagsMagnetic = 0x200;
constexpr uint16_t kContactReportsOnDelay = 10;
// Reports are not removed when switched off: the callback delay is set to the largest value a
// uint16_t holds.
constexpr uint16_t kContactReportsOffDelay = 65535;

// The update slot takes an xEnt, so the cast holds only because SetUpdateCallbacks installs this
// on simple objects alone.
void UpdateThunk(xEnt* ent, xScene* scene, float dt) { zEntSimpleObj_Update(static_cast<zEntSimpleObj*>(ent), scene, dt); }

uint8_t CollisionOf(const zEntSimpleObj* obj) { return obj->SimpleAsset()->Collision; }
bool HasCollType32(const zEntSimpleObj* obj) { return (obj->asset->flags & kAssetFlagCollType32) != 0; }
float AssetMass(const zEntSimpleObj* obj) { return obj->asset->physicsData.mass.Get(); }

// Null when the object has no physics system, so callers must test the result before using it.
PhysicsKit::PhysicsBody* Body0(zEntSimpleObj* obj) { return obj->physicsObject.HasSystem() ? obj->physicsObject.GetRigidBody(0) : nullptr; }
bool Fixed(const PhysicsKit::PhysicsBody* b) { return b->motionType() == PhysicsKit::MotionType::Fixed; }

// Stores the layer beside the filter so that SwapToDestructibleModel can give it to rebuilt
// bodies. A filter set directly on physicsObject would be forgotten by such a swap.
void SetLayer(zEntSimpleObj* obj, int layer) {
    obj->physicsObject.SetCollisionFilter(layer);
    obj->storedCollisionLayer = layer;
}

// Body 0 gets the record's magnetic charge, when it has one and the body does not yet.
void GiveMagneticCharge(zEntSimpleObj* obj) {
    PhysicsKit::PhysicsBody* b = obj->physicsObject.GetRigidBody(0);
    const uint8_t charge = obj->asset->physicsData.magnetic_Charge;
    // The property test lets Init and each collision-on event call this repeatedly without adding
    // the charge twice.
    if (!b || charge == 0 || b->hasProperty(kBodyPropertyMagnetic)) return;
    b->addProperty(kBodyPropertyMagnetic, charge);
}

// Reset calls this as well as Init, so a callback replaced during play is put back.
void SetUpdateCallbacks(zEntSimpleObj* obj) {
    obj->update = UpdateThunk;
    obj->eventFunc = zEntSimpleObjEventCB;
}

// Reads through obj->asset, which is why Init calls it only after zEntInit.
SimpObjOrientationType AssetOrientation(const zEntSimpleObj* obj) {
    return static_cast<SimpObjOrientationType>(Zozu::xSimpleObjAsset::OrientationType(obj->SimpleAsset()->SimpleFlags));
}

// Default and FacePlayer both give 0, which clears any camera mode. Facing a player is done
// instead by turning the model matrix in each update.
int CameraRelativeMode(SimpObjOrientationType type) {
    switch (type) {
    case FaceCamera: return 0x10;
    case FaceCameraYawOnly: return 0x20;
    case FaceCameraWorldUp: return 0x80;
    case FaceCameraPitchOnly: return 0x40;
    case FaceCameraPlane: return 0x1;
    case FaceCameraPlaneYawOnly: return 0x100;
    default: return 0;
    }
}

// The mode goes to the model and every renderable of it.
void ApplyCameraRelative(World::xOGModel* model, int mode) {
    model->cameraRelative = mode;
    Graphics::Model& m = model->mModelArt.model;
    for (int r = 0; r < m.GetRenderableCount(); ++r) m.GetRenderable(r).AmendCameraRelative(mode);
}

int SkyDomeMode(const Zozu::EventActionSetSkyDome& p) {
    // The combined case has to be tested first, or an event asking for both would match the Y test
    // and lose the XZ part. With neither set the result is 0 and the model stops following the
    // camera.
    if (p.followCameraY && p.followCameraXZ) return Graphics::Renderable3D::kCameraRelPosXYZ;
    if (p.followCameraY) return Graphics::Renderable3D::kCameraRelPosY;
    if (p.followCameraXZ) return Graphics::Renderable3D::kCameraRelPosXZ;
    return 0;
}

// Shares the model's cameraRelative value with the orientation modes, so a later
// zEntSimpleObj_SetOrientation, such as the one in a reset, replaces the sky dome mode.
void SetSkyDome(zEntSimpleObj* obj, const Zozu::EventAny* params) {
    if (!obj->ogModel || zEntEventParamsMissing("simple object", obj, kEventSetSkyDome, params)) return;
    ApplyCameraRelative(obj->ogModel, SkyDomeMode(*static_cast<const Zozu::EventActionSetSkyDome*>(params)));
    obj->ogModel->mModelArt.model.DisableLOD();
}

void SetLightKit(zEntSimpleObj* obj, const Zozu::EventAny* params) {
    if (!obj->ogModel || zEntEventParamsMissing("simple object", obj, kEventSetLightKit, params)) return;
    // A kit that is not loaded leaves the model lit as it was.
    if (const Graphics::LightKit* kit = xModelFindLightKit(static_cast<const Zozu::EventActionLightKit*>(params)->lightKitID.Get()))
        xModelSetLightKit(obj->ogModel, kit);
}

// Only a scene with update culling has distances to change.
void SetUpdateDistance(zEntSimpleObj* obj, const Zozu::EventAny* params) {
    if (!globals.updateMgr || zEntEventParamsMissing("simple object", obj, kEventSetUpdateDistance, params)) return;
    const float distance = static_cast<const Zozu::EventActionOneFloat*>(params)->param0.Get();
    // Zero or a negative distance means the object is updated at any range. Otherwise the callback
    // compares squares, so 50 is passed as 2500.
    if (distance <= 0.0f) xUpdateCull_SetCB(globals.updateMgr, obj, xUpdateCull_AlwaysTrueCB, nullptr);
    else xUpdateCull_SetCB(globals.updateMgr, obj, xUpdateCull_DistanceSquaredCB, xUpdateCull_DistanceData(distance * distance));
}

// The blend advances in the render update, which the object now needs every frame.
void SetTextureBlend(zEntSimpleObj* obj, const Zozu::EventAny* params) {
    if (zEntEventParamsMissing("simple object", obj, kEventSetTextureBlend, params)) return;
    // Set before the model test, so the flag stays on even when there is no model to blend.
    obj->sflags |= kSimpleRenderEveryFrame;
    World::xOGModel* model = obj->ogModel;
    if (!model) return;
    const auto* blend = static_cast<const Zozu::EventActionSetTextureBlend*>(params);
    model->MoveToUpdater(&World::g_modelUpdateDefault);
    model->StartTextureBlend(blend->blendTime.Get(), blend->blendStart.Get(), blend->blendEnd.Get(), blend->diffuseTextureID.Get(),
                             blend->specularTextureID.Get());
}

// The model turns its at axis toward the point.
void TurnModelToward(World::xOGModel* model, const xVec3& target) {
    xMat4x3* m = xModelMat(model);
    const xVec3 away = xVec3Difference(m->pos, target);
    xMat3x3LookVec(m, &away);
}

// The camera of viewport `orientRef`, when there is one.
const zCam* FacedCamera(const zEntSimpleObj* obj) {
    // orientRef is unsigned, so the 0xFFFFFFFF that stands for no reference fails this range test
    // along with any index that is too large.
    return obj->orientRef < static_cast<uint32_t>(kViewportCount) ? zViewportGetCamera(static_cast<int>(obj->orientRef)) : nullptr;
}

// Player `orientRef` of the party, when there is one.
const zPlayer* FacedPlayer(const zEntSimpleObj* obj) {
    return obj->orientRef < static_cast<uint32_t>(kMaxPlayers) ? globals.players.playerArray[obj->orientRef] : nullptr;
}

// If both flags are set, the player turn runs last and so decides the final facing.
void FaceCameraOrPlayer(zEntSimpleObj* obj) {
    if (!obj->ogModel) return;
    if (obj->sflags & kSimpleFaceCamera) {
        if (const zCam* cam = FacedCamera(obj)) TurnModelToward(obj->ogModel, cam->zCamGetMatrix()->pos);
    }
    if (obj->sflags & kSimpleFacePlayer) {
        if (const zPlayer* p = FacedPlayer(obj)) TurnModelToward(obj->ogModel, p->frame ? p->frame->mat.pos : p->Position());
    }
}

// Each condition names something that could move or change the object after its first update: a
// destructible, an animation, a flag, or a mass. A mass of zero also puts the body on a fixed
// layer in CollisionOn. MgrInit relies on this test to pick the objects it updates once.
bool Static(const zEntSimpleObj* obj) {
    return !obj->destructible && !(obj->miscflags & kEntMiscAutoAnim) && !obj->atbl && !(obj->sflags & kSimpleNotStatic) &&
           !(obj->ogModel && obj->ogModel->Anim) && AssetMass(obj) == 0.0f;
}

template <typename Fn>
void ForEachSimpleObject(zScene* scene, Fn fn) {
    if (!scene) return;
    Util::NodeListBase& list = scene->baseInfo[kSimpleObjTypeIndex].entz;
    for (Util::NodeHeader* n = list.First(); n != list.End();) {
        // Read before the call, so that fn may unlink its own object. If fn removed the following
        // object instead, this pointer would be stale.
        Util::NodeHeader* next = n->next;
        fn(static_cast<zEntSimpleObj*>(zSceneObjectOfNode(n)));
        n = next;
    }
}

void Hit(zEntSimpleObj* obj, const Zozu::EventAny* params) {
    PhysicsKit::PhysicsBody* b = Body0(obj);
    if (!b || b->motionType() == PhysicsKit::MotionType::Dynamic || !params) return;
    const auto* hit = static_cast<const Zozu::EventActionHit*>(params);
    b->activate();
    b->applyLinearImpulse({hit->knockback[0].Get(), hit->knockback[1].Get(), hit->knockback[2].Get()});
}

// Saves the positions, runs the full reset and writes them back. Only translations are kept:
// rotation, collision, velocities and the rest take what the reset gives. The old frame position
// is saved too, so the reset does not look like a jump between the previous and current frame.
void ResetInPlace(zEntSimpleObj* obj) {
    const xVec3 framePos = obj->frame ? obj->frame->mat.pos : g_O3;
    const xVec3 oldFramePos = obj->frame ? obj->frame->oldmat.pos : g_O3;
    const xVec3 modelPos = obj->ogModel ? xModelMat(obj->ogModel)->pos : g_O3;
    zEntSimpleObj_Reset(obj, nullptr);
    if (obj->frame) {
        obj->frame->mat.pos = framePos;
        obj->frame->oldmat.pos = oldFramePos;
    }
    if (obj->ogModel) xModelMat(obj->ogModel)->pos = modelPos;
}

void CollisionOnEvent(zEntSimpleObj* obj) {
    CollisionOn(obj);
    // Setup makes no bodies for a record whose Collision is 0, so the first such event makes them
    // here. Setting collisionOn to 1 keeps a repeated event from adding them again.
    if (obj->collisionOn == 0) {
        obj->collisionOn = 1;
        AddToHavokSimWorld(obj);
    }
    // Comes last because the body that takes the charge may have been made just above.
    GiveMagneticCharge(obj);
}

void PhysicsSwitch(zEntSimpleObj* obj, bool on) {
    PhysicsKit::PhysicsBody* b = Body0(obj);
    if (!b) return;
    if (on && !b->isActive()) obj->physicsObject.Activate();
    else if (!on && b->isActive()) obj->physicsObject.Deactivate();
}

void ContactDelay(zEntSimpleObj* obj, uint16_t delay) {
    if (PhysicsKit::PhysicsBody* b = Body0(obj)) b->setContactCallbackDelay(delay);
}

// The masks the events pass overlap: 0x19 is 0x18 plus bit 0. From 0x19, clearing 0x18 leaves
// 0x01, while clearing 0x19 leaves nothing, including bits that a 0x18 event had set.
void CustomiserMask(zEntSimpleObj* obj, uint32_t bits, bool set) {
    World::xOGModel* model = obj->ogModel;
    if (!model) return;
    if (set) model->renderCustomizerMask |= bits;
    else model->renderCustomizerMask &= ~bits;
}

// Init hands this to zPOWGroup as its test for destructibles.
bool DestructibleWhole(const zEntSimpleObj* obj) { return zDestructible_IsActive(obj->destructible); }

// The model changed: the bodies are made again from it.
void RebuildPhysics(zEntSimpleObj* obj) {
    xEntRemovePhysics(obj);
    AddToHavokSimWorld(obj);
}

// The destructible's state model replaces the object's; the new bodies keep body 0's motion,
// collision layer and (unless fixed) velocities. A model that cannot be made leaves the old one.
void SwapToDestructibleModel(zEntSimpleObj* obj) {
    zDestructible* dest = obj->destructible;
    // Cleared before anything can fail, so a swap that cannot be done is not tried again on every
    // later event.
    dest->swapModel = false;
    if (!obj->ogModel || !dest->modelInstanceSwap) return;
    if (!World::xOGModel::SwapRenderModel(obj->ogModel, *dest->modelInstanceSwap, dest->modelSwapOwner)) return;
    // Tells zEntSimpleObj_Reset that the record's own model has to be put back.
    dest->didSwapModel = true;
    // All of this is copied now because RebuildPhysics removes the body that `before` points to.
    // An object without a body gets fixed motion and no collision for any body the new model
    // brings.
    PhysicsKit::PhysicsBody* before = Body0(obj);
    const PhysicsKit::MotionType motion = before ? before->motionType() : PhysicsKit::MotionType::Fixed;
    const int layer = before ? obj->storedCollisionLayer : static_cast<int>(eNoCollisionLayer);
    const PhysicsKit::Vec3 linear = before ? before->linearVelocity() : PhysicsKit::Vec3{};
    const PhysicsKit::Vec3 angular = before ? before->angularVelocity() : PhysicsKit::Vec3{};
    RebuildPhysics(obj);
    if (!Body0(obj)) return;
    obj->physicsObject.SetMotionType(motion);
    SetLayer(obj, layer);
    if (motion != PhysicsKit::MotionType::Fixed) {
        obj->physicsObject.SetLinearVelocity(linear);
        obj->physicsObject.SetAngularVelocity(angular);
    }
}

// The passenger a "Drivenby" names: the scene object of its id, or the sender without one. Only an
// entity can be placed by a driver: an id that names no scene object (at most an asset) or an object
// that is no entity is reported and nothing is linked.
void DrivenBy(zEntSimpleObj* obj, xBase* from, const Zozu::EventAny* params) {
    const auto* drive = static_cast<const Zozu::EventActionDrivenBy*>(params);
    uint32_t linkFlags = 0;
    xBase* passenger = from;
    if (drive) {
        // Packs the three switches into bits 0 to 2: param0 and param2 set without param1 gives
        // 0x5. An event without parameters links the sender with no flags.
        linkFlags = (drive->param0 ? 0x1u : 0u) | (drive->param1 ? 0x2u : 0u) | (drive->param2 ? 0x4u : 0u);
        const uint64_t id = drive->specificPassenger.Get();
        if (id != 0) passenger = zSceneFindObject(id);
        if (id != 0 && !passenger) {
            OSReport("simple object 0x%016llX: passenger 0x%016llX is no scene object; not attached\n", static_cast<unsigned long long>(obj->id),
                     static_cast<unsigned long long>(id));
            return;
        }
    }
    if (!passenger) return;
    // The cast below is unchecked, so this flag is what keeps a plain xBase from being treated as
    // an entity.
    if (!(passenger->baseFlags & kBaseIsEntity)) {
        OSReport("simple object 0x%016llX: passenger 0x%016llX is no entity; not attached\n", static_cast<unsigned long long>(obj->id),
                 static_cast<unsigned long long>(passenger->id));
        return;
    }
    obj->DriveAttach(static_cast<World::xOGEntity*>(passenger), linkFlags);
}

} // namespace

// Returns null when the record does not fit its blob or the object cannot be allocated, so the
// record is checked before any field of it is read.
World::Entity* Zozu::xSimpleObjAsset::Create(World::EntityHandleBase* handle, xSimpleObjAsset* asset) {
    if (!World::xOGEntityRecordFits(handle, asset)) return nullptr;
    zEntSimpleObj* obj = World::xOGEntityNew<zEntSimpleObj>(handle);
    if (!obj) return nullptr;
    handle->updateFlags = World::kUpdateRender; // the world asks it for its render update each step
    zEntSimpleObj_Init(obj, asset, true, true);
    return obj;
}

// The order matters. zEntInit comes before the calls that read obj->asset, and sflags is cleared
// before the orientation and record flags are added to it. The collision choice near the end
// overrides the masks that CollisionReset set earlier. The last argument is not read.
void zEntSimpleObj_Init(zEntSimpleObj* obj, Zozu::xSimpleObjAsset* asset, bool candestroy, bool) {
    // An object that already holds a model keeps it. A record that names no model, or one whose model
    // cannot be made (reported by the model's creation), takes the level's stand-in model when the
    // level has one; otherwise the object goes without a model.
    if (!obj->ogModel) {
        const auto shadow = (asset->ent.flags & kAssetCastsShadow) ? World::ModelInstanceArticle::eCastShadow : World::ModelInstanceArticle::eDontCastShadow;
        const World::ModelInstanceAsset& mia = asset->ent.modelInstance;
        if (mia.modelPrototypeID.Get() != 0) obj->ogModel = World::xOGModel::Create(mia, shadow, obj->handle);
        const World::EntityHandleBase* fallbackOwner = nullptr;
        const World::ModelInstanceAsset* fallback = obj->ogModel ? nullptr : xUIDMgrFindModelInstanceAsset(xStrHash("MissingModel_ModelReference"), &fallbackOwner);
        if (fallback) obj->ogModel = World::xOGModel::Create(*fallback, shadow, fallbackOwner);
    }
    zEntInit(obj, &asset->ent, kSimpleObjTypeIndex);
    obj->collisionOn = asset->Collision;
    obj->sflags = 0;
    zEntSimpleObj_SetOrientation(obj, AssetOrientation(obj));
    if (asset->SimpleFlags & kAssetSimpleFlag40) obj->sflags |= kSimpleFlag40;
    // The record counts from 1, with 0 for none. A stored 1 becomes index 0, while 0 wraps to
    // 0xFFFFFFFF, which FacedCamera and FacedPlayer reject.
    obj->orientRef = static_cast<uint32_t>(asset->orientRef) - 1;
    obj->pflags = 0;
    CollisionReset(obj);
    SetUpdateCallbacks(obj);
    obj->linkArray = &asset->EventLinksNew;
    zEntAutoAnimStart(obj);
    zEntReset(obj);
    GiveMagneticCharge(obj);
    // Without candestroy the existing destructible pointer is left untouched. With it, the pointer
    // is cleared first and stays null unless the object has a model and the record names a
    // destructible.
    if (candestroy) {
        obj->destructible = nullptr;
        zPOWGroup_SetDestructibleTest(DestructibleWhole);
        const uint64_t destructibleId = asset->Destructible.Get();
        if (xBaseIsA(obj, kSimpleObjTypeIndex) && obj->ogModel && destructibleId != 0)
            zDestructible_Init(destructibleId, obj->destructible, obj, static_cast<uint32_t>(asset->ent.modelInstance.modelPrototypeID.Get()));
    }
    // Only 2 starts with collision on. With 1 the object starts with it off, yet Setup still makes
    // its bodies, ready for a later event; with 0 Setup makes none.
    if (asset->Collision == 2) {
        CollisionOn(obj);
    } else {
        obj->collType = kCollNone;
        obj->chkby = 0;
        if (PhysicsKit::PhysicsBody* b = obj->physicsObject.GetRigidBody(0)) {
            SetLayer(obj, eNoCollisionLayer);
            if (!Fixed(b)) obj->physicsObject.Deactivate();
        }
    }
    // Counted down by the update; a record value of zero or less means the body is never put to
    // rest by the timer.
    obj->settleTimer = asset->ent.physicsData.settleTimer.Get();
    xEntTraceChange(obj);
}

// Sets only the entity's masks and leaves body layer and activity alone. Without the type-32 flag,
// Collision 2 gives collType 2 and chkby 0x1C, Collision 0 gives 0 for both, and penby gains 0x10
// either way without losing its other bits.
void CollisionReset(zEntSimpleObj* obj) {
    const uint8_t collision = CollisionOf(obj);
    if (HasCollType32(obj) && collision != 0) {
        obj->collType = obj->chkby = obj->penby = kCollSimpleFlag;
    } else {
        obj->collType = collision;
        obj->chkby = collision != 0 ? 0x1C : 0;
        obj->penby |= 0x10;
    }
    xEntTraceChange(obj);
}

// Adds to chkby rather than replacing it: the 0x1C left by CollisionReset stays 0x1C, while the 0
// left by CollisionOff becomes 0x18.
void CollisionOn(zEntSimpleObj* obj) {
    if (HasCollType32(obj)) {
        obj->collType = obj->chkby = kCollSimpleFlag;
    } else {
        obj->collType = kCollType2;
        obj->chkby |= 0x18;
    }
    if (obj->physicsObject.HasSystem()) {
        int layer = eNoCollisionLayer;
        // A record mass of zero means immovable geometry and takes the fixed layer; any other mass
        // takes the dynamic one. A fixed object whose model has collision filter 2 is then moved
        // to the layer without camera collision.
        if (obj->chkby != 0) layer = AssetMass(obj) == 0.0f ? eFixedLayer : eDynamicSimpleObjLayer;
        if (layer == eFixedLayer && obj->ogModel && obj->ogModel->collisionFilter == 2) layer = eFixedNoCamLayer;
        SetLayer(obj, layer);
        // CollisionOff puts movable bodies to sleep, so they must be woken here to move again.
        if (PhysicsKit::PhysicsBody* b = obj->physicsObject.GetRigidBody(0); b && !Fixed(b)) b->activate();
    }
    xEntTraceChange(obj);
}

// The body stays in the world on the no-collision layer, so CollisionOn can bring it back without
// a rebuild. A movable body is also put to sleep, since nothing would stop its motion without
// contacts. penby is left as it is.
void CollisionOff(zEntSimpleObj* obj) {
    obj->collType = obj->chkby = 0;
    if (PhysicsKit::PhysicsBody* b = obj->physicsObject.GetRigidBody(0)) {
        SetLayer(obj, eNoCollisionLayer);
        if (!Fixed(b)) b->deactivate();
    }
    xEntTraceChange(obj);
}

// Changes the entity flag only; the charge that GiveMagneticCharge puts on the body is separate
// and stays.
void xEntSetMagnetic(xEnt* ent, bool on) {
    if (on) ent->moreFlags |= kMoreFlagsMagnetic;
    else ent->moreFlags &= static_cast<uint16_t>(~kMoreFlagsMagnetic);
}

// Player facing and camera modes exclude each other: FacePlayer sets the flag and gives the model
// mode 0, and any other type clears the flag. Without a model only the flag changes.
void zEntSimpleObj_SetOrientation(zEntSimpleObj* obj, SimpObjOrientationType type) {
    if (type == FacePlayer) obj->sflags |= kSimpleFacePlayer;
    else obj->sflags &= ~kSimpleFacePlayer;
    if (obj->ogModel) ApplyCameraRelative(obj->ogModel, CameraRelativeMode(type));
}

void zEntSimpleObj_Setup(zEntSimpleObj* obj) {
    if (obj->ogModel) zEntSetup(obj);
    // Animated static geometry is told by the renderables' geometry, which the model instances built
    // from their articles will show; until then customisers and physics decide.
    if ((obj->ogModel && obj->ogModel->renderCustomizerCount > 0) || obj->physicsObject.HasSystem()) obj->sflags |= kSimpleRenderEveryFrame;
    // Runs after the per-frame flag was decided, so bodies made here do not turn that flag on by
    // themselves.
    if (!obj->physicsObject.HasSystem() && CollisionOf(obj) != 0) AddToHavokSimWorld(obj);
    const Zozu::SoundSourcesPhysics& sounds = obj->asset->physicsData.SoundsPhysics;
    // An object without a handle gets an empty span, and the sounds are set up only if their
    // assets validate against it.
    const World::BlobSpan blob = obj->handle ? World::BlobSpan::Of(obj->handle) : World::BlobSpan();
    if (zSoundSourcesPhysics::ValidateAssets(sounds, blob)) {
        obj->soundSourcesPhysics = zSoundSourcesPhysics::GetInstance();
        if (obj->soundSourcesPhysics) obj->soundSourcesPhysics->Init(sounds, blob);
    }
    // Without the per-frame flag, the object's UpdateRender returns early unless a driver carries
    // it, so a shown model gets its render state once here. The model is called directly to pass
    // by that test.
    if (!(obj->sflags & kSimpleRenderEveryFrame) && obj->ogModel && obj->ogModel->shown) obj->ogModel->UpdateRender();
    xEntTrace(obj);
}

void zEntSimpleObj_Update(zEntSimpleObj* obj, xScene* scene, float dt) {
    xEntUpdate(obj, scene, dt);
    PhysicsKit::PhysicsBody* b = Body0(obj);
    if (obj->asset->physicsData.settleTimer.Get() > 0.0f && b && !Fixed(b)) {
        // Remembering the sign makes the body sleep once, on the step where the timer crosses
        // zero. With 0.05 left and steps of 0.03, the timer goes to 0.02 and then to -0.01, and
        // the second step deactivates the body. Later steps start below zero, so a body woken by a
        // hit is not put back to sleep.
        const bool before = obj->settleTimer >= 0.0f;
        obj->settleTimer -= dt;
        if (before && obj->settleTimer < 0.0f) obj->physicsObject.GetRigidBody(0)->deactivate();
    }
    // Done after the entity update, so the turn applies to the matrix that update left.
    FaceCameraOrPlayer(obj);
}

void zEntSimpleObj::UpdateRender() {
    if (!(sflags & kSimpleRenderEveryFrame) && !DriveGetDriver()) return;
    if (ogModel && ogModel->shown) ogModel->UpdateRender();
}

void zEntSimpleObj::DriveAttach(World::xOGEntity* passenger, uint32_t linkFlags) {
    if (ogModel) ogModel->MoveToUpdater(&World::g_modelUpdateDefault);
    xEnt::DriveAttach(passenger, linkFlags);
}

void zEntSimpleObj_Reset(zEntSimpleObj* obj, xScene*) {
    // didSwapModel is tested before zDestructible_Reset runs. Bodies are rebuilt only if the swap
    // back succeeds; a record without a model of its own keeps the current model and bodies.
    if (obj->destructible && obj->destructible->didSwapModel && obj->ogModel) {
        const World::ModelInstanceAsset& own = obj->SimpleAsset()->ent.modelInstance;
        if (own.modelPrototypeID.Get() != 0 && World::xOGModel::SwapRenderModel(obj->ogModel, own, obj->handle)) RebuildPhysics(obj);
    }
    // Has to follow the swap, because the mode is written to the renderables of whichever model
    // the object now holds.
    zEntSimpleObj_SetOrientation(obj, AssetOrientation(obj));
    if (obj->destructible) zDestructible_Reset(obj->destructible, obj);
    if (obj->ogModel) {
        if (!obj->IsVisible()) xEntShow(obj);
        obj->pflags = 0;
        // Sets the record's baseline, which CollisionOn or CollisionOff then adjusts. For
        // Collision 1, collType 1 and chkby 0x1C are set here and cleared again by CollisionOff,
        // but the 0x10 in penby remains.
        CollisionReset(obj);
        if (CollisionOf(obj) == 2) CollisionOn(obj);
        else CollisionOff(obj);
        obj->collisionOn = CollisionOf(obj);
    }
    zEntReset(obj);
    if (PhysicsKit::PhysicsBody* b = Body0(obj)) {
        // A body whose release property holds Dynamic gets dynamic motion back first, so the test
        // below then clears its velocities too. Bodies still fixed or keyframed are not given new
        // velocities.
        if (b->getProperty(kBodyPropertyKeyframeRelease) == static_cast<uint64_t>(PhysicsKit::MotionType::Dynamic))
            obj->physicsObject.SetMotionType(PhysicsKit::MotionType::Dynamic);
        if (b->motionType() != PhysicsKit::MotionType::Fixed && b->motionType() != PhysicsKit::MotionType::Keyframed) {
            obj->physicsObject.SetLinearVelocity({});
            obj->physicsObject.SetAngularVelocity({});
        }
    }
    SetUpdateCallbacks(obj);
    if (obj->ogModel) obj->ogModel->ResetColorMultiplier(obj->SimpleAsset()->ent.modelInstance, false);
    // Rewinds the countdown, so the body is left to settle again after the reset.
    obj->settleTimer = obj->asset->physicsData.settleTimer.Get();
    xEntTraceChange(obj);
}

void zEntSimpleObj_DebugReset(zEntSimpleObj* obj, xScene* scene) {
    zEntDebugReset(obj);
    zEntSimpleObj_Reset(obj, scene);
    // Points the event links at the record again, on top of the ordinary reset.
    obj->linkArray = &obj->SimpleAsset()->EventLinksNew;
    zEntSimpleObj_SetOrientation(obj, AssetOrientation(obj));
}

// `to` must be a simple object, as the cast is unchecked. Events that reach the destructible still
// go on to the switch, so both can react to the same one.
void zEntSimpleObjEventCB(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params) {
    auto* obj = static_cast<zEntSimpleObj*>(to);
    if (obj->destructible && !zDestructible_IsOwnEvent(event, params)) {
        zDestructible_EventCB(to, from, obj->destructible, event, params);
        // Swapping here, before the switch, makes the rest of the event act on the new model and
        // bodies. A collision-off event, for example, would otherwise change bodies that are about
        // to be replaced.
        if (obj->destructible->swapModel) SwapToDestructibleModel(obj);
    }
    switch (event) {
    case kEventAnimPlay:
    case kEventAnimPlayLoop:
    case kEventAnimPlayRandom:
    case kEventAnimPlayMaybe:
    case kEventAnimStop:
    case kEventAnimPause:
    case kEventAnimResume:
    case kEventAnimTogglePause: zEntAnimEvent(obj, event, params); break;
    case kEventRefModelPlay:
    case kEventRefModelStop: zEntAnimEventRefModel(obj->ogModel, event, params); break;
    case kEventFastVisible:
    case kEventVisible: xEntShow(obj); break;
    case kEventFastInvisible:
    case kEventInvisible: xEntHide(obj); break;
    case kEventVisibleWithCollision:
        CollisionOnEvent(obj);
        xEntShow(obj);
        break;
    case kEventInvisibleWithoutCollision:
        xEntHide(obj);
        CollisionOff(obj);
        break;
    case kEventCollisionOn: CollisionOnEvent(obj); break;
    case kEventCollisionOff: CollisionOff(obj); break;
    case kEventCollisionReset: CollisionReset(obj); break;
    // These two change only the body's filter. The stored layer and the entity's masks stay, so
    // the next CollisionOn or CollisionOff overrides them.
    case kEventCameraCollideOn: obj->physicsObject.SetCollisionFilter(eDynamicSimpleObjLayer); break;
    case kEventCameraCollideOff: obj->physicsObject.SetCollisionFilter(eFixedNoCamLayer); break;
    case kEventReset: zEntSimpleObj_Reset(obj, nullptr); break;
    case kEventResetInPlace: ResetInPlace(obj); break;
    case kEventDebugReset: zEntSimpleObj_DebugReset(obj, nullptr); break;
    case kEventHit: Hit(obj, params); break;
    case kEventMagneticOn: xEntSetMagnetic(obj, true); break;
    case kEventMagneticOff: xEntSetMagnetic(obj, false); break;
    case kEventPhysicsOn: PhysicsSwitch(obj, true); break;
    case kEventPhysicsOff: PhysicsSwitch(obj, false); break;
    case kEventContactReportsOn: ContactDelay(obj, kContactReportsOnDelay); break;
    case kEventContactReportsOff: ContactDelay(obj, kContactReportsOffDelay); break;
    case kEventCustomiserSet18: CustomiserMask(obj, 0x18, true); break;
    case kEventCustomiserClear18: CustomiserMask(obj, 0x18, false); break;
    case kEventCustomiserSet19: CustomiserMask(obj, 0x19, true); break;
    case kEventCustomiserClear19: CustomiserMask(obj, 0x19, false); break;
    case kEventDrivenBy: DrivenBy(obj, from, params); break;
    case kEventDrivenByOn: obj->DriveOn(); break;
    case kEventDrivenByOff: obj->DriveOff(); break;
    case kEventDrivenByDestroy: obj->DriveDetach(); break;
    case kEventColorMulAlpha:
        if (obj->ogModel && params) obj->ogModel->SetColorMulAlpha(static_cast<const Zozu::EventActionOneFloat*>(params)->param0.Get());
        break;
    case kEventOutlineOff:
        if (obj->ogModel) obj->ogModel->SetOutlineAlpha(0.0f);
        break;
    case kEventOutlineOn:
        if (obj->ogModel) obj->ogModel->SetOutlineAlpha(1.0f);
        break;
    case kEventSetSkyDome: SetSkyDome(obj, params); break;
    case kEventSetLightKit: SetLightKit(obj, params); break;
    case kEventSetUpdateDistance: SetUpdateDistance(obj, params); break;
    case kEventSetTextureBlend: SetTextureBlend(obj, params); break;
    case kEventDestructibleSceneBegin: zDestructible_RegisterFX(obj->destructible); break;
    default: break;
    }
    xEntTraceChange(obj);
}

void zEntSimpleObj_MgrInit() {
    zScene* scene = globals.sceneCur;
    ForEachSimpleObject(scene, [](zEntSimpleObj* obj) {
        if ((obj->sflags & kSimpleSkipInitialPass) || !Static(obj)) return;
        obj->baseFlags |= kBaseNeverCulled;
        // Calls the entity update directly with no elapsed time, so neither the settle timer nor
        // the turn toward a camera or player runs.
        xEntUpdate(obj, nullptr, 0.0f);
    });
}

void zEntSimpleObj_MgrCustomUpdate(zScene* scene, float dt) {
    ForEachSimpleObject(scene, [dt](zEntSimpleObj* obj) {
        if (obj->baseFlags & (kBaseCulled | kBaseRoomHidden)) return;
        // Goes through the object's pointer, so a replaced update callback is honoured. The scene
        // argument is null, and an update installed there must cope with that.
        obj->update(obj, nullptr, dt);
    });
}

// Walks the scene it is given, not globals.sceneCur as MgrInit does.
void zEntSimpleObj_SceneExit(zScene* scene) {
    ForEachSimpleObject(scene, [](zEntSimpleObj* obj) { zDestructible_SceneExit(obj->destructible, obj); });
}
