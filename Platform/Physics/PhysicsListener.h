#pragma once
// Listener interfaces the world calls. A listener may remove itself (or another listener of the same
// object) from inside its callback; the world finishes the round without it.

#include "Platform/Physics/PhysicsMath.h"
#include "Platform/Physics/PhysicsShape.h"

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
    /// The object's last reference has gone; it is destroyed right after the listeners have heard
    /// (which may still take themselves off it).
    virtual void entityDeletedCallback(PhysicsWorldObject* object) { static_cast<void>(object); }
};

/// How a contact point was found: by the step's collision detection on the bodies as they stand,
/// or by the sweep of a body moving faster than its continuous-collision threshold in the step.
enum class ContactPointKind : uint8_t {
    Manifold,
    TimeOfImpact,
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
    /// The kinds of the two bodies' whole shapes: a list shape's parts are told apart by the keys.
    ShapeType shapeTypeSelf;
    ShapeType shapeTypeOther;
    ContactPointKind kind;
};

/// The contact points of a pair of bodies in a step, after collision detection and before the solver.
/// The position (on `other`) and normal (from `other` to `self`) are the deepest point's.
struct ContactProcessEvent {
    PhysicsBody* self;
    PhysicsBody* other;
    int pointCount;
    Vec3 position;
    Vec3 normal;
    float distance;
    /// The touched parts of the deepest point (kInvalidShapeKey for a body without parts).
    uint32_t shapeKeySelf;
    uint32_t shapeKeyOther;
    /// May be written: the velocity of `other`'s surface (a conveyor belt) as `self` should feel it
    /// along the contact plane in this step. Zero leaves the contact as it is.
    Vec3 surfaceVelocity;
};

/// Two bodies that touched have lost their last contact point (they parted, or one left the world).
struct ContactRemovedEvent {
    PhysicsBody* self;
    PhysicsBody* other;
};

class PhysicsContactListener {
public:
    virtual ~PhysicsContactListener() = default;
    /// A new point, told to every listener of both bodies before any is told it is confirmed.
    virtual void contactPointAddedCallback(ContactPointEvent& event) { static_cast<void>(event); }
    virtual void contactPointConfirmedCallback(ContactPointEvent& event) { static_cast<void>(event); }
    virtual void contactPointRemovedCallback(ContactRemovedEvent& event) { static_cast<void>(event); }
    virtual void contactProcessCallback(ContactProcessEvent& event) { static_cast<void>(event); }
};

} // namespace PhysicsKit
