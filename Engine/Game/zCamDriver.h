#pragma once
// The base of the cameras that the players of one viewport drive, frame by frame, through a fixed
// pipeline: update and blend the targets, read the stick, keep the rest configuration, compute a
// goal, keep the pivot and the goal in sight, resolve collision and occlusion, smooth the camera
// toward the goal, apply the stick and write the matrix. Each step is virtual; the concrete camera
// replaces what it needs.

#include "Engine/Game/zCamBasis.h"
#include "Engine/Game/zCamRayHelper.h"

#include <cstdint>

/// The idle configuration the rest step keeps and the goal step reads.
struct zCamRestConfig {
    bool holdStill;
    bool returnToCenter;
    bool overrideDist;
    bool doCloseup;
    bool userPlaced;
    float idleTimer; ///< seconds since the user placed the camera or the target last moved
    float vOffset;   ///< -1 to 1: selects the rest elevation and distance
    float hOffset;
    float dOffset; ///< the target's speed measure
    float phi;     ///< the rest elevation
    float dist;    ///< the rest distance
    float offsetReturnTimer;
    float vOffsetMin, vOffsetMax; ///< the bounds `vOffset` returns within
    float hOffsetMin, hOffsetMax;
};

/// A driven camera's tuning, shared by pointer. Scales are per-frame fractions at 60 Hz, vmax values
/// per-frame limits at 60 Hz.
struct zCamBlendValues {
    struct {
        float pos_scale;
        float teleport_dist;
    } target;
    struct {
        float pos_vmax, pos_scale;
        float blend_vmax, blend_scale;
        float pos_cheat_vmax;
        bool constrain_visible;
    } goal;
    struct {
        float input_phi_max, input_theta_max;
        float input_theta_scale, input_theta_vmax;
        float theta_falloff_scale, theta_falloff_min_dist, theta_falloff_max_dist;
        float blend_scale, blend_vmax;
    } input;
    struct {
        float blend_scale, blend_vmax;
        float restore_time;
    } occlude;
    struct {
        float phi_scale;
    } rest;
    struct {
        float pitch_scale, yaw_scale;
        float look_xz_vmax, look_xz_scale;
        float look_y_vmax, look_y_scale;
    } look;
};

/// What a driven camera frames: `loc` the rooted point, `loc_unrooted` the same before rooting,
/// `loc_motion` this frame's motion of the unrooted point.
class zCamTarget {
public:
    virtual ~zCamTarget() = default;
    virtual void reset() = 0;
    /// True when the target teleported this frame.
    virtual bool update(float dt, const zCamBlendValues* blend) = 0;

    xVec3 loc_base{};
    xVec3 loc{};
    xVec3 loc_unrooted{};
    xVec3 loc_motion{};
};

/// Components of `resetBasis` the next reset takes.
enum zCamResetComponent : int {
    kCamResetTheta = 0x04,
    kCamResetPhi = 0x08,
    kCamResetDist = 0x10,
    kCamResetPitch = 0x20,
    kCamResetYaw = 0x40,
};

constexpr int kCamDriverMaxTargets = 4;
/// Camera flag of every driven camera.
constexpr int kCamDriven = 0x2;
/// A driven camera's field of view when made: 85 degrees.
constexpr float kCamDriverFov = 1.4835298f;
/// Players with this player flag are never a driven camera's target.
constexpr uint32_t kPlayerFlagNotCameraTarget = 0x08000000;

class zCamDriver : public xCam {
public:
    void create() override;
    /// Collects the viewport's players as targets and resets.
    void start() override;
    /// The frame's pipeline; without targets the camera holds its matrix.
    void update(zScene* scene, float dt) override;

    virtual void AddTarget(int playerIndex) = 0;
    virtual void RemoveTarget(int playerIndex) = 0;
    /// The means of the targets' points.
    virtual void blend_targets();
    virtual void reset(xVec3& targetLoc, zCamBasis& basis, zCamRestConfig& rest);
    virtual void update_position(float dt, bool teleported, xVec3& goalOrigin, const xVec3& targetLocUnrooted, xVec3& goalLoc);
    virtual void update_goal(float dt, const zCamBasis& basis, zCamRestConfig& rest, zCamTarget* const* targets, int count,
                             const xVec3& targetLoc, const xVec3& targetMotion, zCamVelocity& vel, zCamBasis& goal);
    /// The camera stick into the user rates.
    virtual void update_input(float dt, const zCamBasis& basis, zCamRestConfig& rest, zCamVelocity& vel);
    virtual bool update_collision(float dt, zCamBasis& current, zCamRayHelper::rayInfo goalRay, zCamRestConfig& rest, zCamBasis& goal,
                                  zCamVelocity& vel, bool& cut);
    virtual bool update_occlude(float dt, zCamBasis& current, zCamRestConfig& rest, zCamBasis& goal, xVec3& newPivot);
    virtual void update_rest(float dt, zCamTarget* const* targets, int count, const xVec3& targetMotion, const zCamBasis& basis,
                             const zCamBasis& goal, zCamVelocity& vel, zCamRestConfig& rest);
    /// Turns the orbit by the rate and brings the elevation back toward the rest elevation.
    virtual void apply_input(float dt, const zCamRestConfig& rest, zCamBasis& basis, const zCamVelocity& vel);
    virtual void post_process(const zCamBasis& basis, const xVec3& lookLoc, const zCamRestConfig& rest);
    virtual float getCurrentDefaultHeight();
    virtual float getCurrentYawOffset(const zCamRestConfig& rest);
    virtual float getCurrentPitchOffset(const zCamRestConfig& rest);

    /// Writes the matrix and the spatial record from `basis` and `lookLoc`.
    void apply_basis();
    /// The nearest hit on the camera collision layer beyond minDist from start; false for a ray
    /// shorter than 0.00001.
    static bool CastCameraRay(const xVec3* start, const xVec3* end, float& hitDist, float minDist);

    const zCamBlendValues* blendValues = nullptr;
    zCamTarget* targets[kCamDriverMaxTargets] = {};
    int targetCount = 0;
    zCamBasis resetBasis{};
    int resetComponents = 0;
    zCamBasis basis{};
    xVec3 targetLoc{};
    xVec3 targetLocUnrooted{};
    xVec3 targetMotion{};
    zCamRestConfig restConfig{};
    zCamBasis goalBasis{};
    zCamBasis blendedGoalBasis{};
    float occludeTimer = 0.0f;
    bool wasOccluded = false;
    zCamVelocity inputVel{};
    zCamVelocity userVel{};
    xVec3 lookLoc{};

protected:
    /// The orbit turn of apply_input with an explicit rate.
    void ApplyOrbitRate(float dt, const zCamRestConfig& rest, zCamBasis& basis, float rate);

private:
    /// Steps 10 to 16 of the frame: the pivot and goal kept in sight, collision and occlusion.
    /// Returns whether an occlusion was resolved; `cut` is set by the collision step.
    bool ResolveVisibility(float dt, bool cheating, bool& cut);
    void SmoothTowardGoal(float dt, bool cheating, bool teleported, bool cut, bool resolved);
};
