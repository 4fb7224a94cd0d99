#pragma once
// What a behaviour attaches to an NPC's steering to say how it moves: the acceleration it wants,
// an optional constraint on the integrated velocity, the speed limit, gravity and turning switches
// and the rule for the wanted heading. The concrete kinds are in zNPCSteeringControls.h.

#include "Engine/Game/zNPCSteeringVec.h"

class zNPCBase;
class zNPCEntity;
class zNPCSteering;
class zWallNetPositionXZ;

/// How the steering derives the wanted heading.
enum eHeadingCalcType : int32_t {
    eHeadingCalcType_UsePreviousFrameHeading = 0,
    eHeadingCalcType_UseAcc = 1,
    eHeadingCalcType_UseVel = 2,
    eHeadingCalcType_UseVelNeg = 3,
    eHeadingCalcType_UseVelAcc = 4,
    eHeadingCalcType_UsePercTarget0 = 5,
    eHeadingCalcType_UsePercTargetClosest = 6,
    eHeadingCalcType_UseCustomDir = 7,
    eHeadingCalcType_UseCustomPos = 8,
    eHeadingCalcType_UseCustomCalculation = 9,
};

/// The base of the steering controls; on its own it asks for nothing.
class zNPCSteeringControl {
public:
    struct zWanderData {
        xVec3 prevWanderDir{0.0f, 0.0f, 1.0f};
        float wanderAcc = 0.0f;
        float wanderFOV = 0.0f;
        float wanderJitterPerSec = 0.0f;
        bool ignoreY = false;
        bool enabled = false;
    };
    struct zWallAvoidanceData {
        float avoidanceMaxAcc = 0.0f;
        float avoidanceTime = 0.0f;
        float avoidanceMinDist = 0.0f;
        bool enabled = false;
    };
    struct zPlayerAvoidanceData {
        float avoidanceAcc = 0.0f;
        float avoidanceMaxAcc = 0.0f;
        float avoidanceMaxDist = 0.0f;
        bool ignoreY = false;
        bool enabled = false;
    };
    struct zObjectAvoidanceData {
        float avoidanceMaxAcc = 0.0f;
        float avoidanceTime = 0.0f;
        float avoidanceMinDist = 0.0f;
        bool enabled = false;
    };

    virtual ~zNPCSteeringControl() = default;
    virtual void Enter(const zNPCSteeringControl* /*previous*/) {}
    virtual void Exit() {}
    /// Leaves `acc` as the caller set it (zero).
    virtual void CalculateAcc(xVec3* /*acc*/, float /*dt*/) {}
    /// True when `out` replaces the integrated velocity.
    virtual bool CalculateVelConstraints(const xVec3& /*curVel*/, const xVec3& /*wantedVel*/, float /*dt*/, xVec3* /*out*/) { return false; }

    // The steering terms (zNPCSteeringControlTerms.cpp). False: the term adds nothing; true: `out`
    // holds it.
    /// The acceleration that turns the body's velocity into `wantedVel` by the movement style.
    bool GetVelCorrectionAcc(const xVec3& wantedVel, const xVec3& target, const zNPCSteeringVecLimiter* limiter, zNPCSteeringVec* out, float dt,
                             bool ignoreY) const;
    /// Away from the walls of the net the body would reach within its look-ahead.
    static bool GetWallAvoidanceAcc(const zNPCEntity* body, const zWallNetPositionXZ* position, zWallAvoidanceData* data, zNPCSteeringVec* out,
                                    float dt);
    /// A jittered point ahead of the body.
    static bool GetWanderAcc(const zNPCEntity* body, zWanderData* data, zNPCSteeringVec* out, float dt);
    /// Away from the players within `avoidanceMaxDist`.
    static bool GetPlayerAvoidanceAcc(const zNPCEntity* body, zPlayerAvoidanceData* data, zNPCSteeringVec* out, float dt);
    /// Around the first obstacle ahead, unless it lies within 1.5 of `destination`.
    static bool GetObjectAvoidanceAcc(const zNPCEntity* body, zObjectAvoidanceData* data, zNPCSteeringVec* out, float dt, const xVec3* destination);

    /// Brakes the horizontal wish by `maxAcc`: zero when it stops within dt; false without one.
    bool Brake(const xVec3& wantedVel, float dt, xVec3* out) const;
    /// The NPC template's movement style, for the kinds' `Enter`.
    void TakeMovementStyle();

    zNPCSteering* steering = nullptr;
    zNPCBase* npcBase = nullptr;
    zNPCEntity* npcEntity = nullptr; ///< the body moved; a swarm's child
    zWallNetPositionXZ* wallNetPosition = nullptr;
    eHeadingCalcType headingCalcType = eHeadingCalcType_UseAcc;
    zNPCSteeringDest customHeading;
    float speedLimitXZ = 8.0f;
    bool gravityEnabled = true;
    bool forceApplyGravity = false;
    bool turnSpringEnabled = true;
    bool ignoreYComponent = true;
    uint8_t movementStyle = 0; ///< 0 direct, 1 turn-and-drive
    float maxAcc = 0.0f;       ///< the acceleration budget; set by the kind or behaviour
    zNPCSteeringVecLimiter accLimiter;
};
