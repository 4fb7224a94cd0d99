#pragma once
// What the AI asks of the level's wall nets as a whole: which net lies under a point for a user,
// which walls a circle sweeping through a net would touch, and random points on a net.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zWallNet.h"

#include <cstdint>

class zWallNetPositionXZ;

/// The walls a sweep touched: up to four contacts, the nearest one and how far the circle can move.
struct zWallNetCollis {
    static constexpr uint32_t kMaxContacts = 4;

    xVec3 collisionPoints[kMaxContacts]{};
    xVec3 collisionNormals[kMaxContacts]{};
    int32_t triIDs[kMaxContacts]{};
    int32_t edgeIDs[kMaxContacts]{};
    float collisionDist[kMaxContacts]{};
    uint32_t numberOfCollisions = 0;
    uint32_t closestCollision = 0;
    xVec3 endPoint{};
    float sweepDist = 0.0f;
    float movableDist = 0.0f;
    zWallNet* wallNet = nullptr;
    bool calculateDistance : 1 = false;
    bool calculateNormal : 1 = false;
    bool calculateExactPoint : 1 = false;
    bool consumed : 1 = false;
    bool hitIt : 1 = false;
    uint8_t pad : 3 = 0;
};

class zIWallNet {
public:
    /// The first net of the current scene, in list order, that is on (when `skipOffWallNets`), may
    /// be used by the user and has a triangle under `pos`; null when none. The triangle goes to
    /// `outTriangle`: 255 when the last net tested had none, 0 when no net was tested.
    static zWallNet* FindWallNet(const xVec3& pos, eWallNetUserType userType, xBase* user, int* outTriangle, bool skipOffWallNets);
    /// Sweeps a circle from the position through the net, recording the walls it touches; whether
    /// it touched one. Beyond four contacts the nearest four are kept.
    static bool IntersectsSweptCircle(const zWallNet* net, const zWallNetPositionXZ* pos, const xVec3* dir, float radius, float dist, zWallNetCollis& collis);
    /// A random point within `radius` of the position that it can see; the position itself after
    /// ten misses. False off the net.
    static bool FindRandomPositionOnWallNetXZ(const zWallNetPositionXZ* pos, float radius, xVec3& out);
    /// A random point of a random triangle of the net; false for a net without triangles.
    static bool FindRandomPositionOnWallNetXZ(const zWallNet* net, xVec3& out);
};
