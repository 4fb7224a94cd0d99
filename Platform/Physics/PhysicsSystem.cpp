/*
 * Holds counted references to the bodies and constraints handed to it: each non-null add takes
 * one, null is ignored, a member added twice is held twice, and the destructor gives back one per
 * entry.
 */
#include "Platform/Physics/PhysicsSystem.h"

#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsConstraint.h"

namespace PhysicsKit {

PhysicsSystem::~PhysicsSystem() {
    for (PhysicsConstraint* c : constraints_) {
        c->removeReference();
    }
    for (PhysicsBody* b : bodies_) {
        b->removeReference();
    }
}

void PhysicsSystem::addBody(PhysicsBody* body) {
    if (body != nullptr) {
        body->addReference();
        bodies_.push(body);
    }
}

void PhysicsSystem::addConstraint(PhysicsConstraint* constraint) {
    if (constraint != nullptr) {
        constraint->addReference();
        constraints_.push(constraint);
    }
}

} // namespace PhysicsKit
