/*
 * Wraps a Bullet rigid body behind the kit's own body type. A description is checked and turned
 * into a btRigidBody, and the wrapper keeps motion type, quality, mass, inertia and damping in its
 * own fields. Those fields are the source from which applyMotionType rebuilds Bullet's flags,
 * mass, activation state and sweep settings, so setters change a field first and then reapply.
 * Velocities, friction and restitution live only in the Bullet body. Changes that affect a world
 * the body is in, such as a new placement or motion type, are passed on to that world.
 */
#include "Platform/Physics/PhysicsBody.h"

#include "Platform/Console/OS/OS.h"
#include "Platform/Physics/PhysicsBullet.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorld.h"

#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <LinearMath/btTransformUtil.h>

#include <cmath>

namespace PhysicsKit {
namespace {

// Invalid counts as moving here, so create and setMotionType rule it out separately.
bool IsMovingType(MotionType type) { return type != MotionType::Keyframed && type != MotionType::Fixed; }

// Bullet scales a velocity by (1 - d)^dt, so this d gives a decay of exp(-damping * dt) whatever
// the step length. A damping of 0.5 becomes about 0.39, which leaves about 61% of the speed after
// one second. Zero, negative and NaN values mean no damping.
float BulletDamping(float damping) { return damping > 0.0f ? 1.0f - std::exp(-damping) : 0.0f; }

// The length need not be 1, since callers normalise; it must only be large enough to divide by.
bool IsUsableRotation(const Quat& q) { return IsFinite(q) && q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w > 1e-12f; }

} // namespace

// Fills the description before create reads it. Without a shape the inertia is zero, which Bullet
// takes as no turning under torque.
void SetShapeVolumeMassProperties(BodyInfo& info, const PhysicsShape* shape, float mass) {
    info.mass = mass;
    btVector3 inertia(0, 0, 0);
    if (shape != nullptr) {
        shape->bulletShape()->calculateLocalInertia(mass, inertia);
    }
    info.inertia = FromBullet(inertia);
}

// Returns null after a report when the description is unusable; otherwise the caller receives a
// newly allocated body.
PhysicsBody* PhysicsBody::create(const BodyInfo& info) {
    if (info.shape == nullptr) {
        OSReport("physics: body without a shape refused\n");
        return nullptr;
    }
    if (!IsFinite(info.position) || !IsUsableRotation(info.rotation) || !IsFinite(info.linearVelocity) ||
        !IsFinite(info.angularVelocity) || !IsFinite(info.inertia)) {
        OSReport("physics: body with a placement or velocity that is not a number refused\n");
        return nullptr;
    }
    // Only moving types need a mass. The negated test also refuses NaN, which fails every
    // comparison.
    if (info.motionType == MotionType::Invalid || (IsMovingType(info.motionType) && !(std::isfinite(info.mass) && info.mass > 0.0f))) {
        OSReport("physics: body of motion type %d and mass %g refused\n", static_cast<int>(info.motionType),
                 static_cast<double>(info.mass));
        return nullptr;
    }
    // The body starts with mass 0; the PhysicsBody constructor sets the real mass and inertia
    // through applyMotionType.
    btRigidBody::btRigidBodyConstructionInfo cinfo(0.0f, nullptr, info.shape->bulletShape());
    cinfo.m_friction = info.friction;
    cinfo.m_restitution = info.restitution;
    cinfo.m_linearDamping = BulletDamping(info.linearDamping);
    cinfo.m_angularDamping = BulletDamping(info.angularDamping);
    cinfo.m_startWorldTransform = btTransform(ToBullet(info.rotation).normalized(), ToBullet(info.position));
    auto* body = new btRigidBody(cinfo);
    return new PhysicsBody(info, body);
}

PhysicsBody::PhysicsBody(const BodyInfo& info, btRigidBody* body)
    : PhysicsWorldObject(ObjectKind::RigidBody, body, info.shape, info.filterInfo),
      motionType_(info.motionType),
      quality_(info.quality),
      mass_(info.mass),
      inertia_(info.inertia),
      linearDamping_(info.linearDamping),
      angularDamping_(info.angularDamping),
      maxLinearVelocity_(info.maxLinearVelocity),
      maxAngularVelocity_(info.maxAngularVelocity) {
    // The quality must be settled before applyMotionType, which chooses the sweep settings by it.
    if (quality_ == MotionQuality::Invalid) {
        quality_ = motionType_ == MotionType::Fixed       ? MotionQuality::Fixed
                   : motionType_ == MotionType::Keyframed ? MotionQuality::Keyframed
                                                          : MotionQuality::Moving;
    }
    applyMotionType();
    body->setLinearVelocity(ToBullet(info.linearVelocity));
    body->setAngularVelocity(ToBullet(info.angularVelocity));
}

PhysicsBody::~PhysicsBody() = default;

btRigidBody* PhysicsBody::bulletBody() const { return static_cast<btRigidBody*>(collidable().bulletObject()); }

// Brings the Bullet body in line with the fields, and can be run again after any of them changes.
// Only the static and kinematic flags are replaced, so the contact callback flag set by
// addContactListener survives.
void PhysicsBody::applyMotionType() {
    btRigidBody* body = bulletBody();
    int flags = body->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    // A threshold of 0 turns sweeping off, so a body that stops qualifying does not keep its old
    // settings.
    body->setCcdMotionThreshold(0);
    body->setCcdSweptSphereRadius(0);
    if (motionType_ == MotionType::Fixed) {
        body->setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
        body->setMassProps(0, btVector3(0, 0, 0));
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
        // Forcing is needed because Bullet's ordinary setActivationState will not leave
        // DISABLE_DEACTIVATION, the state a keyframed body has.
        body->forceActivationState(ACTIVE_TAG);
    } else if (motionType_ == MotionType::Keyframed) {
        body->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body->setMassProps(0, btVector3(0, 0, 0));
        body->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body->setCollisionFlags(flags);
        btVector3 inertia = ToBullet(inertia_);
        if (motionType_ == MotionType::SphereInertia || motionType_ == MotionType::StabilizedSphereInertia) {
            // The largest component is used for all three axes, so the body resists turning
            // equally about each: (2, 5, 3) becomes (5, 5, 5).
            const btScalar largest = inertia[inertia.maxAxis()];
            inertia.setValue(largest, largest, largest);
        }
        body->setMassProps(mass_, inertia);
        body->forceActivationState(ACTIVE_TAG);
        if (quality_ == MotionQuality::Moving || quality_ == MotionQuality::Critical || quality_ == MotionQuality::Bullet) {
            // Sweep the body when it moves more than half its smallest extent in one step.
            btVector3 lo, hi;
            body->getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
            // For bounds of 2 x 1 x 4 the half extents are (1, 0.5, 2), giving a threshold of 0.5
            // and a swept sphere of radius 0.25, which fits inside the shape's thinnest side.
            const btVector3 half = (hi - lo) * 0.5f;
            const btScalar inner = half[half.minAxis()];
            body->setCcdMotionThreshold(inner);
            body->setCcdSweptSphereRadius(inner * 0.5f);
        }
    }
    // setMassProps changes only the local inverse inertia; the world tensor must be derived from
    // it again.
    body->updateInertiaTensor();
}

// Since the motion type is reapplied, a sleeping moving body wakes up.
void PhysicsBody::setQuality(MotionQuality quality) {
    quality_ = quality;
    applyMotionType();
}

// False means the placement was refused, and then neither the world is told nor the body woken.
bool PhysicsBody::setTransform(const Transform& t) {
    if (!IsUsableRotation(t.rotation)) {
        OSReport("physics: body rotation that is not a rotation refused\n");
        return false;
    }
    if (!collidable().setTransform(t)) {
        return false;
    }
    btRigidBody* body = bulletBody();
    // The world inertia tensor depends on the orientation, so it is refreshed before the world
    // hears of the move.
    body->updateInertiaTensor();
    if (world() != nullptr) {
        world()->bodyMoved(this);
    }
    activate();
    return true;
}

// Goes through setTransform with the current rotation, so the same checks and notifications apply.
bool PhysicsBody::setPosition(const Vec3& p) {
    Transform t = transform();
    t.translation = p;
    return setTransform(t);
}

bool PhysicsBody::setRotation(const Quat& q) {
    Transform t = transform();
    t.rotation = q;
    return setTransform(t);
}

void PhysicsBody::activate() {
    if (IsMovingType(motionType_)) {
        bulletBody()->activate(true);
    }
}

// Velocities are cleared first so that the body does not resume its old motion when it is woken.
void PhysicsBody::deactivate() {
    if (IsMovingType(motionType_)) {
        bulletBody()->setLinearVelocity(btVector3(0, 0, 0));
        bulletBody()->setAngularVelocity(btVector3(0, 0, 0));
        bulletBody()->forceActivationState(ISLAND_SLEEPING);
    }
}

// A keyframed body always counts as active and a fixed one never does.
bool PhysicsBody::isActive() const { return IsMovingType(motionType_) ? bulletBody()->isActive() : motionType_ == MotionType::Keyframed; }

Vec3 PhysicsBody::linearVelocity() const { return FromBullet(bulletBody()->getLinearVelocity()); }
Vec3 PhysicsBody::angularVelocity() const { return FromBullet(bulletBody()->getAngularVelocity()); }

// Keyframed bodies accept a velocity too; activate then does nothing for them.
void PhysicsBody::setLinearVelocity(const Vec3& v) {
    if (!IsFinite(v) || motionType_ == MotionType::Fixed) {
        return;
    }
    bulletBody()->setLinearVelocity(ToBullet(v));
    activate();
}

void PhysicsBody::setAngularVelocity(const Vec3& v) {
    if (!IsFinite(v) || motionType_ == MotionType::Fixed) {
        return;
    }
    bulletBody()->setAngularVelocity(ToBullet(v));
    activate();
}

void PhysicsBody::applyLinearImpulse(const Vec3& impulse) {
    if (IsMovingType(motionType_) && IsFinite(impulse)) {
        bulletBody()->applyCentralImpulse(ToBullet(impulse));
        activate();
    }
}

void PhysicsBody::applyAngularImpulse(const Vec3& impulse) {
    if (IsMovingType(motionType_) && IsFinite(impulse)) {
        bulletBody()->applyTorqueImpulse(ToBullet(impulse));
        activate();
    }
}

void PhysicsBody::applyPointImpulse(const Vec3& impulse, const Vec3& point) {
    if (IsMovingType(motionType_) && IsFinite(impulse) && IsFinite(point)) {
        btRigidBody* body = bulletBody();
        // Bullet wants the point relative to the centre of mass: a world point (3, 1, 0) with the
        // centre at (1, 1, 0) gives the arm (2, 0, 0).
        body->applyImpulse(ToBullet(impulse), ToBullet(point) - body->getCenterOfMassPosition());
        activate();
    }
}

void PhysicsBody::setMotionType(MotionType type) {
    if (type == motionType_ || type == MotionType::Invalid) {
        return;
    }
    // Bullet treats mass 0 as static, so a body created fixed or keyframed without a mass needs
    // setMass first.
    if (IsMovingType(type) && !(mass_ > 0.0f)) {
        OSReport("physics: a body without mass cannot become dynamic\n");
        return;
    }
    // Inside a world the change is left to the world, and motionType_ is not written here.
    if (world() != nullptr) {
        world()->changeMotionType(this, type);
        return;
    }
    motionType_ = type;
    applyMotionType();
}

float PhysicsBody::inverseMass() const { return IsMovingType(motionType_) ? bulletBody()->getInvMass() : 0.0f; }

Mat3 PhysicsBody::inverseInertiaWorld() const {
    const btMatrix3x3& m = bulletBody()->getInvInertiaTensorWorld();
    // Bullet's m[i] is a row; the tensor is symmetric, so rows and columns are the same.
    return Mat3{{FromBullet(m[0]), FromBullet(m[1]), FromBullet(m[2])}};
}

void PhysicsBody::setMass(float mass) {
    if (!(std::isfinite(mass) && mass > 0.0f)) {
        OSReport("physics: body mass %g refused\n", static_cast<double>(mass));
        return;
    }
    // Inertia is proportional to mass for an unchanged shape: going from mass 2 to 6 turns (1, 2,
    // 1) into (3, 6, 3). From mass 0 there is no ratio, and the stored inertia stays.
    if (mass_ > 0.0f) {
        const float k = mass / mass_;
        inertia_ = {inertia_.x * k, inertia_.y * k, inertia_.z * k};
    }
    mass_ = mass;
    if (IsMovingType(motionType_)) {
        // applyMotionType forces the body awake, so its sleep is noted beforehand and put back
        // afterwards. A fixed or keyframed body only stores the new mass until it becomes a moving
        // one.
        const bool awake = bulletBody()->isActive();
        applyMotionType();
        if (!awake) bulletBody()->forceActivationState(ISLAND_SLEEPING);
    }
}

void PhysicsBody::setLinearDamping(float d) {
    linearDamping_ = d;
    // Bullet sets both dampings in one call, so the other is converted again from its stored
    // field.
    bulletBody()->setDamping(BulletDamping(linearDamping_), BulletDamping(angularDamping_));
}

void PhysicsBody::setAngularDamping(float d) {
    angularDamping_ = d;
    bulletBody()->setDamping(BulletDamping(linearDamping_), BulletDamping(angularDamping_));
}

float PhysicsBody::friction() const { return bulletBody()->getFriction(); }
void PhysicsBody::setFriction(float f) { bulletBody()->setFriction(f); }
float PhysicsBody::restitution() const { return bulletBody()->getRestitution(); }
void PhysicsBody::setRestitution(float r) { bulletBody()->setRestitution(r); }

// Does not place the body: it sets the velocities that would carry it to the target in one step of
// 1 / invDeltaTime. A target 0.5 units away at 60 steps per second gives 30 units per second.
void PhysicsBody::applyHardKeyframe(const Vec3& position, const Quat& rotation, float invDeltaTime) {
    if (!IsFinite(position) || !IsUsableRotation(rotation) || !(std::isfinite(invDeltaTime) && invDeltaTime > 0.0f)) {
        OSReport("physics: keyframe that is not a number refused\n");
        return;
    }
    const btTransform target(ToBullet(rotation).normalized(), ToBullet(position));
    btVector3 linear, angular;
    btTransformUtil::calculateVelocity(bulletBody()->getWorldTransform(), target, 1.0f / invDeltaTime, linear, angular);
    bulletBody()->setLinearVelocity(linear);
    bulletBody()->setAngularVelocity(angular);
}

// Scaling keeps the direction: (30, 40, 0) has length 50, and a limit of 25 makes it (15, 20, 0).
void PhysicsBody::clampVelocities() {
    btRigidBody* body = bulletBody();
    const btScalar linear = body->getLinearVelocity().length();
    if (linear > maxLinearVelocity_) {
        body->setLinearVelocity(body->getLinearVelocity() * (maxLinearVelocity_ / linear));
    }
    const btScalar angular = body->getAngularVelocity().length();
    if (angular > maxAngularVelocity_) {
        body->setAngularVelocity(body->getAngularVelocity() * (maxAngularVelocity_ / angular));
    }
}

void PhysicsBody::addContactListener(PhysicsContactListener* listener) {
    if (contactListeners_.add(listener)) {
        // Bullet calls its contact-added callback only for pairs where at least one object carries
        // this flag.
        bulletBody()->setCollisionFlags(bulletBody()->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    }
}

void PhysicsBody::removeContactListener(PhysicsContactListener* listener) { contactListeners_.remove(listener); }

// The listeners are handed the same event object in turn, so a change made by one is seen by the
// next and by the caller.
void PhysicsBody::callAddedListeners(ContactPointEvent& event) {
    contactListeners_.forEach([&event](PhysicsContactListener& l) { l.contactPointAddedCallback(event); });
}

void PhysicsBody::callRemovedListeners(ContactRemovedEvent& event) {
    contactListeners_.forEach([&event](PhysicsContactListener& l) { l.contactPointRemovedCallback(event); });
}

void PhysicsBody::callContactListeners(ContactPointEvent& event) {
    contactListeners_.forEach([&event](PhysicsContactListener& l) { l.contactPointConfirmedCallback(event); });
}

void PhysicsBody::callProcessListeners(ContactProcessEvent& event) {
    contactListeners_.forEach([&event](PhysicsContactListener& l) { l.contactProcessCallback(event); });
}

} // namespace PhysicsKit
