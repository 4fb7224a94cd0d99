/*
 * Per-frame control of one emitting instance. Update first refreshes the generator record that the
 * instance's objects share, then decides whether to end the run, skip the frame or hand over to
 * the system to emit. That record and the pooled objects are found by the instance's number, so
 * registration must come first.
 */
#include "Engine/Game/zFXObjectSystemInstance.h"

#include "Engine/Game/zFXObjectSystem.h"
#include "Engine/Game/zFXObjects.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zViewport.h"
#include "Engine/Schema/SceneEffects.h"

namespace FX {
namespace Objects {

using namespace Local;

void SystemInstance::KillAll() {
    if (!mIsRegistered) return;
    for (int pos = 0; pos < sLiveCount;) {
        if (sObjectPool[pos]->poolIdx == mPoolIdx) {
            RemoveObjectAt(pos);
            // The last live entry has just moved into this position, so it is checked before going
            // on.
            continue;
        }
        ++pos;
    }
    if (generator_data* g = GeneratorOf(mPoolIdx)) g->mObjectsAlive = 0;
}

// One camera near enough keeps the instance playing; with no active camera it counts as culled. A
// distance of 50 becomes 100 in a camera fly, so squares are compared against 10000. A distance of
// 0 culls at any range.
bool SystemInstance::IsCulled() const {
    float d = mUseCulling.cullDistance;
    if (d < 0.0f) d = kUnlimitedCullDistance;
    if (globals.runningCameraFly) d *= 2.0f;
    if (mIsParentCulled) return true;
    const float d2 = d * d;
    const xVec3& at = mBaseTransform.transform.pos;
    for (int v = 0; v < kViewportCount; ++v) {
        if (!zViewportGetIsActive(v)) continue;
        const zCam* camera = zViewportGetCamera(v);
        if (!camera) continue;
        if (xVec3Difference(camera->zCamGetMatrix()->pos, at).length2() < d2) return false;
    }
    return true;
}

void SystemInstance::Update(float dt) {
    if (!mIsRunning || !mSystem || !mSystem->mAsset) return;
    const Zozu::FXObjectSystem& a = *mSystem->mAsset;
    generator_data* g = GeneratorOf(mPoolIdx);
    if (!g) return;
    xVec3 dir{a.AccelDirection[0].Get(), a.AccelDirection[1].Get(), a.AccelDirection[2].Get()};
    if (!a.AccelWorldSpace) {
        const xVec3 local = dir;
        xMat3x3RMulVec(&dir, &mBaseTransform.transform, &local);
    }
    float len;
    // Only the direction is kept, not the length. It is written ahead of the emission checks
    // because objects outlive emission and still use it.
    v3normalize(len, &g->mAccelDir, &dir);
    if (mBaseTransform.dPos) {
        g->mDPos = *mBaseTransform.dPos;
        g->mDPosScale = mBaseTransform.dPosScale;
    } else {
        g->mDPosScale = 0.0f;
    }
    if (!mIsEmitting) {
        if (g->mObjectsAlive <= 0) mIsRunning = false;
        return;
    }
    if (!globals.runningCinematic && IsCulled()) {
        // A culled burst is dropped; a continuous emitter only skips this frame.
        if (a.Burst) {
            mIsEmitting = false;
            mIsRunning = false;
        }
        return;
    }
    mSystem->Update(this, dt);
}

} // namespace Objects
} // namespace FX
