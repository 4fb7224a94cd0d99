/*
 * Starts camera changes asked for by an event and supplies the weight for those that follow a
 * curve. The event handler picks a viewport and calls Start, which either moves over a fixed time
 * to a named or default camera or hands over to StartCurve. There the place of the look-at point
 * along the curve decides which camera to go to, and the path bias is lent as the blend's weight.
 * While that bias is active, Update finds the place again from the last one, and a spring pulls
 * the weight toward the matching goal until it settles at an end.
 */
#include "Engine/Core/x/xCamTransition.h"

#include "Engine/Core/x/xCam.h"
#include "Engine/Core/x/xMath.h"
#include "Engine/Game/zCamPlaced.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zTrigger.h"
#include "Engine/Game/zViewport.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/CurveEntity.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/EntityManager.h"

#include <algorithm>
#include <cmath>

namespace {

// A guess above this asks for the whole curve.
constexpr float kPathGuessNone = 5e37f;
// The players move little from frame to frame: the search starts this much of the curve either side
// of where they stood.
constexpr float kPathGuessSpan = 0.1f;
// The spring's rate, per second: the rate of every follower that sets no other.
constexpr float kPathResponse = 10.0f;
// The search stops when the interval's points are closer than 0.25.
constexpr float kPathCloseSq = 0.0625f;
// A float parameter cannot be halved usefully more often than this.
constexpr int kPathMaxHalvings = 32;
// Within this of an end the weight has settled there.
constexpr float kPathSettled = 0.001f;

// Zero is a sign of its own, so a point lying exactly on the plane still differs from one on
// either side and can bound the search.
int PathSign(float d) { return d < 0.0f ? -1 : d > 0.0f ? 1 : 0; }

// The live curve entity of an id; null when the id has none or names something else.
World::CurveEntity* PathCurve(uint64_t id) {
    const World::EntityManager* manager = World::GetEntityManager();
    World::EntityHandleBase* h = manager ? manager->FindHandle(id) : nullptr;
    if (!h || !h->entity || !Util::RTTID_DerivesFrom(h->entity->typeID, Util::RTTID_IndexOfName("Curve"))) return nullptr;
    return static_cast<World::CurveEntity*>(h->entity);
}

constexpr unsigned int kEventCameraTransitionBegin = 0x7C2B3753;
// The priority every camera a transition brings in carries.
constexpr uint8_t kTransitionPriority = 0x81;
// Viewport words count from 1.
constexpr int kTransitionViewportWords = 4;

unsigned long long TransitionId(const xCamTransition& t) { return static_cast<unsigned long long>(t.id); }

// The follow camera will start behind the way the first player's model faces.
void PlaceBehindFirstPlayer(zCamDriver& follow) {
    zPlayer* first = globals.players.playerArray[0];
    const xMat4x3* model = first ? first->GetMat() : nullptr;
    if (!model) return;
    follow.resetBasis.theta = xAngleClampFast(xatan2(model->at.x, model->at.z) + kPi);
    follow.resetComponents |= kCamResetTheta;
}

} // namespace

// A curve transition reports 0 because its weight comes from a position on the curve, not from a
// clock.
float xCamTransition::Time() const { return IsCurve() ? 0.0f : mAsset->TransitionType_data.Time.mTime.Get(); }

void xCamTransition::Start(int viewportIndex) {
    if (mType != Zozu::transition_time::Time && mType != Zozu::transition_time::Curve) {
        OSReport("camera transition 0x%016llX: transition type %d is neither time (0) nor curve (1); not started\n", TransitionId(*this), mType);
        return;
    }
    if (IsCurve()) {
        StartCurve(viewportIndex);
        return;
    }
    const float time = Time();
    // NaN compares unequal to everything, so the zero test further down could not catch it.
    if (std::isnan(time)) {
        OSReport("camera transition 0x%016llX: its time is not a number; not started\n", TransitionId(*this));
        return;
    }
    zCam* cam = zViewportGetCamera(viewportIndex);
    if (!cam) return;
    mCamGroup = &cam->camGroup;
    xCamTransitionParams params{};
    params.priority = kTransitionPriority;
    params.blend_time = time;
    params.mTransitionObject = this;
    if (mAsset->destType.Get() == Zozu::transition_time::eDestCamTypeDestination) {
        // A destination that names nothing leaves the default camera to go back to.
        if (xBase* target = zSceneFindObject(mAsset->mDestCameraID.Get())) {
            zCamPlacedActivate(*target, viewportIndex, &params, false, mActive);
            return;
        }
    }
    xCam* fallback = cam->zCamGetDefault();
    if (!fallback) return;
    // Only an instant cut turns the follow camera behind the player; with a blend time its own
    // angle is left alone.
    if ((fallback->flags & kCamFollow) && time == 0.0f) PlaceBehindFirstPlayer(*static_cast<zCamDriver*>(fallback));
    mActive = mCamGroup->transition_to(*fallback, &params, false, false);
}

// Returns the name of the first part that is missing, or null when all four are there. The trigger
// and the curve are kept once found, while both cameras are looked up again on each call.
const char* xCamTransition::FindCurveParts(xBase*& source, xBase*& destination) {
    const Zozu::transition_time::CurveTransition& curve = mAsset->TransitionType_data.Curve;
    // Objects made after the transition are found at its first start.
    if (!mTransitionVolume) mTransitionVolume = zTriggerOf(zSceneFindObject(curve.mTriggerID.Get()));
    if (!mPathBias.mCurve) mPathBias.Init(this, PathCurve(curve.mCurveID.Get()));
    destination = mAsset->destType.Get() == Zozu::transition_time::eDestCamTypeDestination ? zSceneFindObject(mAsset->mDestCameraID.Get()) : nullptr;
    source = zSceneFindObject(curve.mSrcCameraID.Get());
    if (!destination) return "destination camera";
    if (!source) return "source camera";
    if (!mTransitionVolume) return "trigger volume";
    if (!mPathBias.mCurve) return "curve";
    return nullptr;
}

void xCamTransition::StartCurve(int viewportIndex) {
    zCam* cam = zViewportGetCamera(viewportIndex);
    if (!cam) return;
    mCamGroup = &cam->camGroup;
    xBase *source = nullptr, *destination = nullptr;
    if (const char* missing = FindCurveParts(source, destination)) {
        // Reported once per transition, since the same event can arrive again and again with the
        // part still missing.
        if (!mCurveReported) OSReport("camera transition 0x%016llX: the curve transition's %s is missing; it does nothing\n", TransitionId(*this), missing);
        mCurveReported = true;
        return;
    }
    // While a blend runs on the path weight it already follows the players.
    if (mActive && mPathBias.IsActive()) return;
    const xVec3 lookAt = cam->cameraLookAt;
    if (!mTransitionVolume->PointIntersects(lookAt)) return;
    mPathBias.viewportIndex = viewportIndex;
    float u = 0.0f;
    // No guess is given, so the whole curve is searched: nothing is known yet about where the
    // look-at point was before.
    mPathBias.CurveIntersectPlane(lookAt, u, kCamPathNoGuess);
    mPathBias.mReversed = u >= 0.5f;
    // The nearer half of the curve decides: u = 0.7 goes to the destination with mReversed set, u
    // = 0.2 to the source with it clear.
    xBase* target = u >= 0.5f ? destination : source;
    // The camera for this half is already the primary one, so there is nothing to blend to.
    if (mCamGroup->primary && mCamGroup->primary->owner == target->id) return;
    xCamTransitionParams params{};
    params.priority = kTransitionPriority;
    params.blend_time = 0.0f;
    params.mTransitionObject = this;
    // The path weight stands in for a timed one, which is why blend_time is 0 above. It is set
    // before the activation so that it is in place when that call runs.
    mCamBlendBias = &mPathBias;
    zCamPlacedActivate(*target, viewportIndex, &params, false, mActive);
}

World::Entity* Zozu::transition_time::Create(World::EntityHandleBase* handle, transition_time* asset) {
    if (!World::xOGEntityRecordFits(handle, asset)) return nullptr;
    xCamTransition* t = World::xOGEntityNew<xCamTransition>(handle);
    if (!t) return nullptr;
    xBaseInit(t, &asset->base);
    t->linkArray = &asset->EventLinksNew;
    t->eventFunc = zCamTransition_EventCB;
    t->mAsset = asset;
    t->mType = static_cast<int>(asset->mType.Get());
    // Either lookup may find nothing this early; FindCurveParts repeats the ones that failed when
    // the transition starts.
    if (t->IsCurve()) {
        t->mTransitionVolume = zTriggerOf(zSceneFindObject(asset->TransitionType_data.Curve.mTriggerID.Get()));
        t->mPathBias.Init(t, PathCurve(asset->TransitionType_data.Curve.mCurveID.Get()));
    }
    return t;
}

void zCamTransition_EventCB(xBase*, xBase* to, unsigned int toEvent, Zozu::EventAny* params) {
    if (toEvent != kEventCameraTransitionBegin) return;
    auto* t = static_cast<xCamTransition*>(to);
    if (zEntEventParamsMissing("camera transition", t, toEvent, params)) return;
    const int word = static_cast<const Zozu::EventActionPlay*>(params)->param0.Get();
    if (word > kTransitionViewportWords) {
        OSReport("camera transition 0x%016llX: viewport %d does not exist (1 to %d); not started\n", TransitionId(*t), word,
                 kTransitionViewportWords);
        return;
    }
    // Words 0 and 1, and negative ones, give viewport index 0; word 2 gives 1 and word 4 gives 3.
    t->Start(word > 1 ? word - 1 : 0);
}

void xCamPathBias::Init(xCamTransition* trans, World::CurveEntity* curve) {
    mTrans = trans;
    mCurve = curve;
    mGuessSpanU = kPathGuessSpan;
    mBias.mResponse = kPathResponse;
    mIsActive = false;
    // Without a curve the end points and the normal stay unset, so mCurve must be tested before
    // the bias is used.
    if (!curve) return;
    mCurveEnd0 = PointAt(0.0f);
    mCurveEnd1 = PointAt(1.0f);
    // The plane faces along the straight line from the curve's start to its end, so progress is
    // measured in that direction however the curve bends between them.
    mMappingPlaneNormal = xVec3UnitOrSelf(xVec3Difference(mCurveEnd1, mCurveEnd0));
}

xVec3 xCamPathBias::PointAt(float u) const {
    const Math::Vector3 p = mCurve->spline.GetPoint(u);
    return {p.x, p.y, p.z};
}

xVec3 xCamPathBias::LookAt() const { return zViewportGetCamera(viewportIndex)->cameraLookAt; }

// Finds the curve parameter where the plane through p, square to the line between the curve's
// ends, cuts the curve. It narrows an interval whose ends lie on different sides of the plane,
// then interpolates inside it.
void xCamPathBias::CurveIntersectPlane(const xVec3& p, float& u, float guessU) {
    const float s0 = PlaneDistance(mCurveEnd0, p), s1 = PlaneDistance(mCurveEnd1, p);
    // Both ends on one side means p lies before or past the curve: distances 2 and 9 give u = 0,
    // while -9 and -2 give u = 1.
    if ((s0 < 0.0f) == (s1 < 0.0f)) {
        u = s0 >= 0.0f ? 0.0f : 1.0f;
        return;
    }
    float lo = 0.0f, hi = 1.0f;
    xVec3 pLo = mCurveEnd0, pHi = mCurveEnd1;
    float dLo = s0, dHi = s1;
    if (guessU <= kPathGuessNone) {
        // A guess of 0.95 searches 0.85 to 1. If the plane does not cross that stretch, the whole
        // curve remains the interval.
        const float gLo = std::clamp(guessU - mGuessSpanU, 0.0f, 1.0f), gHi = std::clamp(guessU + mGuessSpanU, 0.0f, 1.0f);
        const xVec3 qLo = PointAt(gLo), qHi = PointAt(gHi);
        const float eLo = PlaneDistance(qLo, p), eHi = PlaneDistance(qHi, p);
        // Kept only when the plane passes between the two points or through one of them.
        if (PathSign(eLo) != PathSign(eHi)) {
            lo = gLo, hi = gHi, pLo = qLo, pHi = qHi, dLo = eLo, dHi = eHi;
        }
    }
    // A point on the plane is the answer; the others are halved toward it, each end keeping its side.
    for (int i = 0; i < kPathMaxHalvings && dLo != 0.0f && dHi != 0.0f && xVec3Difference(pHi, pLo).length2() > kPathCloseSq; ++i) {
        const float mid = 0.5f * (lo + hi);
        const xVec3 pMid = PointAt(mid);
        const float dMid = PlaneDistance(pMid, p);
        if (dMid == 0.0f) {
            u = mid;
            return;
        }
        if (PathSign(dMid) == PathSign(dLo)) lo = mid, pLo = pMid, dLo = dMid;
        else hi = mid, pHi = pMid, dHi = dMid;
    }
    if (dLo == 0.0f) u = lo;
    else if (dHi == 0.0f) u = hi;
    else u = std::clamp(lo + (hi - lo) * -dLo / (dHi - dLo), lo, hi);
}

void xCamPathBias::Start(int viewport) {
    viewportIndex = viewport;
    float u = 0.0f;
    CurveIntersectPlane(LookAt(), u, kCamPathNoGuess);
    mLastU = u;
    mDirection = mReversed ? -1 : 1;
    mBias.Snap(0.0f);
    mBias.mGoal = GoalOf(u);
    // Stays false when the goal is already at an end, which keeps Update from finishing the blend
    // before the curve has been entered.
    mOnPath = mBias.mGoal > 0.0f && mBias.mGoal < 1.0f;
    mIsActive = true;
}

void xCamPathBias::Follow(float u) {
    mLastU = u;
    mBias.mGoal = GoalOf(u);
    // Set but never cleared here: once the goal has been strictly between 0 and 1, reaching either
    // end may finish the blend.
    if (mBias.mGoal > 0.0f && mBias.mGoal < 1.0f) mOnPath = true;
}

void xCamPathBias::Update(float dt) {
    if (!mIsActive) return;
    float u = mLastU;
    // The last parameter serves as the guess, so a small move needs only a short stretch of the
    // curve searched.
    CurveIntersectPlane(LookAt(), u, mLastU);
    Follow(u);
    mBias.Update(dt);
    const bool atEnd = mBias.mGoal == 0.0f || mBias.mGoal == 1.0f;
    // The spring only draws near its goal, so within 0.001 counts as arrived, and the snap makes
    // the final weight exactly 0 or 1.
    if (mOnPath && atEnd && std::fabs(mBias.mCurrent - mBias.mGoal) <= kPathSettled) {
        mBias.Snap(mBias.mGoal);
        mIsActive = false;
    }
}

// The clamp keeps the mix between the two cameras even if the spring's value leaves the range.
float xCamPathBias::GetBias() { return std::clamp(mBias.mCurrent, 0.0f, 1.0f); }

void xCamPathBias::Reverse() {
    mDirection = -mDirection;
    // Weight, goal and velocity are mirrored together so the motion carries on unbroken: 0.3
    // heading for 0.8 becomes 0.7 heading for 0.2, at the same speed the other way.
    mBias.mCurrent = 1.0f - mBias.mCurrent;
    mBias.mGoal = 1.0f - mBias.mGoal;
    mBias.mVelocity = -mBias.mVelocity;
}
