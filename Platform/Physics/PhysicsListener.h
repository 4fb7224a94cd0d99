#pragma once
// Listener interfaces the world calls. A listener may remove itself (or another listener of the same
// object) from inside its callback; the world finishes the round without it.

#include "Platform/Physics/PhysicsMath.h"

#include <cstdint>

namespace PhysicsKit {

class PhysicsBody;
class PhysicsWorldObject;

/// Told about a body's or phantom's life in a world.
class PhysicsEntityListener {
public:
    virtual ~PhysicsEntityListener() = default;
    /// The object has just left its world (it still exists).
    virtual void entityRemovedCallback(PhysicsWorldObject* object) { static_cast<void>(object); }
    /// The object is being destroyed; the listener is dropped afterwards.
    virtual void entityDeletedCallback(PhysicsWorldObject* object) { static_cast<void>(object); }
};

/// A new contact point between two bodies, before the step's solver uses it. `self` is the body the
/// listener is attached to, `other` the body it touches; the position lies on `other`, the normal
/// points from `other` to `self`. Friction and restitution may be written: the solver uses them for
/// this point as long as it lasts. Both bodies' listeners see the point, the first body's first; the
/// second sees what the first wrote.
struct ContactPointEvent {
    PhysicsBody* self;
    PhysicsBody* other;
    Vec3 position;
    Vec3 normal;
    float distance;
    /// Speed at which the two surfaces approach along the normal (positive when closing).
    float approachSpeed;
    uint32_t shapeKeySelf;
    uint32_t shapeKeyOther;
    float friction;
    float restitution;
};

/// All contact points of a pair of bodies after a step.
struct ContactProcessEvent {
    PhysicsBody* self;
    PhysicsBody* other;
    int pointCount;
    /// The deepest point of the pair.
    Vec3 position;
    Vec3 normal;
    float distance;
};

class PhysicsContactListener {
public:
    virtual ~PhysicsContactListener() = default;
    virtual void contactPointConfirmedCallback(ContactPointEvent& event) { static_cast<void>(event); }
    virtual void contactProcessCallback(const ContactProcessEvent& event) { static_cast<void>(event); }
};

} // namespace PhysicsKit
