#pragma once
// A player-following camera beside the follow camera: it orbits the viewport's first player in
// polar coordinates, with rest zones an owner can set, the stick's orbit and drift, a swing behind
// a walking player after a random delay, restoration of distance and elevation (pulled back while
// NPCs crowd the player), a secondary point kept in view, a pitch of its own and a line-of-sight
// bar; the camera travels to its goal along a polar path so it swings round the player.

#include "Engine/Core/x/xCamSupport.h"
#include "Engine/Core/x/xCamSupportPath.h"
#include "Engine/Game/zCamDriver.h"
#include "Engine/Game/zNPCRegistry.h"

class xEnt;

/// The floor-tracking offset the player camera never lets below -3.2 either.
extern float sCamPlayerTweakMountMinOffset;

class zCamPlayer : public xCam {
public:
    struct target_traits {
        xVec3 loc, vel, motion, extra_motion;
    };
    struct input_traits {
        float phi, vel_theta, vel_phi, dphi, pitch_offset;
    };
    /// Per-frame shares at 60 Hz of the way to a goal.
    struct blend_vel_traits {
        float input_theta, input_pitch_offset, restore_dist, restore_phi, target_xz, target_y, pitch, mount, look_xz, collide_dist, pitch_rest,
            pitch_clamp;
    };
    struct drift_traits {
        float dtheta, dphi, ddist;
    };
    struct rest_config {
        float dist, input_center_phi, yaw_offset, pitch_offset;
    };
    struct zone_traits {
        float dist, dist_goal, dist_vel;
        float pitch_offset, pitch_offset_goal, pitch_offset_vel, pitch_offset_speed;
        rest_config start, end, vel, cur, goal;
    };
    struct aggression_traits {
        float delay_start, precollide_theta, theta_vel;
    };
    /// A second thing to keep in view: the entity's position, else `position`; none when `radius`
    /// is 0 and there is no entity.
    struct secondary_traits {
        xEnt* ent;
        xVec3 position;
        float radius, margin_angle;
    };
    struct start_zone_traits {
        int which;
        float phi, dist, theta, pitch_offset, yaw_offset;
    };
    struct basis_traits : xCamCoordPolar {
        xVec3 loc;
    };
    struct blend_speed_traits {
        float rest_dist, collide_dist;
    };

    /// The camera, its path and bar, and its tuning.
    void create() override;
    /// Starts where the group's view stands and resets.
    void start() override;
    void update(zScene* scene, float dt) override;

    /// Takes `rest` as the rest zone of `owner`: at once when `snap`, else over `time` seconds.
    void set_rest(const rest_config& rest, bool snap, float time, uint64_t owner);

    target_traits target_goal{}, target{};
    input_traits input{};
    blend_vel_traits blend_vel{};
    drift_traits vel_drift{};
    zone_traits zone{};
    aggression_traits aggression{};
    secondary_traits mSecondary{};
    start_zone_traits start_zone{};
    basis_traits basis{}, last_basis{}, result{}, last_result{};
    float pitch_rest = 0.0f;
    float pitch_clamp = 0.0f;
    float result_pitch = 0.0f; ///< radians, positive looking up
    xVec3 look_loc{};
    xVec3 losbar_loc{};
    xVec3 last_losbar_loc{};
    float losbar_rail_yoffset = 0.0f;
    float last_losbar_rail_yoffset = 0.0f;
    float dist_extend = 0.0f;
    float dist_extend_vel = 0.0f;
    float speed_input_theta = 0.0f;
    float rest_dist = 0.0f;
    float rest_dist_vel = 0.0f;
    float rest_phi = 0.0f;
    float rest_phi_vel = 0.0f;
    float drest_phi = 0.0f;
    float look_pitch = 0.0f; ///< the pitch that looks straight at `look_loc`
    xCamSupportPath path;
    xCamSupportLOSBar losbar;
    float floor_height = 0.0f;
    float mount_height = 0.0f;
    float mount_offset = 0.0f;
    float last_mount_offset = 0.0f;
    bool grounded = false;
    bool was_colliding = false;
    bool first_frame = true;
    xMat4x3 snap_mat{};
    float pivot_height = 0.0f;
    float pitch_offset = 0.0f;
    float look_xz = 0.0f;
    float defaultFOV = 0.0f;
    uint64_t rest_owner = 0;
    blend_speed_traits blend_speed{};
    /// Seconds the zone has been blending from `start` to `end`, and how long it takes.
    float zone_time = 0.0f;
    float zone_duration = 0.0f;

private:
    void snap_reset(const xMat4x3& from);
    void reset();
    /// True when the player teleported and the camera started afresh.
    bool update_target(float dt);
    void update_vertical(float dt);
    void update_mount(float dt);
    void update_drift(float dt);
    void update_zone(float dt);
    void update_zone_dist(float dt);
    void update_restoration(float dt);
    void update_dist_restoration(float dt);
    void update_losbar();
    void update_input_theta(float dt);
    void update_secondary_clamping();
    void update_aggression(float dt);
    void update_path(float dt);
    void update_pitch(float dt);
    void update_matrix();
    /// The point the camera orbits: the target's ground point raised to the pivot.
    xVec3 orbit_origin() const;
    /// Whether an NPC of the types that crowd the view stands in the cylinder around the player.
    bool crowded() const;
};

/// The NPC types whose presence near the player pulls the player camera back.
constexpr eNPCType kCamPlayerCrowdTypes[] = {eNPCType_NPCGeneric, eNPCType_VYRNGeneric};
