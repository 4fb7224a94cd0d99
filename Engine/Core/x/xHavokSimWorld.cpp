// The membership, motion and creation helpers of the game's physics glue (xHavok.h).
#include "Engine/Core/x/xHavok.h"

#include "Platform/Console/OS/OS.h"
#include "Platform/Physics/PhysicsFilter.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Platform/Physics/PhysicsSystem.h"

namespace {

// False for a null object and also when no world exists, so callers need no other guard. Without
// the middle test, an object in no world would match a missing world, as both pointers are null.
bool InWorld(const PhysicsKit::PhysicsWorldObject* object) { return object && xHavok_GetWorld() && object->world() == xHavok_GetWorld(); }

// A system belongs to the world when its first body does.
bool SystemInWorld(const PhysicsKit::PhysicsSystem* system) { return system && system->bodyCount() > 0 && InWorld(system->body(0)); }

} // namespace

PhysicsKit::PhysicsBody* xHavok_CreateRigidBody(const PhysicsKit::BodyInfo& info, int hkOwnerType) {
    PhysicsKit::PhysicsBody* body = PhysicsKit::PhysicsBody::create(info);
    if (!body) return nullptr;
    // Type 0 stands for no owner type, so it is replaced by the marker for that before it is
    // stored.
    const int32_t owner = hkOwnerType == 0 ? kHavokOwnerNotGiven : hkOwnerType;
    // Widened with its sign: -1 is stored with all 64 bits set, and its low 32 bits still read as
    // -1.
    body->addProperty(kHavokPropertyOwner, static_cast<uint64_t>(static_cast<int64_t>(owner)));
    return body;
}

PhysicsKit::PhysicsBody* xHavok_CreateRigidBody(PhysicsKit::PhysicsShape* shape, PhysicsKit::MotionType motion, float mass, float friction,
                                                float restitution, unsigned int collisionLayer, float angularDamping, float linearDamping) {
    PhysicsKit::BodyInfo info;
    info.shape = shape;
    info.motionType = motion;
    info.friction = friction;
    info.restitution = restitution;
    info.filterInfo = collisionLayer;
    // A negative damping means that the caller has no wish, and the default of BodyInfo stays.
    // Zero is a real value and is stored.
    if (angularDamping >= 0.0f) info.angularDamping = angularDamping;
    if (linearDamping >= 0.0f) info.linearDamping = linearDamping;
    if (shape) PhysicsKit::SetShapeVolumeMassProperties(info, shape, mass);
    return xHavok_CreateRigidBody(info, 0);
}

void xHavok_AddToSimWorld(const PhysicsKit::PhysicsSystem* system) {
    // An empty system never counts as being in the world, so it reaches addSystem. No reference is
    // released here, unlike with bodies and phantoms.
    if (system && xHavok_GetWorld() && !SystemInWorld(system)) xHavok_GetWorld()->addSystem(system);
}

void xHavok_AddToSimWorld(PhysicsKit::PhysicsBody* body, PhysicsKit::Activation activation) {
    if (!body || !xHavok_GetWorld() || InWorld(body)) return;
    xHavok_GetWorld()->addBody(body, activation);
    // Adding hands the caller's creation reference over to the world. When the call returns early
    // the reference is not released and stays with the caller.
    body->removeReference();
}

void xHavok_AddToSimWorldBatch(PhysicsKit::PhysicsBody* const* bodies, int count, PhysicsKit::Activation activation) {
    // Unlike the single-body call, this one does not test membership, so the list should hold only
    // bodies that are not yet in the world. Null entries are skipped when the references are
    // released.
    if (!bodies || count <= 0 || !xHavok_GetWorld()) return;
    xHavok_GetWorld()->addBodies(bodies, count, activation);
    for (int i = 0; i < count; ++i) {
        if (bodies[i]) bodies[i]->removeReference();
    }
}

void xHavok_AddToSimWorld(PhysicsKit::PhysicsPhantom* phantom) {
    if (!phantom || !xHavok_GetWorld() || InWorld(phantom)) return;
    xHavok_GetWorld()->addPhantom(phantom);
    phantom->removeReference();
}

void xHavok_RemoveFromSimWorld(PhysicsKit::PhysicsBody* body) {
    if (!InWorld(body)) return;
    // Woken while it is still part of the world. After the removal the pointer is good only if the
    // caller holds a reference of its own, since adding gave the first one away.
    body->activate();
    xHavok_GetWorld()->removeBody(body);
}

void xHavok_RemoveFromSimWorld(const PhysicsKit::PhysicsSystem* system) {
    if (!SystemInWorld(system)) return;
    // Membership was judged by the first body alone, but each body is woken before the system
    // leaves.
    for (int i = 0; i < system->bodyCount(); ++i) system->body(i)->activate();
    xHavok_GetWorld()->removeSystem(system);
}

void xHavok_RemoveFromSimWorld(PhysicsKit::PhysicsPhantom* phantom) {
    if (InWorld(phantom)) xHavok_GetWorld()->removePhantom(phantom);
}

bool xHavok_InSimWorld(const PhysicsKit::PhysicsBody* body) { return InWorld(body); }

void xHavok_UpdateRigidBodyMotion(PhysicsKit::PhysicsBody* body, const PhysicsKit::Vec3& pos, const PhysicsKit::Quat& rot, float dt) {
    // Written as a negated comparison so that a dt that is not a number is refused along with
    // negative ones.
    if (!InWorld(body) || body->motionType() != PhysicsKit::MotionType::Keyframed || !(dt >= 0.0f)) return;
    // No time passes, so no speed can be worked out and 1 / dt would be infinite; the body is
    // stopped where it is, and the pose is not used.
    if (dt == 0.0f) {
        body->setAngularVelocity({});
        body->setLinearVelocity({});
        return;
    }
    if (!PhysicsKit::IsFinite(pos) || !PhysicsKit::IsFinite(rot)) {
        OSReport("xHavok_UpdateRigidBodyMotion: a pose that is not a number is refused\n");
        return;
    }
    // Takes the rate, not the step: a dt of 0.02 gives 50, so a move of 0.1 within that step means
    // a speed of 5.
    body->applyHardKeyframe(pos, rot, 1.0f / dt);
}

void xHavok_ApplyLinearImpulse(PhysicsKit::PhysicsBody* body, const PhysicsKit::Vec3& impulse) {
    if (!InWorld(body)) return;
    // Tested before the body is woken, so a refused impulse changes nothing, not even its sleep.
    if (!PhysicsKit::IsFinite(impulse)) {
        OSReport("xHavok_ApplyLinearImpulse: an impulse that is not a number is refused\n");
        return;
    }
    body->activate();
    body->applyLinearImpulse(impulse);
}

void xHavok_SetVelocity(PhysicsKit::PhysicsBody* body, const PhysicsKit::Vec3& velocity) {
    if (!InWorld(body)) return;
    if (!PhysicsKit::IsFinite(velocity)) {
        OSReport("xHavok_SetVelocity: a velocity that is not a number is refused\n");
        return;
    }
    body->activate();
    // Replaces the linear velocity instead of adding to it; the spin is left alone.
    body->setLinearVelocity(velocity);
}

void xHavok_SetCollisionFilterInfo(PhysicsKit::PhysicsBody* body, int layer) {
    if (!InWorld(body)) return;
    body->setFilterInfo(PhysicsKit::PhysicsFilter::calcFilterInfo(layer));
    // The world is told after the new layer is set, because pairs it already tracks were judged by
    // the old one.
    xHavok_GetWorld()->updateCollisionFilter(body);
}

bool xHavok_GetRigidBodyDynamicData(const PhysicsKit::PhysicsBody* body, PhysicsKit::Transform* transform, PhysicsKit::Vec3* linVel,
                                    PhysicsKit::Vec3* angVel) {
    // On false no output is written. On true, each output that is null is passed over.
    if (!InWorld(body)) return false;
    if (transform) *transform = body->transform();
    if (linVel) *linVel = body->linearVelocity();
    if (angVel) *angVel = body->angularVelocity();
    return true;
}

// Without a world the result is a default vector, which a caller cannot tell from a world set to
// that gravity.
PhysicsKit::Vec3 xHavok_GetGravity() { return xHavok_GetWorld() ? xHavok_GetWorld()->gravity() : PhysicsKit::Vec3{}; }

void xHavok_SetGravity(const PhysicsKit::Vec3& gravity) {
    // Without a world the value is dropped, not kept for a later one.
    if (xHavok_GetWorld()) xHavok_GetWorld()->setGravity(gravity);
}
