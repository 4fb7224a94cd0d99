#pragma once
// The rail camera: it rides a curve camera's camera curve at the point the players' progress along
// the player curve picks, looks toward the viewport's look-at point at a height above the floor
// mount, and takes its field of view, angle offsets, sideways lead and height from the beads.

#include "Engine/Core/x/xCam.h"
#include "Engine/Core/x/xSpringy.h"
#include "Engine/Game/zCamPool.h"
#include "Engine/Game/zCameraCurve.h"
#include "Engine/Game/zCommonPlayer.h"

class zCamSpline : public xCam, public zCamSplineCommonMix {
public:
    void* get_common_mix() override { return static_cast<zCamSplineCommonMix*>(this); }
    const void* get_common_mix() const override { return static_cast<const zCamSplineCommonMix*>(this); }
    /// A fresh camera with its springs' rates.
    void create() override;
    /// Placed on its curves at rest: the shown frame is the goal frame.
    void start() override;
    void update(zScene* scene, float dt) override;
    /// Keeps every player in view unless the look-at point is held on the player curve.
    void FinalAdjust(float dt) override;
    /// The point the viewport camera frames: the players' centre, or a lone player's point drawn
    /// toward the player curve by the record's `LookCurve` percent; snapped onto the player curve
    /// when the record centres on it. The second point is written only for a lone player.
    void GetTargets(xVec3* Pos0, xVec3* Pos1) const override;
    bool IsRail() const override { return true; }

    /// The mount height follows the viewport camera's blended floor mount.
    void UpdateFloorMount(float dt);
    /// Yaw, pitch and roll goals for looking from `fromPos` at the look-at point raised to
    /// `mTargetyOffset` above the mount.
    void CalcOrientGoals(const xVec3& fromPos);
    /// The sideways lead goal: `lead`, kept inside the side margins of the players while the
    /// viewport's look-at point is not blending.
    void CalcXOffsetGoal(float lead);
    /// The bead's walls and field of view.
    void ApplyBeadSettings(const zCameraCurve::BeadInfo& beadInfo);

    float mTargetyOffset = 2.0f;
    xSpringyF32 mMountY;
    xSpringyF32 mXOffset;
    xSpringyF32 mYOffset;
    xSpringyAngle mYaw, mPitch, mRoll;
    bool mCurveAsCenter = false;

private:
    /// The goal frame (`coll_mat`, `coll_spatial`) and the shown one (`mat`, `spatial`).
    void SetGoalFrame(const xMat3x3& rotation, const xVec3& position);
    void SetShownFrame(const xMat3x3& rotation, const xVec3& position);
    /// The rotation of the three angle goals.
    xMat3x3 GoalRotation() const;
};

extern zCamPool<zCamSpline> sCamCurveRailPool;
