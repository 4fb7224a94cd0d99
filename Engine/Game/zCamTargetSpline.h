#pragma once
// The curve look-at camera: a two-player camera over a curve camera's curves. The players' progress
// along the player curve picks a point on the camera curve that the camera keeps in view beside the
// players, and the beads there scale its rest orbit, turn and roll it, move its walls and set its
// field of view and height.

#include "Engine/Core/x/xSpringy.h"
#include "Engine/Game/zCam2Player.h"
#include "Engine/Game/zCamPool.h"
#include "Engine/Game/zCameraCurve.h"

class zCamTargetSpline : public zCam2Player, public zCamSplineCommonMix {
public:
    void* get_common_mix() override { return static_cast<zCamSplineCommonMix*>(this); }
    const void* get_common_mix() const override { return static_cast<const zCamSplineCommonMix*>(this); }
    /// The two-player camera's fresh state, placed-camera priority, springs at their rates.
    void create() override;
    /// Placed on its curves with the beads' settings there, the orbit at rest and raised by the
    /// bead's height.
    void start() override;
    void update(zScene* scene, float dt) override;
    /// The players' centre, or, when the record centres on the player curve, the curve's point
    /// nearest it.
    void GetTargets(xVec3* a, xVec3* b) const override;

    /// The beads' settings at the follower: the secondary target on the smoothed camera-curve point,
    /// the rest orbit, the height goal, the walls and the field of view.
    void ApplyBeadSettings(const zCameraCurve::BeadInfo& beadInfo);

    xSpringyF32 mYOffset;
};

extern zCamPool<zCamTargetSpline> sCamCurvePOIPool;
