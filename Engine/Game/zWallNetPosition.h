#pragma once
// A character's place on the AI framework's navigation wall net, and what the players ask of the
// net. The framework fills the entries when it arrives; until then nobody is on a wall net.

#include "Engine/Core/x/xVec3.h"

class zWallNet;
class zPlayer;

/// Where a user of the wall net stands on it.
struct zWallNetPosition {
    zWallNet* curWallNet = nullptr; ///< the net found under the user; none off every net
};

struct zWallNetServices {
    /// Finds the net under the point for a player that starts there.
    void (*setupPlayerPosition)(zWallNetPosition* position, const xVec3& point, zPlayer* owner) = nullptr;
    /// Follows the player to the point.
    void (*updatePlayerPosition)(zWallNetPosition* position, const xVec3& point, zPlayer* owner) = nullptr;
    /// The point of the net's bound edges closest to the point in the horizontal plane; false for a
    /// net without bounds.
    bool (*closestBoundEdgeXZ)(const zWallNet* net, const xVec3& point, xVec3* closest) = nullptr;
};

extern zWallNetServices gWallNetServices;
