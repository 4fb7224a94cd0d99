#pragma once
// The base of every player's character-proxy listener: a reference-counted physics object (the proxy
// a listener is added to does not own it; its creator holds the reference) that hears the proxy's
// contacts. The kit's own defaults do nothing.

#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "Platform/Physics/PhysicsReferenced.h"

class zPlayerCharacterProxyCollisionListener : public PhysicsKit::PhysicsReferenced, public PhysicsKit::PhysicsCharacterProxyListener {
protected:
    ~zPlayerCharacterProxyCollisionListener() override = default;
};
