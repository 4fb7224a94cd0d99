#pragma once
// The listener on a biplane's proxy. The proxy does not move the plane (the flight model does); it
// only finds contacts, and this listener turns each step's contacts into the plane's outcomes: two
// living planes touching kill each other, a deadly object kills the plane, and solid scenery either
// bounces it away (with one point of damage) or, met head-on or from both sides at once, kills it.
//
// A bounce's reflection normal gathers over the step: the horizontal part from the wall met most
// head-on, the vertical part from the surface that lies most across the plane's climb. A wall on
// both sides rules out the horizontal part, a floor and a ceiling the vertical one; with both ruled
// out there is no way out and the plane dies.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zPlayerCharacterProxyCollisionListener.h"

class zBiplanePlayer;

/// The bounce event, whose parameter is the reflection normal.
constexpr unsigned int kEventBiplaneBounce = 0xFDF563C1;
/// Base types the plane meets: the solid scenery it bounces off, and the deadly objects.
constexpr uint32_t kBiplaneBounceBaseType = 58;
constexpr uint32_t kBiplaneDeadlyBaseType = 77;
constexpr uint32_t kBiplaneStoryDeadlyBaseType = 73;

class zBiplanePlayerCharacterProxyCollisionListener : public zPlayerCharacterProxyCollisionListener {
public:
    /// A surface met with the nose this far into it (the cosine between normal and heading) kills.
    static constexpr float kHeadOn = -0.707f;

    /// A listener for the plane (one reference for the caller).
    static zBiplanePlayerCharacterProxyCollisionListener* Create(zBiplanePlayer* plane);

    void processConstraintsCallback(PhysicsKit::PhysicsCharacterProxy* proxy, const PhysicsKit::CdPoint* points, int pointCount,
                                    Physics::CharacterProxySolver& solver) override;
    void contactPointAddedCallback(PhysicsKit::PhysicsCharacterProxy*, const PhysicsKit::CdPoint&) override {}
    void contactPointRemovedCallback(PhysicsKit::PhysicsCharacterProxy*, const PhysicsKit::CdPoint&) override {}

    zBiplanePlayer* player;
    xVec3 reflectVec{0.0f, 0.0f, 0.0f};
    float minXZDotProd = 1.0f;
    float maxYDiff = 0.0f;
    bool rightWall = false; ///< the step's first wall lies on the plane's right (its normal points left)
    bool upWall = false;    ///< the step's first surface lies above the plane's heading
    bool noHBounce = false, noVBounce = false;

private:
    explicit zBiplanePlayerCharacterProxyCollisionListener(zBiplanePlayer* plane) : player(plane) {}
    ~zBiplanePlayerCharacterProxyCollisionListener() override = default;
    /// One scenery contact of the step; false when it kills the plane.
    bool TakeBounce(zBiplanePlayer* plane, const xVec3& n, bool first);
};
