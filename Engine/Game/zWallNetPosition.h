#pragma once
// A character's place on the AI framework's wall nets, switching between every net its kind of user
// may use, and what the players ask of the nets.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Schema/WallNetRecords.h"

class xBase;
class zWallNet;
class zPlayer;
enum eWallNetUserType : int;

/// Where a user of the wall nets stands on them; off every net it keeps the last net and triangle it
/// was on.
struct zWallNetPosition {
    /// The net under the point among those on; whether one is.
    bool SetupPosition(const xVec3& p, eWallNetUserType userType, xBase* user);
    /// Follows the user to the point: the current triangle, then the current net, then every net.
    bool UpdatePosition(const xVec3& p, eWallNetUserType userType, xBase* user);

    xVec3 curPos{0.0f, 0.0f, 0.0f};          ///< the last point given
    xVec3 curPosOnWallNet{0.0f, 0.0f, 0.0f}; ///< the last point that was on a net
    zWallNet* curWallNet = nullptr;          ///< the net found under the user; none before the first
    int curTriangleID = kWallNetNoTriangle;
    bool isOnWallNet = false;
};

/// A player's position: set up where it starts and followed each frame.
void zWallNetSetupPlayerPosition(zWallNetPosition* position, const xVec3& point, zPlayer* owner);
void zWallNetUpdatePlayerPosition(zWallNetPosition* position, const xVec3& point, zPlayer* owner);
/// The closest wall point of the net to the point in XZ; false for a net without walls.
bool zWallNetClosestBoundEdgeXZ(const zWallNet* net, const xVec3& point, xVec3* closest);

struct zWallNetServices {
    /// Finds the net under the point for a player that starts there.
    void (*setupPlayerPosition)(zWallNetPosition* position, const xVec3& point, zPlayer* owner) = &zWallNetSetupPlayerPosition;
    /// Follows the player to the point.
    void (*updatePlayerPosition)(zWallNetPosition* position, const xVec3& point, zPlayer* owner) = &zWallNetUpdatePlayerPosition;
    /// The point of the net's bound edges closest to the point in the horizontal plane; false for a
    /// net without bounds.
    bool (*closestBoundEdgeXZ)(const zWallNet* net, const xVec3& point, xVec3* closest) = &zWallNetClosestBoundEdgeXZ;
};

extern zWallNetServices gWallNetServices;
