/*
 * Follows one player in two stages, a fixed share per frame into `loc_base` and then a time-scaled
 * blend into `blended_loc`, which is published as `loc`; a jump beyond the teleport distance skips
 * both through reset().
 */
#include "Engine/Game/zCamPlayerTarget.h"

#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayer.h"

#include <algorithm>

namespace {

// The share of the player's position the base point takes each frame (not scaled by time).
constexpr float kPlayerTargetFilter = 0.4f;

// Null for a slot at or past the player count.
const zPlayer* PlayerTargetAt(unsigned int slot) {
    const zPlayerContainer& list = globals.players;
    return slot < static_cast<unsigned int>(list.numPlayers) ? list.playerArray[slot] : nullptr;
}

} // namespace

void zCamPlayerTarget::reset() {
    const zPlayer* player = PlayerTargetAt(playerIdx);
    if (!player) return;
    loc_base = blended_loc = loc = loc_unrooted = player->Position();
    loc_motion = {0.0f, 0.0f, 0.0f};
}

bool zCamPlayerTarget::update(float dt, const zCamBlendValues* blend) {
    const zPlayer* player = PlayerTargetAt(playerIdx);
    if (!player) return false;
    const xVec3 pos = player->Position();
    if (zCamLength(zCamSub(pos, loc_base)) > blend->target.teleport_dist) {
        reset();
        return true;
    }
    loc_base = xVec3Sum(xVec3Scaled(pos, kPlayerTargetFilter), xVec3Scaled(loc_base, 1.0f - kPlayerTargetFilter));
    const xVec3 before = blended_loc;
    // The cap keeps a long frame from passing `loc_base`: a `pos_scale` of 0.1 moves 0.1 of the
    // way at 60 Hz and all of it from 1/6 s on.
    blended_loc = xVec3Sum(blended_loc, xVec3Scaled(zCamSub(loc_base, blended_loc), std::min(60.0f * blend->target.pos_scale * dt, 1.0f)));
    loc_motion = zCamSub(blended_loc, before);
    loc = loc_unrooted = blended_loc;
    return false;
}
