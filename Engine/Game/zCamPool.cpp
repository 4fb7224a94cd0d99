/*
 * Lends out ready-made cameras and takes them back without being told. Borrowing sets no mark: a
 * camera counts as busy through its running flag or through the group that shows it, so a borrower
 * has to put it to use before the next search comes round. The registry lets scene code stop or
 * empty all entered pools at once.
 */
#include "Engine/Game/zCamPool.h"

#include "Engine/Game/zCamBinaryPOI.h"
#include "Engine/Game/zCamFixed.h"
#include "Engine/Game/zCamMG2P.h"
#include "Engine/Game/zCamSpline.h"
#include "Engine/Game/zCamTargetSpline.h"
#include "Engine/Game/zViewport.h"
#include "Platform/Console/OS/OS.h"

// Zero before any constructor runs, so pools can enter themselves during static initialisation.
zCamPoolBase* gCamPools[kCamPoolSlots] = {};

// The pools, in the order they enter the registry; each placed-camera kind adds its line.
zCamPool<zCamPlayerPOI> POICamPool;
zCamPool<zCamWorldFixed> FixedCamPool;
zCamPool<zCamSpline> sCamCurveRailPool;
zCamPool<zCamTargetSpline> sCamCurvePOIPool;
zCamPool<zCamMG2P> mg2pCamPool;

namespace {

bool PoolCameraShown(const xCam& cam) { return cam.group && cam.group->primary == &cam; }

bool PoolCameraFree(const xCam& cam) { return !(cam.flags & kCamRunning) && !PoolCameraShown(cam); }

xCam* PoolGroupDefaultCamera(const xCamGroup& group) {
    for (int i = 0; i < kViewportCount; ++i) {
        zCam* cam = zViewportGetCamera(i);
        if (&cam->camGroup == &group) return cam->zCamGetDefault();
    }
    return nullptr;
}

// A group that still shows the camera falls back to its viewport's default camera (or to none), so
// that no viewport keeps a camera the pool may lend to another.
void PoolCameraRelease(xCam& cam) {
    if (PoolCameraShown(cam)) {
        xCamGroup& group = *cam.group;
        xCam* fallback = PoolGroupDefaultCamera(group);
        // Without a usable fallback, or when the transition is refused, the group is left showing
        // nothing.
        if (!fallback || fallback == &cam || !group.transition_to(*fallback, nullptr, true, false)) group.set_primary(nullptr, false);
    }
    // Read after the fallback, so a camera stopped by then is not stopped twice.
    if (cam.flags & kCamRunning) cam.stop();
}

} // namespace

zCamPoolBase::zCamPoolBase() {
    // A pool that finds all eight slots taken stays unregistered, and the two static functions
    // below do not reach it.
    for (zCamPoolBase*& slot : gCamPools) {
        if (slot) continue;
        slot = this;
        return;
    }
}

zCamPoolBase::~zCamPoolBase() {
    for (zCamPoolBase*& slot : gCamPools)
        if (slot == this) slot = nullptr;
}

void zCamPoolBase::Store(xCam* cam, const char* name) {
    if (!cam) {
        OSReport("camera pool: no memory for camera \"%s\"; not added\n", name ? name : "");
        return;
    }
    // Room is not tested here; the caller asks HasRoom() first, as AddCamera() does.
    cam->create();
    mCameras[mNumCameras++] = cam;
}

xCam* zCamPoolBase::Borrow() {
    if (mNumCameras == 0) return nullptr;
    for (int tries = 0; tries < mNumCameras; ++tries) {
        // The index can lie past the end, for instance 1 in a pool of one camera after a takeover.
        // With three cameras and a start at 2 the order is 2, 0, 1.
        const int i = mNextCamera < mNumCameras ? mNextCamera : 0;
        mNextCamera = i + 1 < mNumCameras ? i + 1 : 0;
        if (PoolCameraFree(*mCameras[i])) return mCameras[i];
    }
    // Every camera is busy: the oldest borrowing is cut short.
    PoolCameraRelease(*mCameras[0]);
    mNextCamera = 1;
    return mCameras[0];
}

void zCamPoolBase::ReleaseAll() {
    for (int i = 0; i < mNumCameras; ++i) PoolCameraRelease(*mCameras[i]);
}

bool zCamPoolBase::Holds(const xCam* cam) const {
    for (int i = 0; i < mNumCameras; ++i)
        if (mCameras[i] == cam) return true;
    return false;
}

void zCamPoolBase::StopAllPools() {
    for (zCamPoolBase* pool : gCamPools) {
        if (!pool) continue;
        for (int i = 0; i < pool->mNumCameras; ++i)
            if (pool->mCameras[i]->flags & kCamRunning) pool->mCameras[i]->stop();
    }
}

void zCamPoolBase::EmptyAllPools() {
    for (zCamPoolBase* pool : gCamPools) {
        if (!pool) continue;
        // Only destroy() is called, as the memory belongs to the scene; clearing the count lets
        // the pool be filled again.
        for (int i = 0; i < pool->mNumCameras; ++i) {
            pool->mCameras[i]->destroy();
            pool->mCameras[i] = nullptr;
        }
        pool->mNumCameras = 0;
    }
}
