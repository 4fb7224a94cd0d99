#pragma once
// Entity motion: moves a game entity every frame by the motion record of its asset. `spl` follows a
// curve entity, `mp` travels through the move-point network (xEntMP.h) and `mech` slides, rotates
// and scales between two poses with acceleration and deceleration. The result goes into the
// entity's frame: a position delta, a rotation, and the `mode` bits that say which to apply.

#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xQuat.h"
#include "Engine/Core/x/xVec3.h"
#include "Engine/Schema/xEntMotionAsset.h"

#include <cstdint>

class xEnt;
class xMovePoint;
struct xEntFrame;
struct xScene;
struct xSpline3;
namespace World {
class CurveEntity;
class xOGEntity;
} // namespace World

/// `ent_motion_flags`.
constexpr uint16_t kMotionOrient = 0x1;     ///< turn the entity along its path
constexpr uint16_t kMotionFaceTarget = 0x2; ///< face the motion's target (mp)
constexpr uint16_t kMotionStopped = 0x4;    ///< the motion does nothing
constexpr uint16_t kMotionLoop = 0x10;      ///< loop the curve (spl)

/// Travel along move-point legs: speeds, distances and the events of a leg.
struct MovePointData {
    xMovePoint* dest = nullptr;
    xMovePoint* src = nullptr;
    float speed = 0, dest_speed = 0, dist = 0, curdist = 0, acceleration = 0, t = 0;
    float speedStart = 0, speedLimit = 0, speedEnd = 0, deceleration = 0;
    float curdistBack = 0, curdistStopAccelerate = 0, curdistStartDecelerate = 0, threshold = 0;
    bool startedDecelerate = false, startedAccelerate = false;
    Zozu::xEntMotionAsset* asset = nullptr;
    World::xOGEntity* owner = nullptr;

    void Setup(float speed);
    void Reset();
    void GetLinearPos(xVec3* out, float d, bool reversed) const;
};

struct xEntSplineData {
    MovePointData speed_data;
    World::CurveEntity* spline;
    float u;
    bool arrived;
    bool arrivedSent;
    float position_blend_v;
    float orient_blend_v;
    xQuat current_orient;
};

struct xEntMPData {
    MovePointData speed_data;
    xSpline3* spl;
    xQuat aquat;
    xQuat bquat;
};

struct xEntMechData {
    xVec3 destination_diff, current_diff, direction;
    float original_rotation, destination_rotation;
    float sliding_speed, rotation_speed;
    int state;
    float sliding_forth_decel_time, rotation_forth_decel_time, sliding_back_decel_time, rotating_back_decel_time;
    float scale_speed;
    float current_scale;
    float* entity_rotation_angle;
    int num_iterations;
};

struct xEntMotion {
    Zozu::xEntMotionAsset* asset = nullptr;
    uint8_t type = 0;
    uint8_t pad = 0;
    uint16_t ent_motion_flags = 0;
    float t = 0;   ///< total time moved
    float tmr = 0; ///< time in the current phase
    float d = 0;
    xEntSplineData spl{};
    xEntMPData mp{};
    xEntMechData mech{};
    xEnt* owner = nullptr;
    xEnt* target = nullptr;
    xVec3 our_rotation{0, 0, 0}; ///< x yaw, y pitch, z roll (radians)
};

/// Binds the record, sanitising a mechanism's times in place.
void xEntMotionInit(xEntMotion* motion, xEnt* ent, Zozu::xEntMotionAsset* asset);
void xEntMotionSetup(xEntMotion* motion, xScene* scene);
void xEntMotionReset(xEntMotion* motion, xScene* scene);
void xEntMotionReallyReset(xEntMotion* motion, xScene* scene);
/// One frame; false when the type has no motion code here or the motion is stopped.
bool xEntMotionMove(xEntMotion* motion, xScene* scene, float dt, xEntFrame* frame);
void xEntMechForward(xEntMotion* motion);
void xEntMechReverse(xEntMotion* motion);
void xEntMotionTranslate(xEntMotion* motion, const xVec3* dpos, const xMat4x3* mat);
