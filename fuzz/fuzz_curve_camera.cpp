// Curve-camera records as a level hands them over, beside the curves they name: each blob made
// through its type's create callback (a curve camera binds its curves and beads then, or refuses),
// then every curve camera that took a pool followed along its beads from below its first to past its
// last, its player-curve point asked for as well. Blobs are curves, curve cameras or raw blobs.
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zCameraCurve.h"
#include "Engine/Game/zCamPool.h"
#include "FuzzBlobs.h"
#include "Source/Engine/AssetManager/Memory/DynaMemModule.h"
#include "Source/Engine/Memory/FrameAllocator.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/System/ModuleManager.h"
#include "Source/Engine/Util/RTTID.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/EntityMgrModule.h"
#include "Source/Engine/World/WorldModule.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

using Util::RTTID_IndexOfName;

constexpr uint32_t kBlobTypes[] = {
    RTTID_IndexOfName("CurveCamera"),
    RTTID_IndexOfName("Curve"),
    RTTID_IndexOfName("RawBlob"),
};
constexpr float kFollowedParameters[] = {-0.5f, 0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.5f, NAN};

using FuzzBlobs::kMaxBlobs;
using FuzzBlobs::Piece;

FuzzBlobs::Owner gOwner;

bool Start() {
    return FuzzBlobs::StartWorld();
}

volatile float gSink;

void Follow(zCameraCurve& curve) {
    zCameraCurve::Follower follower;
    follower.mCurves = &curve;
    for (float u : kFollowedParameters) {
        follower.UpdatePosition(u);
        const zCameraCurve::BeadInfo& info = follower.InterpBeadInfo(true);
        // The segment always has a bead after it.
        if (info.mBeadIndex < 0 || info.mBeadIndex + 1 >= curve.BeadCount()) __builtin_trap();
        gSink = info.mCurvePos[0].x + info.mCurvePos[1].z + info.mFOV + info.mTargetMarginAngle;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = Start();
    if (!started || size < 2 || size > 1 << 16) return 0;
    // Each blob's first byte picks its type; the rest is the blob. Blob k has id k + 1.
    Piece pieces[kMaxBlobs];
    const int count = FuzzBlobs::Split(data, size, pieces);
    World::EntityHandleBase* handles[kMaxBlobs] = {};
    FuzzBlobs::InsertTyped(gOwner, pieces, count, kBlobTypes, handles);
    const int level = xMemPushBase();
    for (World::EntityHandleBase* h : handles)
        if (h) h->Activate(Util::Referrer{});
    for (World::EntityHandleBase* h : handles) {
        if (!h || !h->entity || h->typeID != kBlobTypes[0]) continue;
        auto* curve = static_cast<zCameraCurve*>(h->entity);
        if (curve->mCamPool) Follow(*curve);
    }
    // The pooled cameras are scene memory, released with the blobs.
    zCamPoolBase::EmptyAllPools();
    FuzzBlobs::ReleaseAll(handles, level);
    return 0;
}
