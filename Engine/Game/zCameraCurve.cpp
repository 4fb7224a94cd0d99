/*
 * Turns the players' progress along one curve into a camera position and settings on another. Init
 * binds a level record in steps and assigns the camera pool last, so a null pool marks an object
 * that Activate refuses. Activate borrows a pooled camera, ties its mix to this object through
 * SetCurves and passes it to a viewport. From then on UpdatePaths projects the players' midpoint
 * onto the player curve, and the follower finds the bead segment there and blends its two beads.
 * The parameter stored by one update is the search guess of the next.
 */
#include "Engine/Game/zCameraCurve.h"

#include "Engine/Core/x/xMath.h"
#include "Engine/Game/zCamPlaced.h"
#include "Engine/Game/zCamSpline.h"
#include "Engine/Game/zCamTargetSpline.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zViewport.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/BlobSpan.h"
#include "Source/Engine/World/CurveEntity.h"
#include "Source/Engine/World/EntityManager.h"

#include <algorithm>

namespace {

constexpr uint32_t kCurveCamCurveType = Util::RTTID_IndexOfName("Curve");
// The record form the cameras read: a player curve and a camera curve.
constexpr uint32_t kCurveCamTwoCurves = 1;
// Cameras the first curve camera of its type in a scene makes.
constexpr int kCurveCamPoolCameras = 6;
// A projection guess outside 0..1: search the whole curve.
constexpr float kCurveCamNoHint = 1e38f;
constexpr float kCurveCamDegToRad = kPi / 180.0f;

// A bead setting as the cameras read it: 0 stands for the default.
float CurveBeadValue(float stored, float fallback) { return stored == 0.0f ? fallback : stored; }

// The fraction is not clamped, so a value below 0 or above 1 extrapolates past the two beads.
float CurveBeadMix(float a, float b, float f) { return a == b ? a : a + f * (b - a); }

xVec3 CurveCamVec(const Math::Vector3& v) { return {v.x, v.y, v.z}; }

// The pool of a camera type, filled by the first curve camera of that type in the scene.
template <typename T>
zCamPoolBase* CurveCamFilledPool(zCamPool<T>& pool, const char* name) {
    // Filling an empty pool only keeps a repeated Init, as on a debug reset, from adding six more
    // cameras.
    if (pool.mNumCameras == 0)
        for (int i = 0; i < kCurveCamPoolCameras; ++i) pool.AddCamera(name);
    return &pool;
}

} // namespace

World::Entity* Zozu::CurveCamera::Create(World::EntityHandleBase* handle, CurveCamera* asset) {
    return World::xOGEntityCreate<zCameraCurve>(handle, asset, World::xOGEntityRecordFits(handle, asset), "the curve camera record is short");
}

// Can run again on the same object. The pool and both curves are cleared before the checks, so a
// record refused this time cannot keep a binding from an earlier run.
void zCameraCurve::Init(const Zozu::CurveCamera* record) {
    xBaseInit(this, &record->base);
    linkArray = &record->EventLinksNew;
    mAsset = record;
    eventFunc = zCameraCurve_EventCB;
    mCamPool = nullptr;
    mCurve[eCamCurve_Player] = mCurve[eCamCurve_Camera] = nullptr;
    if (const char* fault = Fault()) {
        OSReport("curve camera 0x%016llX: %s; it is never activated\n", static_cast<unsigned long long>(id), fault);
        return;
    }
    InitOneCurve(eCamCurve_Player);
    InitOneCurve(eCamCurve_Camera);
    if (!mCurve[eCamCurve_Player] || !mCurve[eCamCurve_Camera]) {
        OSReport("curve camera 0x%016llX: its %s curve is missing; it is never activated\n", static_cast<unsigned long long>(id),
                 mCurve[eCamCurve_Player] ? "camera" : "player");
        return;
    }
    // Fault has already refused other camera types, so anything that is not rail here is look-at.
    mCamPool = record->CamType.Get() == kCurveCamRail ? CurveCamFilledPool(sCamCurveRailPool, "rail camera")
                                                      : CurveCamFilledPool(sCamCurvePOIPool, "curve look-at camera");
}

const char* zCameraCurve::Fault() const {
    const uint32_t type = mAsset->CamType.Get();
    if (type != kCurveCamLookAt && type != kCurveCamRail) return "its camera type is neither look-at (0) nor rail (1)";
    // Must pass before the beads are touched, because they are read through the two-curve form of
    // the record.
    if (mAsset->NumCurvesType.Get() != kCurveCamTwoCurves) return "it does not name two curves";
    const World::ArrayMember& beads = mAsset->NumCurvesData.TwoCurve.BeadValues;
    // UpdatePosition reads a bead and its successor, so a single bead would not make a segment.
    if (beads.count.Get() < 2) return "it has fewer than two beads";
    // Bead() indexes the array without a bounds check and relies on this test having passed.
    if (!World::BlobSpan::Of(handle).Holds(beads.data.Get(), beads.count.Get(), sizeof(Zozu::CameraBead))) return "its beads run past its blob";
    return nullptr;
}

void zCameraCurve::InitOneCurve(eCamCurve whichCurve) {
    const Zozu::CurveCamera::TwoCurveType& curves = mAsset->NumCurvesData.TwoCurve;
    const uint64_t curveID = (whichCurve == eCamCurve_Player ? curves.Curve1 : curves.Curve2).Get();
    const World::EntityManager* manager = World::GetEntityManager();
    World::EntityHandleBase* h = manager ? manager->FindHandle(curveID) : nullptr;
    // A handle may exist without an entity, and the id may name something else; the type test has
    // to come before the static_cast.
    mCurve[whichCurve] = h && h->entity && Util::RTTID_DerivesFrom(h->entity->typeID, kCurveCamCurveType) ? static_cast<World::CurveEntity*>(h->entity)
                                                                                                           : nullptr;
}

// The viewport is checked before borrowing, so a bad index takes no camera from the pool. The
// curves are set before the hand-over, which gives the camera a valid position on the path when
// the viewport receives it.
bool zCameraCurve::Activate(int viewportIndex, const xCamTransitionParams* transitionParams, bool forceRestart) {
    if (!mCamPool || !zCamPlacedViewportValid(*this, viewportIndex)) return false;
    xCam* cam = mCamPool->Borrow();
    if (!cam) return false;
    static_cast<zCamSplineCommonMix*>(cam->get_common_mix())->SetCurves(viewportIndex, this);
    cam->owner = id;
    return zCamPlacedHandOver(*cam, viewportIndex, transitionParams, forceRestart);
}

void zCameraCurve_EventCB(xBase*, xBase* to, unsigned int toEvent, Zozu::EventAny* params) {
    auto* curve = static_cast<zCameraCurve*>(to);
    switch (toEvent) {
    case kEventPlacedCameraSwitch: {
        int viewportIndex = 0;
        bool forceRestart = false;
        if (zCamPlacedSwitchParams(*curve, params, viewportIndex, forceRestart)) curve->Activate(viewportIndex, nullptr, forceRestart);
        break;
    }
    case kEventDebugReset: curve->Init(curve->mAsset); break;
    default: break;
    }
}

int zCameraCurve::FindBeadPlayerU(float u) const {
    const float clamped = std::clamp(u, 0.0f, 1.0f);
    int lo = 0, hi = BeadCount() - 1, mid = 0;
    while (hi > lo) {
        mid = (lo + hi) / 2;
        const float p = Bead(mid).PlayerCurvePos.Get();
        if (clamped > p) lo = mid + 1;
        else if (clamped < p) hi = mid;
        else return mid;
    }
    return mid < lo ? mid : std::max(lo - 1, 0);
}

float zCameraCurve::ProjectOnPlayerCurve(const xVec3& point, float guess, xVec3* onCurve) const {
    float u = 0.0f;
    const Math::Vector3 nearest = mCurve[eCamCurve_Player]->ProjectPoint({point.x, point.y, point.z}, &u, nullptr, guess, -1.0f, -1.0f);
    if (onCurve) *onCurve = CurveCamVec(nearest);
    return u;
}

xVec3 zCameraCurve::CurvePoint(eCamCurve whichCurve, float u) const { return CurveCamVec(mCurve[whichCurve]->spline.GetPoint(u)); }

void zCameraCurve::Follower::UpdatePosition(float playerU) {
    if (!mCurves) return;
    // Kept unclamped, since UpdatePaths passes it back as the next search guess.
    mInfo.mCurveU[eCamCurve_Player] = playerU;
    const int i = mCurves->FindBeadPlayerU(playerU);
    const Zozu::CameraBead& b0 = mCurves->Bead(i);
    const Zozu::CameraBead& b1 = mCurves->Bead(i + 1);
    const float u = std::clamp(playerU, 0.0f, 1.0f);
    const float p0 = b0.PlayerCurvePos.Get(), span = b1.PlayerCurvePos.Get() - p0;
    // Two beads at the same position would divide by zero; the first one's settings are used
    // instead. For beads at 0.4 and 1, u = 0.7 gives 0.3 / 0.6 = 0.5. If the last two beads lie at
    // 0.5 and 0.8, u = 1 gives about 1.67 and the settings extrapolate.
    const float f = span == 0.0f ? 0.0f : (u - p0) / span;
    mInfo.mBeadIndex = i;
    mInfo.mBeadIndexFrac = f;
    mInfo.mCurveU[eCamCurve_Camera] = CurveBeadMix(b0.CameraCurvePos.Get(), b1.CameraCurvePos.Get(), f);
    mInfo.mCurvePos[eCamCurve_Camera] = mCurves->CurvePoint(eCamCurve_Camera, mInfo.mCurveU[eCamCurve_Camera]);
    // The player-curve point is now stale; InterpBeadInfo computes it again when a caller asks for
    // it.
    mValidPlayerPathPos = false;

    const Zozu::CameraBeadProperty& a = b0.Property;
    const Zozu::CameraBeadProperty& b = b1.Property;
    // Defaults are put in before blending, so a stored 0 blends as the default and not as zero.
    // The scale applies to the stored value alone, so the fallback must already be in the result's
    // unit.
    const auto mix = [f](const BE<float>& x, const BE<float>& y, float fallback, float scale = 1.0f) {
        return CurveBeadMix(CurveBeadValue(x.Get() * scale, fallback), CurveBeadValue(y.Get() * scale, fallback), f);
    };
    mInfo.mLeadOffset = mix(a.LeadOffset, b.LeadOffset, 0.0f);
    mInfo.mNearWallScale = mix(a.NearWallScale, b.NearWallScale, 1.0f);
    mInfo.mFarWallScale = mix(a.FarWallScale, b.FarWallScale, 1.0f);
    mInfo.mDistanceScale = mix(a.DistanceScale, b.DistanceScale, 1.0f);
    mInfo.mYawOffset = mix(a.YawOffset, b.YawOffset, 0.0f);
    mInfo.mPitchOffset = mix(a.PitchOffset, b.PitchOffset, 0.0f);
    mInfo.mRollOffset = mix(a.RollOffset, b.RollOffset, 0.0f);
    mInfo.mYOffset = mix(a.YOffset, b.YOffset, 0.0f);
    mInfo.mTargetRadius = mix(a.TargetRadius, b.TargetRadius, 2.0f);
    mInfo.mTargetMarginAngle = mix(a.TargetMarginAngle, b.TargetMarginAngle, -20.0f);
    // Stored in degrees, blended in radians: a stored 0 and a stored 60 at fraction 0.5 give 75
    // degrees, about 1.31 radians.
    mInfo.mFOV = mix(a.FOV, b.FOV, 90.0f * kCurveCamDegToRad, kCurveCamDegToRad);
}

// The player-curve point is evaluated at most once per UpdatePosition; without the request it may
// still be that of an earlier position.
const zCameraCurve::BeadInfo& zCameraCurve::Follower::InterpBeadInfo(bool withPlayerPoint) {
    if (withPlayerPoint && !mValidPlayerPathPos && mCurves) {
        mInfo.mCurvePos[eCamCurve_Player] = mCurves->CurvePoint(eCamCurve_Player, mInfo.mCurveU[eCamCurve_Player]);
        mValidPlayerPathPos = true;
    }
    return mInfo;
}

void zCamSplineCommonMix::SetCurves(int viewportIndex, zCameraCurve* curve) {
    mCurveInfo = curve;
    mCurveFollower.mCurves = curve;
    // Set before the null return, so a camera released from its curve keeps no guess that belongs
    // to the old one.
    mCurveFollower.mInfo.mCurveU[eCamCurve_Player] = kCurveCamNoHint;
    if (!curve) return;
    const float u = curve->ProjectOnPlayerCurve(zViewportGetCamera(viewportIndex)->cameraPlayersMidpoint, kCurveCamNoHint);
    mCurveFollower.UpdatePosition(u);
    // Snapping keeps a reused camera from springing over from the path point of its previous use.
    mCameraPathPosSprung.Snap(mCurveFollower.mInfo.mCurvePos[eCamCurve_Camera]);
}

// Leaves the smoothed camera point alone; just the follower moves here.
void zCamSplineCommonMix::UpdatePaths(int viewportIndex, float) {
    if (!mCurveInfo) return;
    const float u = mCurveInfo->ProjectOnPlayerCurve(zViewportGetCamera(viewportIndex)->cameraPlayersMidpoint,
                                                     mCurveFollower.mInfo.mCurveU[eCamCurve_Player]);
    mCurveFollower.UpdatePosition(u);
}

// Needs a curve object set by SetCurves, as mCurveInfo is dereferenced without a test.
void zCamSplineCommonMix::CopyDepthOfField(xCam& cam) const {
    const Zozu::CurveCamera& a = *mCurveInfo->mAsset;
    cam.dofEnabled = a.dofEnabled != 0;
    cam.dofBlur = a.dofBlur.Get();
    cam.dofNearFocusPoint = a.dofNearFocusPoint.Get();
    cam.dofNearFocusFalloff = a.dofNearFocusFalloff.Get();
    cam.dofFarFocusPoint = a.dofFarFocusPoint.Get();
    cam.dofFarFocusFalloff = a.dofFarFocusFalloff.Get();
}
