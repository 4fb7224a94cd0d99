/*
 * Turns a level record into a two-player camera that also keeps one thing of interest in view. On
 * a switch event the level object looks up the thing, borrows a camera from the shared pool, gives
 * it the record and the target, and hands it to a viewport. When the camera starts, it derives its
 * secondary target, rest orbit and player walls from that record. The record and target must
 * therefore be set before the camera is handed over.
 */
#include "Engine/Game/zCamBinaryPOI.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Core/x/xMath.h"
#include "Engine/Core/x/xMath3.h"
#include "Engine/Core/x/xMovePoint.h"
#include "Engine/Game/zCamPlaced.h"
#include "Engine/Game/zPlayerConstrainer.h"
#include "Engine/Game/zScene.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/Util/RecordCheck.h"
#include "Source/Engine/World/EntityManager.h"

#include <cstddef>

namespace {

constexpr float kPOIDegToRad = kPi / 180.0f;
// Cameras the first point-of-interest record of a scene makes.
constexpr int kPOIPoolCameras = 3;
// A pointer record is read as far as its marked position.
constexpr uint32_t kPOIPointerBytes = offsetof(Zozu::pointer_asset, loc) + sizeof(Zozu::pointer_asset::loc);

} // namespace

// Fills mSecondary from the target, trying the pointer record first, then an entity, then a move
// point. Any other target leaves no secondary, and the camera frames the players alone.
void zCamPlayerPOI::ChooseSecondary() {
    const Zozu::binary_poi& a = *mAsset;
    const float scale = a.TargetRadiusScale.Get();
    const float margin = a.TargetMarginAngle.Get() * kPOIDegToRad;
    // A camera from the pool may carry the secondary of its last borrowing.
    mHaveSecondary = false;
    mSecondary = {};
    if (mTarget.pointer) {
        const Zozu::pointer_asset& p = *mTarget.pointer;
        // A marker has no size, so the record's radius scale serves as the radius itself; the same
        // holds for a move point.
        mSecondary = {nullptr, {p.loc[0].Get(), p.loc[1].Get(), p.loc[2].Get()}, scale, margin};
        mHaveSecondary = true;
    } else if (xBase* object = mTarget.object; object && (object->baseFlags & kBaseIsEntity)) {
        auto* ent = static_cast<xEnt*>(object);
        xSphere bound{};
        // An entity without a bounding sphere gets radius 0 and is treated as a point.
        const float radius = ent->physicsObject.GetBoundingSphere(&bound) ? bound.r : 0.0f;
        xVec3 center;
        xEntGetCenterFromAABB(ent, center);
        // Only here is the entity itself stored along with its centre.
        mSecondary = {ent, center, scale * radius, margin};
        mHaveSecondary = true;
    } else if (xBaseIsA(object, Util::RTTID_IndexOfName("MovePoint"))) {
        mSecondary = {nullptr, static_cast<const xMovePoint*>(object)->pos, scale, margin};
        mHaveSecondary = true;
    }
}

// SetRestFromTweak must come before the record's values: distance and elevation replace what it
// set, while the yaw offset is added to it.
void zCamPlayerPOI::start() {
    xCam::start();
    SetRestFromTweak();
    mCurveAsCenter = false;
    cfg_common.priority = kPlacedCameraPriority;
    if (mAsset) {
        const Zozu::binary_poi& a = *mAsset;
        ChooseSecondary();
        rest.dist = kCam2PlayerRestDist * a.DistanceScale.Get();
        rest.input_center_phi = kCam2PlayerRestPhi + a.PhiOffset.Get() * kPOIDegToRad;
        rest.yaw_offset += a.YawOffset.Get() * kPOIDegToRad;
        float nearWall = 0.0f, farWall = 0.0f;
        // The walls are scaled from the defaults, not from those in force, so starting again does
        // not compound the scale.
        zPlayerConstrainer::GetDefaults(nearWall, farWall);
        zPlayerConstrainer::SetConstraints(nearWall * a.NearWallScale.Get(), farWall * a.FarWallScale.Get());
    }
    // Comes after the rest orbit is final. The call is virtual, so it also applies the record's
    // depth of field.
    reset();
    apply_basis();
    refresh_mat();
    mFirstFrame = true;
}

// The base reset runs first so that the record's depth of field has the last word; without a
// record the base's values stand.
void zCamPlayerPOI::reset() {
    zCam2Player::reset();
    if (!mAsset) return;
    const Zozu::binary_poi& a = *mAsset;
    dofEnabled = a.dofEnabled != 0;
    dofBlur = a.dofBlur.Get();
    dofNearFocusPoint = a.dofNearFocusPoint.Get();
    dofNearFocusFalloff = a.dofNearFocusFalloff.Get();
    dofFarFocusPoint = a.dofFarFocusPoint.Get();
    dofFarFocusFalloff = a.dofFarFocusFalloff.Get();
}

void zCamPlayerPOI::update(zScene* scene, float dt) {
    zCam2Player::update(scene, dt);
    refresh_mat();
}

// Returns null if the record does not fit or the object cannot be made. The record is kept by
// pointer, not copied, so it must outlive the object.
World::Entity* Zozu::binary_poi::Create(World::EntityHandleBase* handle, binary_poi* asset) {
    if (!World::xOGEntityRecordFits(handle, asset)) return nullptr;
    zCamBinaryPOI* poi = World::xOGEntityNew<zCamBinaryPOI>(handle);
    if (!poi) return nullptr;
    xBaseInit(poi, &asset->base);
    poi->mAsset = asset;
    poi->eventFunc = zCamBinaryPOI::EventCB;
    poi->linkArray = &asset->EventLinksNew;
    // The pool is shared by all these objects, so it is filled only while it is empty.
    if (POICamPool.mNumCameras <= 0)
        for (int i = 0; i < kPOIPoolCameras; ++i) POICamPool.AddCamera("point-of-interest camera");
    return poi;
}

// Returns false, with no camera borrowed, for an unusable viewport, an id that names nothing or a
// pool that lends none.
bool zCamBinaryPOI::Activate(int viewportIndex, const xCamTransitionParams* transitionParams, bool forceRestart) {
    if (!zCamPlacedViewportValid(*this, viewportIndex)) return false;
    const uint64_t id = mAsset->PointOfInterest.Get();
    zCamPOITarget target;
    bool found = false;
    // A live object wins over a stored record of the same id.
    if (xBase* live = zSceneFindObject(id)) {
        target.object = live;
        found = true;
    } else if (const World::EntityManager* manager = World::GetEntityManager()) {
        target.pointer = static_cast<const Zozu::pointer_asset*>(manager->FindRecord(id, Util::RTTID_IndexOfName("Pointer"), kPOIPointerBytes));
        // Any other stored asset also counts as found, but leaves both target fields null, so the
        // camera runs without a secondary.
        found = target.pointer || manager->FindAsset(id);
    }
    if (!found) {
        // An id of 0 means nothing was named, which is not reported as damage.
        if (id != 0)
            Util::ReportDamagedField("binary point of interest", this->id, "PointOfInterest", "names 0x%016llX, no object or record of the scene",
                                     static_cast<unsigned long long>(id));
        return false;
    }
    auto* cam = static_cast<zCamPlayerPOI*>(POICamPool.Borrow());
    if (!cam) return false;
    // Overwrites what the last borrowing left; start() reads both fields, so they are set before
    // the hand-over.
    cam->mAsset = mAsset;
    cam->mTarget = target;
    cam->owner = this->id;
    cam->cfg_common.priority = kPlacedCameraPriority;
    zCamPlacedHandOver(*cam, viewportIndex, transitionParams, forceRestart);
    return true;
}

void zCamBinaryPOI::EventCB(xBase*, xBase* to, unsigned int toEvent, Zozu::EventAny* params) {
    if (toEvent != kEventPlacedCameraSwitch) return;
    auto* poi = static_cast<zCamBinaryPOI*>(to);
    int viewportIndex = 0;
    bool forceRestart = false;
    if (zCamPlacedSwitchParams(*poi, params, viewportIndex, forceRestart)) poi->Activate(viewportIndex, nullptr, forceRestart);
}
