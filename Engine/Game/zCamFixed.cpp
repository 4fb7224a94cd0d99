/*
 * Shows still views placed in a level. A record creates an entity, and the first one also fills a
 * pool shared by all of them. A switch event makes the entity borrow a pooled camera, point it at
 * its record and hand it to a viewport; on starting, the camera loads its view from that record.
 * The entity's id, stored as the camera's owner, is how a debug reset later finds the camera
 * again.
 */
#include "Engine/Game/zCamFixed.h"

#include "Engine/Core/x/xMath.h"
#include "Engine/Game/zCamPlaced.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zViewport.h"

namespace {

constexpr float kFixedDegToRad = kPi / 180.0f;
// Cameras the first fixed record of a scene makes.
constexpr int kFixedPoolCameras = 3;

} // namespace

void zCamWorldFixed::create() {
    xCam::create();
    coord_type = XCAM_COORD_CART;
    orient_type = XCAM_ORIENT_EULER;
}

// The record's view is loaded before the matrix is refreshed, so that the matrix does not show
// what the pooled camera held from an earlier use.
void zCamWorldFixed::start() {
    xCam::start();
    reset();
    refresh_mat();
}

void zCamWorldFixed::reset() {
    // Without a record the camera keeps the view it has.
    if (!mAsset) return;
    const Zozu::xCamAsset& a = *mAsset;
    spatial.coord.cart = {a.pos.x.Get(), a.pos.y.Get(), a.pos.z.Get()};
    spatial.orient.euler = {a.orientation.yaw.Get(), a.orientation.pitch.Get(), a.orientation.roll.Get()};
    // Only the field of view is converted, 60 degrees becoming about 1.047; the Euler angles above
    // are copied as the record holds them.
    fov = a.FOV.Get() * kFixedDegToRad;
    dofEnabled = a.dofEnabled != 0;
    dofBlur = a.dofBlur.Get();
    dofNearFocusPoint = a.dofNearFocusPoint.Get();
    dofNearFocusFalloff = a.dofNearFocusFalloff.Get();
    dofFarFocusPoint = a.dofFarFocusPoint.Get();
    dofFarFocusFalloff = a.dofFarFocusFalloff.Get();
}

World::Entity* Zozu::xCamAsset::Create(World::EntityHandleBase* handle, xCamAsset* asset) {
    if (!World::xOGEntityRecordFits(handle, asset)) return nullptr;
    zCamFixed* fixed = World::xOGEntityNew<zCamFixed>(handle);
    if (!fixed) return nullptr;
    xBaseInit(fixed, &asset->base);
    fixed->mAsset = asset;
    fixed->eventFunc = zCamFixed::EventCB;
    fixed->linkArray = &asset->EventLinksNew;
    // The pool is filled only while it has no cameras, so later records share the first one's
    // three.
    if (FixedCamPool.mNumCameras <= 0)
        for (int i = 0; i < kFixedPoolCameras; ++i) FixedCamPool.AddCamera("fixed camera");
    return fixed;
}

bool zCamFixed::Activate(int viewportIndex, const xCamTransitionParams* transitionParams, bool forceRestart) {
    // The viewport is checked before borrowing, so a bad index takes no camera from the pool.
    if (!zCamPlacedViewportValid(*this, viewportIndex)) return false;
    auto* cam = static_cast<zCamWorldFixed*>(FixedCamPool.Borrow());
    if (!cam) return false;
    // Starting the camera reads its record, so this must be set before the hand-over.
    cam->mAsset = mAsset;
    cam->owner = id;
    cam->cfg_common.priority = kPlacedCameraPriority;
    return zCamPlacedHandOver(*cam, viewportIndex, transitionParams, forceRestart);
}

void zCamFixed::DebugReset() {
    xCam* shown = zViewportGetCamera(0)->camGroup.primary;
    xCam* found = shown ? shown->find_camera(id) : nullptr;
    // Only a camera of the fixed pool is a fixed camera.
    if (!found || found->owner != id || !FixedCamPool.Holds(found)) return;
    auto* cam = static_cast<zCamWorldFixed*>(found);
    cam->reset();
    cam->refresh_mat();
    cam->cfg_common.blend_time = mAsset->trans_time.Get();
}

void zCamFixed::EventCB(xBase*, xBase* to, unsigned int toEvent, Zozu::EventAny* params) {
    // The cast relies on Create installing this callback on zCamFixed objects.
    auto* fixed = static_cast<zCamFixed*>(to);
    switch (toEvent) {
    case kEventPlacedCameraSwitch: {
        int viewportIndex = 0;
        bool forceRestart = false;
        if (zCamPlacedSwitchParams(*fixed, params, viewportIndex, forceRestart)) fixed->Activate(viewportIndex, nullptr, forceRestart);
        break;
    }
    case kEventDebugReset: fixed->DebugReset(); break;
    // Releases the whole pool, whichever entity receives the event.
    case kEventStopFixedCameras: FixedCamPool.ReleaseAll(); break;
    default: break;
    }
}
