#pragma once
// Turns a character's head (a contiguous range of bones) toward a point in the world after the
// animation has produced its joint matrices. The owner asks every frame; an accepted location blends
// in over half a second on an ease-in-out curve, holds, and blends out once nobody asks any more.

#include "Engine/Core/x/xQuat.h"
#include "Source/Engine/Math/Matrix.h"

namespace World {
class xOGModel;
}
struct xAnimPlay;

/// out = (right.v / |right|^2, up.v / |up|^2, at.v / |at|^2): v in m's frame with its scale removed.
void xMat3x3Tolocal(xVec3* out, const xMat3x3* m, const xVec3* v);

class zBoneTracker {
public:
    enum eTrackingState {
        TRACKING_OFF = 0,
        TRACKING_BEGIN_LOOK_AT = 1,
        TRACKING_LOOK_AT = 2,
        TRACKING_BLEND_LOOK_AT = 3,
        TRACKING_END_LOOK_AT = 4,
        numTrackingState = 5
    };

    xVec3 lastAtVector;    ///< last direction applied (model-local, unit)
    xVec3 lastSetAtVector; ///< last direction applied while not blending out
    World::xOGModel* model;
    xVec3 lookAtLocation; ///< world space
    int rootBone;         ///< the rotation pivots about this bone's position
    int lastHeadBone;     ///< inclusive
    int facingDirBone;    ///< the bone whose at axis is turned toward the target
    xQuat prevResultQuat;
    bool lookAtSet;
    float blendAmt;
    float blendIncrement;
    float blendTimer;
    float BLEND_TIME;
    float currentPitch, pitchMin, pitchMax;
    float currentYaw, yawMin, yawMax;
    float distanceThreshold;
    bool stopTrackingWhenClipped; ///< kept for the owner; the tracker itself never reads it
    eTrackingState trackingState;

    /// Empty ranges (min 1, max -1) and a threshold of -1: nothing is accepted until SetLimits.
    void InitBoneTracker(World::xOGModel* model, int rootBone, int lastHeadBone, int facingDirBone);
    /// Back to off with no blend; limits and bones stay.
    void Reset();
    void SetLimits(float pitchMin, float pitchMax, float yawMin, float yawMax, float distanceThreshold, bool stopTrackingWhenClipped);
    /// Offers a target for this frame; accepted only within the distance and the yaw and pitch limits.
    void LookAtLocation(const xVec3* target, bool blend);
    /// Once per frame: the state step, the blend step, then the offer is forgotten.
    void Update(float dt);
    /// Turns the head bones of the joint matrices; the other arguments are those of the hook.
    void ApplyBoneModificationAfterAnimatrices(xAnimPlay* play, Math::Matrix43* matrices, xQuat* quats, xVec3* scales,
                                               xVec3* translations, int count);
    void ChangeState(eTrackingState state);

private:
    void UpdateBlend(float dt);
    /// The model-local unit direction to the target, or fallback when it is too short.
    xVec3 LocalDirection(const xVec3& target, const xVec3& fallback) const;
    bool WithinLimits(float yaw, float pitch) const;
};

/// Yaw and pitch of a model-local unit direction, each in [-pi, pi).
void zBoneTrackerAngles(const xVec3& dir, float* yaw, float* pitch);
