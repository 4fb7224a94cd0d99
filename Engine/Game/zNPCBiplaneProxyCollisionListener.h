#pragma once
// The enemy plane's character-proxy contact listener: a player contact kills both, a wall contact
// sends the plane one bounce direction per manifold, and a plane caught between walls head-on crashes.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zNPCCollisionListener.h"

class zNPCBiplane;

/// Turns the plane's contacts into bounce and kill events.
class zNPCBiplaneProxyCollisionListener : public zNPCCollisionListener {
public:
    /// One manifold: the per-manifold state starts afresh, whatever the points are.
    void processConstraintsCallback(PhysicsKit::PhysicsCharacterProxy* proxy, const PhysicsKit::CdPoint* points, int pointCount,
                                    Physics::CharacterProxySolver& solver) override;

    zNPCBiplane* owner = nullptr;
    xVec3 reflectVec{0.0f, 0.0f, 0.0f}; ///< accumulated bounce direction
    float minXZDotProd = 1.0f;
    float maxYDiff = 0.0f;
    bool rightWall = false;
    bool upWall = false;
    bool noHBounce = false;
    bool noVBounce = false;
};
