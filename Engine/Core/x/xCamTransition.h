#pragma once
// A camera transition: a placed object that level logic fires with "Camera Transition Begin" to
// move a viewport's view, by a blend of its time, to a placed camera object or back to the
// viewport's default camera. When the blend ends, it receives "Camera Transition Done". A curve
// transition instead picks one of two cameras by where the players stand along a curve and blends to
// it by how far they walk along it.

#include "Engine/Core/x/xCamBias.h"
#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Core/x/xSpringy.h"
#include "Engine/Core/x/xVec3.h"
#include "Engine/Schema/LevelObjects.h"

class xCamGroup;
class xCamTransition;
class zTrigger;
namespace World {
class CurveEntity;
}

// The weight of a curve transition's blend (`xCamPathBias`) follows the players along a curve. The
// plane through the viewport's look-at point, across the line between the curve's ends, cuts the
// curve at a parameter u; the weight is how much of the curve the players have walked from the end
// they stood nearer when the blend began, sprung so that it never jumps. It ends when it settles on
// an end after the players have stood along the curve: at 1 on the blend's destination, at 0 back on
// its source.

/// A guess for CurveIntersectPlane that asks for the whole curve.
constexpr float kCamPathNoGuess = 1e38f;

class xCamPathBias : public xCamBias {
public:
    /// Lays the weight along `curve` for `trans`: the curve's end points, and the mapping plane's
    /// normal from the first end toward the second.
    void Init(xCamTransition* trans, World::CurveEntity* curve);
    /// Starts from the blend's source toward where the viewport's look-at point stands.
    void Start(int viewportIndex) override;
    void Update(float dt) override;
    float GetBias() override;
    /// The blend turned around: the weight is mirrored and runs the other way along the curve.
    void Reverse() override;
    bool IsActive() override { return mIsActive; }
    bool DidComplete() override { return !mIsActive; }

    /// u = the parameter where the plane through p with the mapping normal cuts the curve: 0 or 1
    /// when both ends lie on one side; searched near `guessU` (within `mGuessSpanU`) unless the guess
    /// is above 5e37.
    void CurveIntersectPlane(const xVec3& p, float& u, float guessU);
    /// The look-at point of the weight's viewport.
    xVec3 LookAt() const;

    xSpringyF32 mBias;
    float mLastU = 0.0f;
    World::CurveEntity* mCurve = nullptr;
    xCamTransition* mTrans = nullptr;
    xVec3 mMappingPlaneNormal{0.0f, 0.0f, 0.0f};
    float mGuessSpanU = 0.0f;
    xVec3 mCurveEnd0{0.0f, 0.0f, 0.0f}, mCurveEnd1{0.0f, 0.0f, 0.0f};
    /// The players stood in the curve's second half when the transition started.
    int mReversed = 0;
    /// +1: the weight grows with u; -1: it shrinks.
    int mDirection = 1;
    bool mIsActive = false;
    /// The players have stood strictly between the curve's ends since the start.
    bool mOnPath = false;
    int viewportIndex = 0;

private:
    xVec3 PointAt(float u) const;
    float PlaneDistance(const xVec3& q, const xVec3& p) const { return xVec3Dot(xVec3Difference(q, p), mMappingPlaneNormal); }
    float GoalOf(float u) const { return mDirection > 0 ? u : 1.0f - u; }
    void Follow(float u);
};

class xCamTransition : public World::xOGEntity {
public:
    /// Hands the destination camera to the camera group of that viewport (0 to 3), blended over the
    /// record's time; a curve transition hands over its source or destination camera, blended by its path.
    void Start(int viewportIndex);
    bool IsCurve() const { return mType == Zozu::transition_time::Curve; }
    /// The seconds of the blend: a time transition's time, 0 for a curve transition.
    float Time() const;

    const Zozu::transition_time* mAsset = nullptr;
    int mType = 0;
    /// Whether the last start handed a camera over; cleared when its blend ends or becomes a cut.
    bool mActive = false;
    /// A weight lent to the blend in place of its own time weight; null when none is lent.
    xCamBias* mCamBlendBias = nullptr;
    /// The group of the viewport the transition last started on.
    xCamGroup* mCamGroup = nullptr;
    /// A curve transition's volume: it starts only while the viewport's look-at point is inside.
    zTrigger* mTransitionVolume = nullptr;
    /// The weight a curve transition lends its blends.
    xCamPathBias mPathBias;
    /// Whether it has said that, as a curve transition, it lacks a part.
    bool mCurveReported = false;

private:
    void StartCurve(int viewportIndex);
    /// The cameras, volume and curve of a curve transition, found when they exist; the part missing, or null.
    const char* FindCurveParts(xBase*& source, xBase*& destination);
};

/// "Camera Transition Begin" starts the transition on the viewport its first word names (counted
/// from 1, 0 meaning the first); every other event is ignored.
void zCamTransition_EventCB(xBase* from, xBase* to, unsigned int toEvent, Zozu::EventAny* params);
