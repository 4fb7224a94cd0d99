#pragma once
// What the choosing NPC actions share: the NPC's and a player's positions, the tree's blackboard and
// the look-up of a move point by uid.

#include "Engine/Core/x/xVec3.h"

#include <cstdint>

class xMovePoint;
class zBlackboard;
class zNPCBTAction;
class zPlayer;

/// Base type of a move point.
constexpr uint32_t kNPCMovePointBaseType = 0x45;

/// The translation of the NPC entity's frame; the origin without an entity or frame.
xVec3 zNPCBTNPCPosition(const zNPCBTAction& action);
/// The translation of the player's frame, or its kept position without one.
xVec3 zNPCBTPlayerPosition(const zPlayer& player);
/// The blackboard of the action's tree; null when the action is not bound to a client.
zBlackboard* zNPCBTBlackboard(const zNPCBTAction& action);
/// The scene's move point with that uid; null for 0, an unknown uid or an object of another type.
xMovePoint* zNPCBTFindMovePoint(uint64_t uid);
/// The human-controlled player nearest the NPC in 3-D (ties keep the earlier one); null when none.
zPlayer* zNPCBTClosestHumanPlayer(const zNPCBTAction& action);
