// Contact listeners: new contact points go to the listeners of both bodies (added, then confirmed)
// before the solver uses them, and may change their friction and restitution for as long as the
// point lasts; then, still before the solver, every touching pair goes to the listeners as one
// process event (which may give the contact a surface velocity for the step). A pair that loses its
// last point in a step is told it was removed.

#include "Platform/Physics/PhysicsBullet.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Platform/Physics/PhysicsWorldParts.h"

#include <cstring>

namespace PhysicsKit {
namespace {

// A point's friction and restitution, as the listeners left them, kept in the point's user slot
// (which the inner engine carries over when it refreshes the point). Never 0, so that a kept value
// is told apart from none.
void* PackMaterial(float friction, float restitution) {
    uint32_t f, r;
    std::memcpy(&f, &friction, sizeof(f));
    std::memcpy(&r, &restitution, sizeof(r));
    uint64_t packed = (static_cast<uint64_t>(r) << 32) | f;
    if (packed == 0) {
        packed = 0x8000000000000000ull; // restitution -0: the same value
    }
    return reinterpret_cast<void*>(static_cast<uintptr_t>(packed));
}

void UnpackMaterial(const void* slot, float& friction, float& restitution) {
    const uint64_t packed = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(slot));
    const uint32_t f = static_cast<uint32_t>(packed), r = static_cast<uint32_t>(packed >> 32);
    std::memcpy(&friction, &f, sizeof(f));
    std::memcpy(&restitution, &r, sizeof(r));
}

PhysicsBody* ContactBody(const btCollisionObject* object) {
    PhysicsWorldObject* owner = PhysicsCollidable::FromBullet(object)->owner();
    return owner != nullptr && owner->kind() == ObjectKind::RigidBody ? static_cast<PhysicsBody*>(owner) : nullptr;
}

// Makes the solver drive the sliding of the manifold's first body over its second towards
// `velocity` along each point's contact plane.
void SetSurfaceVelocity(btPersistentManifold* manifold, const btVector3& velocity) {
    for (int i = 0; i < manifold->getNumContacts(); ++i) {
        btManifoldPoint& point = manifold->getContactPoint(i);
        const btVector3& n = point.m_normalWorldOnB;
        const btVector3 along = velocity - n * n.dot(velocity);
        const btScalar speed = along.length();
        if (speed > SIMD_EPSILON) {
            point.m_lateralFrictionDir1 = along / speed;
        } else {
            btVector3 unused;
            btPlaneSpace1(n, point.m_lateralFrictionDir1, unused);
        }
        point.m_lateralFrictionDir2 = point.m_lateralFrictionDir1.cross(n);
        point.m_contactMotion1 = speed;
        point.m_contactMotion2 = 0;
        point.m_contactPointFlags |= BT_CONTACT_FLAG_LATERAL_FRICTION_INITIALIZED;
    }
}

bool IsZeroVelocity(const Vec3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

uint32_t ContactShapeKey(int index) { return index >= 0 ? static_cast<uint32_t>(index) : kInvalidShapeKey; }

} // namespace

bool PhysicsWorld::ContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int index0,
                                const btCollisionObjectWrapper* wrap1, int, int index1) {
    ContactFound(point, wrap0->getCollisionObject(), index0, wrap1->getCollisionObject(), index1, ContactPointKind::Manifold);
    return false;
}

void PhysicsWorld::ContactFound(btManifoldPoint& point, const btCollisionObject* object0, int index0, const btCollisionObject* object1,
                                int index1, ContactPointKind kind) {
    if (point.m_userPersistentData != nullptr) {
        UnpackMaterial(point.m_userPersistentData, point.m_combinedFriction, point.m_combinedRestitution);
        return;
    }
    if (point.getLifeTime() != 0) {
        return;
    }
    PhysicsBody* a = ContactBody(object0);
    PhysicsBody* b = ContactBody(object1);
    if (a == nullptr || b == nullptr) {
        return;
    }
    // The normal points from B to A; A's point closes on B's at the speed along -normal.
    const btVector3& n = point.m_normalWorldOnB;
    const btVector3 velocityA = a->bulletBody()->getVelocityInLocalPoint(point.getPositionWorldOnA() - a->bulletBody()->getCenterOfMassPosition());
    const btVector3 velocityB = b->bulletBody()->getVelocityInLocalPoint(point.getPositionWorldOnB() - b->bulletBody()->getCenterOfMassPosition());
    ContactPointEvent event{a,
                            b,
                            FromBullet(point.getPositionWorldOnB()),
                            FromBullet(n),
                            point.getDistance(),
                            (velocityB - velocityA).dot(n),
                            ContactShapeKey(index0),
                            ContactShapeKey(index1),
                            point.m_combinedFriction,
                            point.m_combinedRestitution,
                            a->shape()->type(),
                            b->shape()->type(),
                            kind};
    ContactPointEvent seenByB = event;
    seenByB.self = b;
    seenByB.other = a;
    seenByB.position = FromBullet(point.getPositionWorldOnA());
    seenByB.normal = FromBullet(-n);
    seenByB.shapeKeySelf = ContactShapeKey(index1);
    seenByB.shapeKeyOther = ContactShapeKey(index0);
    seenByB.shapeTypeSelf = event.shapeTypeOther;
    seenByB.shapeTypeOther = event.shapeTypeSelf;
    a->callAddedListeners(event);
    b->callAddedListeners(seenByB);
    a->callContactListeners(event);
    seenByB.friction = event.friction;
    seenByB.restitution = event.restitution;
    b->callContactListeners(seenByB);
    point.m_combinedFriction = seenByB.friction;
    point.m_combinedRestitution = seenByB.restitution;
    point.m_userPersistentData = PackMaterial(seenByB.friction, seenByB.restitution);
}

void PhysicsWorld::ContactEnded(btPersistentManifold* const& manifold) {
    PhysicsBody* a = ContactBody(manifold->getBody0());
    PhysicsBody* b = ContactBody(manifold->getBody1());
    // Only pairs parting inside a step are told: a body leaving its world takes its contacts with it
    // unannounced, as its listeners may already be gone.
    if (a == nullptr || b == nullptr || a->world() == nullptr || !a->world()->isStepping()) {
        return;
    }
    ContactRemovedEvent event{a, b};
    a->callRemovedListeners(event);
    event = ContactRemovedEvent{b, a};
    b->callRemovedListeners(event);
}

void PhysicsWorld::InstallContactHook() {
    gContactAddedCallback = &ContactAdded;
    gContactEndedCallback = &ContactEnded;
}

void PhysicsWorld::reportContacts() {
    btDispatcher* dispatcher = dynamics_->getDispatcher();
    const int manifolds = dispatcher->getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
        if (manifold->getNumContacts() == 0) {
            continue;
        }
        PhysicsBody* a = ContactBody(manifold->getBody0());
        PhysicsBody* b = ContactBody(manifold->getBody1());
        if (a == nullptr || b == nullptr || (a->contactListeners_.empty() && b->contactListeners_.empty())) {
            continue;
        }
        int deepest = 0;
        for (int i = 1; i < manifold->getNumContacts(); ++i) {
            if (manifold->getContactPoint(i).getDistance() < manifold->getContactPoint(deepest).getDistance()) {
                deepest = i;
            }
        }
        const btManifoldPoint& point = manifold->getContactPoint(deepest);
        // The solver sees A sliding over B: B's surface moving at v is A's sliding target v, and A's
        // surface moving at v is B's target -v, which is A's v.
        btVector3 sliding(0, 0, 0);
        const uint32_t keyA = ContactShapeKey(point.m_index0), keyB = ContactShapeKey(point.m_index1);
        ContactProcessEvent event{a,    b,    manifold->getNumContacts(), FromBullet(point.getPositionWorldOnB()), FromBullet(point.m_normalWorldOnB),
                                  point.getDistance(), keyA, keyB, Vec3{}};
        if (stepCount_ % (static_cast<uint32_t>(a->contactCallbackDelay()) + 1) == 0) {
            a->callProcessListeners(event);
            sliding += ToBullet(event.surfaceVelocity);
        }
        if (stepCount_ % (static_cast<uint32_t>(b->contactCallbackDelay()) + 1) == 0) {
            event = ContactProcessEvent{b,    a,    manifold->getNumContacts(), FromBullet(point.getPositionWorldOnA()), FromBullet(-point.m_normalWorldOnB),
                                        point.getDistance(), keyB, keyA, Vec3{}};
            b->callProcessListeners(event);
            sliding -= ToBullet(event.surfaceVelocity);
        }
        if (!IsZeroVelocity(FromBullet(sliding))) {
            SetSurfaceVelocity(manifold, sliding);
        }
    }
}

} // namespace PhysicsKit
