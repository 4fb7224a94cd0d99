#include "Engine/Game/zCamFollowTarget.h"

#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayer.h"

#include <algorithm>

namespace zCamFollowNS {
zCamFollowTarget playerFollowTargets[kCamDriverMaxTargets];
}

namespace {

// The share of the player's position the base point takes each frame (not scaled by time).
constexpr float kTargetFilter = 0.4f;
// The mount's approach to the floor height.
constexpr float kMountScale = 0.04f;
constexpr float kMountVmax = 1.0f;
// How far below the player the rooted point may stay.
constexpr float kMountDepth = 3.2f;

zPlayer* PlayerAt(unsigned int slot) {
    const zPlayerContainer& list = globals.players;
    return slot < static_cast<unsigned int>(list.numPlayers) ? list.playerArray[slot] : nullptr;
}

} // namespace

void zCamFollowTarget::reset() {
    const zPlayer* player = PlayerAt(playerIdx);
    if (!player) return;
    const xVec3 pos = player->Position();
    loc_base = blended_loc = loc = loc_unrooted = pos;
    loc_motion = {0.0f, 0.0f, 0.0f};
    floor_height = mount_height = pos.y;
    mount_offset = mount_vel = 0.0f;
}

bool zCamFollowTarget::update(float dt, const zCamBlendValues* blend) {
    zPlayer* player = PlayerAt(playerIdx);
    if (!player) return false;
    const xVec3 pos = player->Position();
    if (zCamLength(zCamSub(pos, loc_base)) > blend->target.teleport_dist) {
        reset();
        return true;
    }
    loc_base = xVec3Sum(xVec3Scaled(pos, kTargetFilter), xVec3Scaled(loc_base, 1.0f - kTargetFilter));
    if (player->cheatMode || player->unmounted) {
        floor_height = mount_height = loc_base.y;
        mount_offset = mount_vel = 0.0f;
    } else {
        if (player->IsFloorColliding()) floor_height = loc_base.y;
        const float before = mount_height;
        pc_interp1d(mount_height, floor_height, dt, kMountScale, kMountVmax);
        mount_offset = mount_height - loc_base.y;
        if (mount_offset < -kMountDepth) {
            mount_height = loc_base.y - kMountDepth;
            mount_offset = -kMountDepth;
            mount_vel = 0.0f;
        } else if (mount_offset > 0.0f) {
            // A frame of no time has no speed.
            mount_vel = dt > 0.0f ? -mount_offset / dt : 0.0f;
            mount_offset = 0.0f;
            mount_height = loc_base.y;
        }
        // A mount dragged past the floor takes the floor along.
        const float change = mount_height - before;
        if (change * (floor_height - mount_height) < 0.0f) floor_height += change;
    }
    const xVec3 before = blended_loc;
    blended_loc = xVec3Sum(blended_loc, xVec3Scaled(zCamSub(loc_base, blended_loc), std::min(60.0f * blend->target.pos_scale * dt, 1.0f)));
    loc_motion = zCamSub(blended_loc, before);
    loc_unrooted = blended_loc;
    loc = {blended_loc.x, blended_loc.y + mount_offset, blended_loc.z};
    return false;
}
