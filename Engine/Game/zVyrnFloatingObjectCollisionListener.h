#pragma once
// The contact and life listener of a floating object's body: confirmed contacts are handed to the
// object, which notes what they do to it and to another floating object it touches.

#include "Platform/Physics/PhysicsListener.h"

class zVyrnFloatingObject;

class zVyrnFloatingObjectCollisionListener : public PhysicsKit::PhysicsContactListener, public PhysicsKit::PhysicsEntityListener {
public:
    void contactPointConfirmedCallback(PhysicsKit::ContactPointEvent& event) override;
    /// Registers as the body's contact and entity listener.
    void Add(PhysicsKit::PhysicsBody* body);
    void Remove(PhysicsKit::PhysicsBody* body);

    zVyrnFloatingObject* object = nullptr;
    bool added = false;
};
