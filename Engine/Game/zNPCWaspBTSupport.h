#pragma once
// What the wasp's actions share besides the dog's terms: the player a record names, the hover height
// above the wall net, and angles kept in one turn.

#include "Engine/Core/x/xVec3.h"

#include <cstdint>

class zNPCBTAction;
class zPlayer;

/// The player held by `variable` when it is not 0 and holds one; else the current player.
zPlayer* zNPCWaspRecordPlayer(const zNPCBTAction& action, uint32_t variable);
/// The height of the wall-net triangle under `p` (in the ground plane) plus NPC_VAR_WASP_Y_OFFSET;
/// the wasp's own height without a net or off it.
float zNPCWaspHoverHeight(const zNPCBTAction& action, const xVec3& p);
/// `a` brought into [0, 2π) by one step of 2π.
float zNPCWaspWrapAngle(float a);
