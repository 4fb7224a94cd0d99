#pragma once
// The driven cameras' geometry: a camera orbiting a pivot, held both as polar coordinates (orbit
// angle, elevation, distance) and as a location, with the look offsets and the field of view.

#include "Engine/Core/x/xCam.h"

#include <cmath>

/// Angles in radians: theta in [0, 2pi) is the orbit angle atan2(dx, dz) of the camera around the
/// pivot, phi its elevation; `loc` the camera location.
struct zCamBasis : xCamCoordPolar {
    xVec3 loc;
    float pitch;
    float yaw;
    float fov;

    /// loc = origin + (dist cos phi sin theta, dist sin phi, dist cos phi cos theta).
    void polar_to_cart();
    /// The polar half from loc and origin. A camera at the pivot keeps its elevation (and gets
    /// orbit angle 0).
    void cart_to_polar();
};

/// The rates of the orbit: the person's stick and the camera's own logic.
struct zCamVelocity {
    float phi;
    float theta;
    float auto_phi;
    float auto_theta;

    void clear() { phi = theta = auto_phi = auto_theta = 0.0f; }
};

// Frame-rate independent approach helpers, normalised to 60 Hz: each frame a fraction
// k = min(60 scale dt, 1) of the way to the goal, and with a vmax at most 60 vmax dt of it.
void pc_interp1d(float& v, float goal, float dt, float scale);
void pc_interp1d(float& v, float goal, float dt, float scale, float vmax);
/// The step's length (not each component) is limited.
void pc_interp3d(xVec3& v, const xVec3& goal, float dt, float scale, float vmax);
/// As pc_interp3d on x and z; y is left alone.
void pc_interpxy(xVec3& v, const xVec3& goal, float dt, float scale, float vmax);

/// Plain vector arithmetic the cameras use.
inline xVec3 zCamSub(const xVec3& a, const xVec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline float zCamLength(const xVec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
inline float zCamLengthXZ(const xVec3& v) { return std::sqrt(v.x * v.x + v.z * v.z); }
