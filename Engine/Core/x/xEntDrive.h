#pragma once
// A character riding an entity: it keeps its position in the driver's axes and adds the driver's
// motion to its own frame each frame, blending in on mounting and out on dismounting.

#include "Engine/Core/x/xEnt.h"

struct xScene;

/// `xEntDrive::flags`.
constexpr uint32_t kDriveMounted = 0x1;
constexpr uint32_t kDriveFollowYaw = 0x2;
constexpr uint32_t kDriveKeepOwnDelta = 0x4;

struct triData {
    uint32_t index;
    float r, d;
    xVec3 loc;
    float yaw;
    xMat4x3 trioldmat; ///< the driver's model matrix after the last step
};

struct xEntDrive {
    uint32_t flags;
    float outroTime, outroTimer;
    float influenceOfOldDriver;
    float introTime, introTimer;
    float influenceOfDriver;
    xEnt* oldDriver;
    xEnt* driver;
    xEnt* driven;
    xVec3 drivenPosInOldDriver;
    xVec3 drivenPosInDriver;
    xVec3 lastDrivenPos;
    float yawInDriver;
    xVec3 dLoc; ///< the translation the last step applied
    triData tri;
};

/// Nothing mounted, no drivers, every time and influence 0.
void xEntDriveInit(xEntDrive* drv, xEnt* driven);
/// Starts riding `driver`, blending in over `mountTime` seconds (negative: at once). Mounting the
/// driver being left resumes from its current influence.
void xEntDriveMount(xEntDrive* drv, xEnt* driver, float mountTime);
/// Stops riding, blending out over `outroTime` seconds.
void xEntDriveDismount(xEntDrive* drv, float outroTime);
/// One step, before the owner's own movement.
void xEntDriveUpdate(xEntDrive* drv, xScene* scene, float dt);
