#pragma once
// What an NPC behaviour hears of its body's character proxy: the kit's proxy callbacks, which do
// nothing here, with the NPC the listener was registered for.

#include "Platform/Physics/PhysicsCharacterProxy.h"

class zNPCBase;

/// A listener on an NPC body's character proxy; NPC behaviours derive from it.
class zNPCCollisionListener : public PhysicsKit::PhysicsCharacterProxyListener {
public:
    zNPCBase* npc = nullptr; ///< filled when the listener is registered with a body
};
