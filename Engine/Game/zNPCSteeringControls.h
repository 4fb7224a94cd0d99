#pragma once
// The steering control kinds behaviours attach: stop, stand still, wander, flee, move to a point,
// follow a player, jump, follow a path and float. Each combines its terms in a fixed order until
// its `maxAcc` budget is spent.

#include "Engine/Game/zNPCSteeringControl.h"
#include "Engine/Game/zPIDController3.h"
#include "Engine/Game/zWallNetDestinationXZ.h"

class zPlayer;
class zSteeringPath;

/// Brakes to a standstill by `maxAcc`.
class zNPCSteeringStopControl : public zNPCSteeringControl {
public:
    bool CalculateVelConstraints(const xVec3& curVel, const xVec3& wantedVel, float dt, xVec3* out) override;
};

/// Holds the body still: the velocity is always zero.
class zNPCSteeringNoMoveControl : public zNPCSteeringControl {
public:
    bool CalculateVelConstraints(const xVec3& curVel, const xVec3& wantedVel, float dt, xVec3* out) override;
};

/// Wanders, keeping off the walls.
class zNPCSteeringWanderControl : public zNPCSteeringControl {
public:
    void Enter(const zNPCSteeringControl* previous) override;
    void CalculateAcc(xVec3* acc, float dt) override;

    zWanderData wanderData;
    zWallAvoidanceData wallAvoidanceData;
    zNPCSteeringAccumulator accAccum;
};

/// Runs away from a point at full speed, keeping off the walls.
class zNPCSteeringFleeControl : public zNPCSteeringControl {
public:
    void Enter(const zNPCSteeringControl* previous) override;
    void CalculateAcc(xVec3* acc, float dt) override;

    zWanderData wanderData;
    zWallAvoidanceData wallAvoidanceData;
    zNPCSteeringDest fleeDestination;
    zNPCSteeringAccumulator accAccum;

private:
    bool GetFleeAcc(zNPCSteeringVec* out, float dt) const;
};

/// Moves to a point: seeks it, or arrives there and brakes, on its wall net where it has one.
class zNPCSteeringMoveToControl : public zNPCSteeringControl {
public:
    void Enter(const zNPCSteeringControl* previous) override;
    void CalculateAcc(xVec3* acc, float dt) override;
    virtual bool GetSeekAcc(zNPCSteeringVec* out, float dt);
    virtual bool GetArriveAcc(zNPCSteeringVec* out, float dt);

    zWanderData wanderData;
    zWallAvoidanceData wallAvoidanceData;
    zPlayerAvoidanceData playerAvoidanceData;
    zObjectAvoidanceData objectAvoidanceData;
    zNPCSteeringDest destination;
    zPIDController3 pidController;
    float arriveTolerance2 = 0.0f; ///< squared
    int32_t arriveToDest = 0;      ///< brake at the destination rather than pass it
    bool useWallNet = false;
    zNPCSteeringAccumulator accAccum;
    zWallNetDestinationXZ wallNetDestination;

protected:
    /// The point to steer for: on the wall net when the destination is there, else the point.
    xVec3 Target();
    float BodyRadius() const;
};

/// Moves to a followed player (through `destination`), passing obstacles on the player's side.
class zNPCSteeringFollowPlayerControl : public zNPCSteeringMoveToControl {
public:
    struct zFollowPlayerAvoidanceData {
        float avoidanceMinAcc = 0.0f;
        float avoidanceMaxAcc = 0.0f;
        float avoidanceTime = 0.0f;
        float avoidanceMinDist = 0.0f;
        float avoidanceSphereRad = 0.0f;
        bool enabled = false;
    };

    void CalculateAcc(xVec3* acc, float dt) override;
    /// A cylinder swept ahead of the body through the physics world, ignoring the body and the
    /// player: sideways towards the player's side of the nearest obstacle.
    bool GetObjectAvoidanceAcc(zFollowPlayerAvoidanceData* data, zNPCSteeringVec* out, float dt);

    zPlayer* player = nullptr;
    zFollowPlayerAvoidanceData followAvoidanceData;
};

/// Launches once per attachment towards a point, or up to a height.
class zNPCSteeringJumpControl : public zNPCSteeringControl {
public:
    void Enter(const zNPCSteeringControl* previous) override;
    void CalculateAcc(xVec3* acc, float dt) override;
    /// The launch velocity that peaks `apexHeight` above the higher end.
    void GetJumpVelFromHeight(xVec3& out, const xVec3& start, const xVec3& dest) const;

    float apexHeight = 0.0f;
    float launchVelXZ = 0.0f;
    float maxLaunchVelY = 0.0f;
    zNPCSteeringDest destination;
    zNPCSteeringAccumulator accAccum;
    bool useHeight = false;
    bool jumped = false;
};

/// Follows a steering path; brakes without one or at its end.
class zNPCSteeringFollowPathControl : public zNPCSteeringControl {
public:
    zNPCSteeringFollowPathControl();
    void Enter(const zNPCSteeringControl* previous) override;
    void CalculateAcc(xVec3* acc, float dt) override;
    bool CalculateVelConstraints(const xVec3& curVel, const xVec3& wantedVel, float dt, xVec3* out) override;
    /// Towards the path's point 0.7 ahead of the body's projection.
    virtual bool GetSeekAcc(zNPCSteeringVec* out, float dt);

    /// How far ahead along the path the seek aims.
    static constexpr float kLookAhead = 0.7f;

    zWanderData wanderData;
    zNPCSteeringAccumulator accAccum;
    zSteeringPath* path = nullptr;
};

/// Floats by `floatAcc`, without gravity.
class zNPCSteeringFloatControl : public zNPCSteeringControl {
public:
    void Enter(const zNPCSteeringControl* previous) override;
    /// `floatAcc`·dt: the steering multiplies by dt once more, so the float is dt-squared per frame.
    void CalculateAcc(xVec3* acc, float dt) override;

    xVec3 floatAcc{0.0f, 0.0f, 0.0f};
};
