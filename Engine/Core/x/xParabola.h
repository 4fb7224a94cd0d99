#pragma once
// Ballistic flights: a start point, a start velocity and a downward gravity, with the generators
// that join two points given the launch speed, the lowest speed or the height of the apex.

#include "Engine/Core/x/xVec3.h"

struct xParabola {
    xVec3 initPos;
    xVec3 initVel;
    float gravity; ///< a positive magnitude acting downward along y
    float minTime;
    float maxTime; ///< flight time to the target

    /// The flight reaching `to` at speed `launchVel`: the flatter arc when `lowArc`, else the higher.
    /// A target out of reach gives false, or, when `allowMinVelocity`, the lowest-speed flight with its
    /// velocity scaled to `launchVel`.
    static bool GenerateParabolaFromLaunchVelocity(xParabola& parabola, const xVec3& from, const xVec3& to, float launchVel, float gravity, bool lowArc,
                                                   bool allowMinVelocity);
    /// The flight that reaches `to` with the lowest launch speed.
    static void GenerateMinVelocityParabola(xParabola& parabola, const xVec3& from, const xVec3& to, float gravity);
    /// The flight whose apex lies `apexHeight` above the higher end point (above the start when
    /// `apexFromStart` or when the target is not higher).
    static void GenerateParabolaFromApexHeight(xParabola& parabola, const xVec3& from, const xVec3& to, float gravity, float apexHeight, bool apexFromStart);
    /// The flight from `from` up to the height `apex` and down to `to`; it may land `earlyLanding`
    /// seconds before it reaches the apex.
    static void GenerateParabolaThroughApex(xParabola& parabola, const xVec3& from, const xVec3& to, float gravity, float apex, float earlyLanding);

    /// The position at time `t`.
    xVec3 PositionAt(float t) const;
};

/// A spring toward a goal, at rate `mResponse` (1/s).
struct xSpringy {
    float mResponse = 0.0f;
};

/// A critically damped spring pulling a 3-D value toward its goal; its step is exact, so stable for
/// any frame time.
struct xSpringyVec3 : xSpringy {
    xVec3 mVelocity{0.0f, 0.0f, 0.0f};
    xVec3 mGoal{0.0f, 0.0f, 0.0f};
    xVec3 mCurrent{0.0f, 0.0f, 0.0f};

    void Update(float dt);
    /// At rest on `value`: goal and current alike, no velocity.
    void Snap(const xVec3& value) {
        mGoal = mCurrent = value;
        mVelocity = {0.0f, 0.0f, 0.0f};
    }
};
