#pragma once
// A curve camera placed in a level: the players' progress along a player curve picks a point on a
// camera curve and the camera settings keyed by beads along the player curve. The object owns no
// camera; it borrows one from the pool of its camera type and hands it to a viewport.

#include "Engine/Core/x/xCam.h"
#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Core/x/xParabola.h"
#include "Engine/Core/x/xVec3.h"
#include "Engine/Schema/LogicRecords.h"

class zCamPoolBase;
namespace World {
class CurveEntity;
}

/// The two curves a curve camera follows.
enum eCamCurve : int { eCamCurve_Player = 0, eCamCurve_Camera = 1 };

/// Camera types of a curve-camera record.
constexpr uint32_t kCurveCamLookAt = 0;
constexpr uint32_t kCurveCamRail = 1;

class zCameraCurve : public World::xOGEntity {
public:
    /// The settings interpolated between the beads around the players' position.
    struct BeadInfo {
        int mBeadIndex;       ///< the bead that starts the segment
        float mBeadIndexFrac; ///< 0 to 1 inside the segment; beyond when the players are past the beads
        float mCurveU[2];     ///< player-curve parameter as given (unclamped), camera-curve parameter
        xVec3 mCurvePos[2];   ///< player-curve point (only on request), camera-curve point
        float mDistanceScale, mYawOffset, mPitchOffset, mRollOffset, mTargetRadius, mTargetMarginAngle, mLeadOffset, mYOffset,
            mNearWallScale, mFarWallScale;
        float mFOV; ///< radians; the other angles are degrees
    };

    /// Follows the players along the beads of one curve object.
    class Follower {
    public:
        /// Moves to player-curve parameter `playerU`: the segment, the camera-curve point and the
        /// interpolated settings.
        void UpdatePosition(float playerU);
        /// The bead info; with `withPlayerPoint`, the player-curve point is made current first.
        const BeadInfo& InterpBeadInfo(bool withPlayerPoint);

        bool mValidPlayerPathPos = false;
        zCameraCurve* mCurves = nullptr;
        BeadInfo mInfo{};
    };

    /// Binds the record: its curves, and the pool of its camera type. A record the cameras cannot
    /// follow (not two curves, fewer than two beads, beads past its blob, a curve missing, an unknown
    /// camera type) is reported and gets no pool: it is never activated.
    void Init(const Zozu::CurveCamera* record);
    /// Finds the curve entity the record names for `whichCurve`; none leaves it empty.
    void InitOneCurve(eCamCurve whichCurve);
    /// Borrows a camera of the record's type, sets it on this object's curves and hands it to
    /// viewport `viewportIndex` (0 to 3): the group's `transition_to` result; false without a pool.
    bool Activate(int viewportIndex, const xCamTransitionParams* transitionParams, bool forceRestart);

    /// The segment of player-curve parameter u: the last bead at or below u clamped to 0..1, or 0
    /// below the first bead.
    int FindBeadPlayerU(float u) const;
    int BeadCount() const { return static_cast<int>(mAsset->NumCurvesData.TwoCurve.BeadValues.count.Get()); }
    const Zozu::CameraBead& Bead(int i) const {
        return reinterpret_cast<const Zozu::CameraBead*>(mAsset->NumCurvesData.TwoCurve.BeadValues.data.Get())[i];
    }
    /// The parameter of the player curve's point nearest `point` (and the point, when asked); a
    /// `guess` outside 0..1 searches the whole curve.
    float ProjectOnPlayerCurve(const xVec3& point, float guess, xVec3* onCurve = nullptr) const;
    /// The point of the player or camera curve at parameter u.
    xVec3 CurvePoint(eCamCurve whichCurve, float u) const;

    const Zozu::CurveCamera* mAsset = nullptr;
    World::CurveEntity* mCurve[2] = {};
    zCamPoolBase* mCamPool = nullptr;

private:
    /// Why the record cannot be followed, or null.
    const char* Fault() const;
};

/// "Switch" activates without transition; the debug reset binds the record again.
void zCameraCurve_EventCB(xBase* from, xBase* to, unsigned int toEvent, Zozu::EventAny* params);

/// What both curve camera kinds add next to their camera base: the curve object they follow, the
/// follower and the smoothed camera-curve point.
class zCamSplineCommonMix {
public:
    /// Takes `curve` and places the follower by a search of the whole player curve for the
    /// viewport's players' midpoint; the smoothed point rests on the camera-curve point.
    virtual void SetCurves(int viewportIndex, zCameraCurve* curve);
    virtual ~zCamSplineCommonMix() = default;
    /// Moves the follower to the viewport's players' midpoint, searching from where it was.
    void UpdatePaths(int viewportIndex, float dt);
    /// Copies the curve record's depth of field into `cam`.
    void CopyDepthOfField(xCam& cam) const;

    zCameraCurve* mCurveInfo = nullptr;
    zCameraCurve::Follower mCurveFollower;
    xSpringyVec3 mCameraPathPosSprung;
};
