// The biplane's proxy: the fuselage and the wings as two capsules on the players' layer, and a
// character proxy that only gathers contacts for the plane's listener; the flight model moves it.
#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xHavokCollectors.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Game/zBiplanePlayer.h"
#include "Engine/Game/zBiplanePlayerCharacterProxyCollisionListener.h"
#include "Platform/Physics/CharacterProxySolver.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "Platform/Physics/PhysicsFilter.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorld.h"

#include <cmath>

namespace {

static_assert(Physics::CharacterProxySolver::kMaxExtraPlanes >= zBiplanePlayerNS::kProxyUserPlanes,
              "the solver takes fewer listener planes than a plane adds");

// The fuselage along the plane and the wings across it, each of the proxy's radius.
PhysicsKit::PhysicsShape* BiplaneProxyShape() {
    const float r = zBiplanePlayerNS::kCapsuleRadius;
    PhysicsKit::PhysicsShape* capsules[2] = {
        PhysicsKit::PhysicsShape::createCapsule({0.0f, 0.0f, -1.5f}, {0.0f, 0.0f, 1.5f}, r),
        PhysicsKit::PhysicsShape::createCapsule({-r, 0.0f, 0.0f}, {r, 0.0f, 0.0f}, r),
    };
    PhysicsKit::PhysicsShape* list = capsules[0] && capsules[1] ? PhysicsKit::PhysicsShape::createList(capsules, 2) : nullptr;
    for (PhysicsKit::PhysicsShape* c : capsules)
        if (c) c->removeReference();
    return list;
}

} // namespace

void zBiplanePlayer::HavokSetup() {
    PhysicsKit::PhysicsWorld* world = xHavok_GetWorld();
    if (pPhantomObject || !world) return;
    capRadius = zBiplanePlayerNS::kCapsuleRadius;
    PhysicsKit::PhysicsShape* shape = BiplaneProxyShape();
    if (!shape || !MakeCharacterProxy(*world, shape, zBiplanePlayerNS::kProxyMaxSlope)) return;
    planeProxyListener = zBiplanePlayerCharacterProxyCollisionListener::Create(this);
    pCharacterProxy->addListener(planeProxyListener);
}

void zBiplanePlayer::HavokRelease() {
    if (planeProxyListener) {
        if (pCharacterProxy) pCharacterProxy->removeListener(planeProxyListener);
        planeProxyListener->removeReference();
        planeProxyListener = nullptr;
    }
    // The physics kit stops through this release alone: the part bodies go with the proxy.
    for (RenderedPhysicsModel* part : {&leftAileron, &rightAileron, &rudder, &leftElevator, &rightElevator, &propeller, &planeBody, &swModel})
        part->Destroy();
    zVYRNPlayer::HavokRelease();
}
