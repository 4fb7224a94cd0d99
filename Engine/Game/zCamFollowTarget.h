#pragma once
// The follow camera's target: one player's position, filtered, smoothed and rooted to the floor
// the player last stood on, so that the camera frames the floor level rather than a jump's top.

#include "Engine/Game/zCamDriver.h"

class zCamFollowTarget : public zCamTarget {
public:
    /// Everything at the player's position, the mount at its height.
    void reset() override;
    /// A move of more than the tuning's teleport distance resets the target and answers true.
    bool update(float dt, const zCamBlendValues* blend) override;

    xVec3 blended_loc{};
    float floor_height = 0.0f;
    float mount_height = 0.0f;
    /// mount_height - base height, within [-3.2, 0].
    float mount_offset = 0.0f;
    unsigned int playerIdx = 0;
    /// The speed at which the mount last snapped up to the player.
    float mount_vel = 0.0f;
};

namespace zCamFollowNS {
/// One target per player slot, shared by the four follow cameras.
extern zCamFollowTarget playerFollowTargets[kCamDriverMaxTargets];
} // namespace zCamFollowNS
