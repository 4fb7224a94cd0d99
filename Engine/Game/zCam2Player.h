#pragma once
// The camera that frames a viewport's players as a group: it orbits a pivot that follows the
// viewport's blended look-at point, turns (and, when the players are too far apart, holds the pivot
// back) to keep every focus player in view, backs away from a player who comes too close, keeps an
// optional secondary point of interest in view, steps its rest angles round obstacles and moves
// everything on critically damped springs. The placed point-of-interest and curve look-at cameras
// are kinds of it.

#include "Engine/Core/x/xCam.h"
#include "Engine/Core/x/xCamSupport.h"
#include "Engine/Core/x/xParabola.h"
#include "Engine/Core/x/xSpringy.h"
#include "Platform/Physics/PhysicsQuery.h"

class xEnt;
class zPlayer;

namespace zCam2PlayerNS {
namespace tweak {
namespace rest {
/// Radians added to the look direction, the pitch (carried, never applied) and the roll at rest.
extern float yaw_offset;
extern float pitch_offset;
extern float roll_offset;
} // namespace rest
namespace spring {
/// Non-zero: the shown camera follows its goals on springs; zero: it stands on them.
extern int enable;
} // namespace spring
} // namespace tweak

namespace CurveCameraCollision {
/// Keeps the nearest hit of a camera ray; objects whose records switch camera collision off are
/// passed through.
class zRayHitCollector : public PhysicsKit::RayHitCollector {
public:
    void addRayHit(const PhysicsKit::RayHit& hit) override;
    void reset();
    float NearHitDistance() const { return nearDist; }

    bool hitIt = false;
    float nearDist = 1.0f; ///< fraction of the ray
};
} // namespace CurveCameraCollision
} // namespace zCam2PlayerNS

enum COLLISION_AVOID_METHOD : int { no_collision = 0, increase_theta = 1, decrease_theta = 2, increase_phi = 3 };

/// What the orbit rests on: 9.0 away at 15 degrees unless a kind scales it.
constexpr float kCam2PlayerRestDist = 9.0f;
constexpr float kCam2PlayerRestPhi = 0.2617994f;

class zCam2Player : public xCam {
public:
    struct rest_config {
        float dist;
        float input_center_phi;
        float yaw_offset;
        float pitch_offset;
        float roll_offset;
    };
    /// The orbit: `location` the goal camera location, `origin` the pivot, `yaw` the look direction.
    /// The restore springs carry the undisturbed orbit; the plain ones follow them.
    struct basis_traits {
        basis_traits() = default;
        basis_traits(const basis_traits&) = default;
        /// Copies everything but the largest speeds the scalar springs have seen: each keeps its own.
        basis_traits& operator=(const basis_traits& other);

        xVec3 location{};
        xSpringyVec3 origin;
        xSpringyAngle theta, phi;
        xSpringyF32 dist;
        xSpringyAngle yaw, thetaRestore;
        xSpringyF32 phiRestore, distRestore;
    };
    struct secondary {
        xEnt* ent; ///< the position follows it when set
        xVec3 position;
        float radius;
        float marginAngle;
    };

    zCam2Player();
    /// Separate collision, Cartesian position, quaternion orientation, no secondary, pivot 2.0 above the floor.
    void create() override;
    void start() override;
    void stop() override { xCam::stop(); }
    void update(zScene* scene, float dt) override;
    /// Unless the curve centres it, the player constrainer moves and turns the shown matrix.
    void FinalAdjust(float dt) override;
    const xCam* get_zCam2Player() const override { return this; }
    /// The players' centre; a kind that centres on a player curve puts the curve's nearest point in its place.
    void GetTargets(xVec3* a, xVec3* b) const override;
    bool IsPOI() const override { return true; }
    /// Back on the viewport's look-at point with the orbit at rest and the bar reset.
    virtual void reset();
    virtual void debug_render() {}

    /// Writes the collision matrix from the goals and the shown matrix from the springs.
    void apply_basis();
    void update_camera_goals(float dt);
    /// Whether a player lies outside the view narrowed by `margin` on each side: 0 none, 1 one side
    /// (excess: how far past the edge, signed as the side), 2 both sides and they cannot both fit
    /// (excess: the turn that centres them).
    int yaw_past_limit(float& excess, float margin);
    void clamp_secondary(float dt);
    void clamp_players_nearwall();
    void reset_basis();
    /// Takes over the orbit of the camera being blended from.
    void inherit_basis();
    void update_target_info(float dt);
    void reset_target_info();
    float theta_to_yaw_goal(float theta) const;
    static void polar_to_cart(xVec3& out, const xVec3& origin, float theta, float phi, float dist);

    secondary mSecondary{};
    bool mHaveSecondary = false;
    rest_config rest{};
    float mPivotYOffset = 2.0f;
    bool mFirstFrame = false;
    bool mIsLocked = false;
    bool mCancelNearWall = false;
    bool mCurveAsCenter = false;
    xCamSupportLOSBar mLOSBar;
    float mPreCollideThetaRestoreGoal = 0.0f;
    COLLISION_AVOID_METHOD mCollisionAvoidMethod = no_collision;
    float mCollisionAvoidValue = 0.0f;
    xSpringyVec3 mTargetPos;
    basis_traits mBasis;
    basis_traits mLastBasis;
    xSpringyF32 mMountY;
    xSpringyAngle mPitchOffset, mYawOffset, mRollOffset;
    zCam2PlayerNS::CurveCameraCollision::zRayHitCollector mCollector;

protected:
    /// Rest configuration from the tuning: 9.0 at 15 degrees.
    void SetRestFromTweak();

private:
    xVec3 GoalLocation(const basis_traits& b) const;
    xVec3 SecondaryPosition() const;
    /// Step 4 of the frame: when the players do not fit, the pivot is held back toward where it was.
    void HoldPivot(float dt);
    /// Step 5 of the frame: the rest position kept clear by stepping round or above what blocks it.
    void AvoidRestCollision(float& theta, float& phi, float& dist);
    /// Whether the camera ray from the pivot goal to the orbit position (theta, phi, dist) is blocked;
    /// `nearFraction` the nearest hit along it.
    bool RestBlocked(float theta, float phi, float dist, float& nearFraction);
    void update_springs(float dt);
};
