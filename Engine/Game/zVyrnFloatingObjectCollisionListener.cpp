#include "Engine/Game/zVyrnFloatingObjectCollisionListener.h"

#include "Engine/Game/zVyrnFloatingObject.h"
#include "Platform/Physics/PhysicsBody.h"

void zVyrnFloatingObjectCollisionListener::contactPointConfirmedCallback(PhysicsKit::ContactPointEvent& event) {
    // Each floating body's own listener answers for it; the kit's normal points from the other body
    // toward this one.
    if (!object) return;
    object->CollideAndTransferEnergy({-event.normal.x, -event.normal.y, -event.normal.z}, event.other);
}

void zVyrnFloatingObjectCollisionListener::Add(PhysicsKit::PhysicsBody* body) {
    if (!body || added) return;
    body->addContactListener(this);
    body->addEntityListener(this);
    added = true;
}

void zVyrnFloatingObjectCollisionListener::Remove(PhysicsKit::PhysicsBody* body) {
    if (!body || !added) return;
    body->removeContactListener(this);
    body->removeEntityListener(this);
    added = false;
}
