#pragma once
// A character proxy of the tests: a ball-shaped phantom added to the world at `at`, with the slope
// limit given; the proxy holds the phantom, the caller holds the proxy.

#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorld.h"

inline PhysicsKit::PhysicsCharacterProxy* MakeBallProxy(PhysicsKit::PhysicsWorld* world, PhysicsKit::PhysicsShape* ball, const PhysicsKit::Vec3& at,
                                                       float maxSlopeCosine) {
    using namespace PhysicsKit;
    PhysicsPhantom* phantom = PhysicsPhantom::createShape(ball, Transform{Quat{}, at}, 0);
    world->addPhantom(phantom);
    CharacterProxyInfo info;
    info.shapePhantom = phantom;
    info.position = at;
    info.maxSlopeCosine = maxSlopeCosine;
    PhysicsCharacterProxy* proxy = PhysicsCharacterProxy::create(info);
    phantom->removeReference();
    return proxy;
}
