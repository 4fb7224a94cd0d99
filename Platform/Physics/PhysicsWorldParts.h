#pragma once
// The inner-engine parts a world is made of. Only the layer's own sources include this header.

#include "Platform/Physics/PhysicsCollidable.h"
#include "Platform/Physics/PhysicsFilter.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Platform/Physics/PhysicsWorldObject.h"

#include <btBulletDynamicsCommon.h>

namespace PhysicsKit {

// Lets the broadphase pair two collidables only when one of them moves, neither is a phantom (their
// overlaps are found apart) and the world's filter allows the pair.
struct WorldPairFilter : btOverlapFilterCallback {
    const PhysicsWorld* world = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override {
        const auto* a = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
        if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject()) {
            return false;
        }
        const PhysicsCollidable* ca = PhysicsCollidable::FromBullet(a);
        const PhysicsCollidable* cb = PhysicsCollidable::FromBullet(b);
        if (ca->owner()->kind() == ObjectKind::Phantom || cb->owner()->kind() == ObjectKind::Phantom) {
            return false;
        }
        return world->filter()->isCollisionEnabled(ca->filterInfo(), cb->filterInfo());
    }
};

// The inner engine's world with two additions: contact-process listeners run between collision
// detection and the solver, so that what they write (surface velocities) acts in the same step; and
// the contact points predicted for swept bodies reach the contact listeners.
class SteppedWorld : public btDiscreteDynamicsWorld {
public:
    SteppedWorld(PhysicsWorld* owner, btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                 btCollisionConfiguration* configuration)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration), owner_(owner) {}
    void solveConstraints(btContactSolverInfo& solverInfo) override {
        owner_->reportContacts();
        btDiscreteDynamicsWorld::solveConstraints(solverInfo);
    }
    // The points that the sweep of fast bodies predicts are contacts of their own kind: the inner
    // engine makes them without telling the contact hook.
    void createPredictiveContacts(btScalar timeStep) override {
        btDiscreteDynamicsWorld::createPredictiveContacts(timeStep);
        for (int m = 0; m < m_predictiveManifolds.size(); ++m) {
            btPersistentManifold* manifold = m_predictiveManifolds[m];
            for (int i = 0; i < manifold->getNumContacts(); ++i) {
                PhysicsWorld::ContactFound(manifold->getContactPoint(i), manifold->getBody0(), -1, manifold->getBody1(), -1,
                                           ContactPointKind::TimeOfImpact);
            }
        }
    }

    /// Lets go of the contacts predicted for a body that leaves the world: the inner engine keeps
    /// them until its next step, when the body may no longer exist.
    void forgetPredictiveContacts(const btCollisionObject* object) {
        for (int m = m_predictiveManifolds.size() - 1; m >= 0; --m) {
            btPersistentManifold* manifold = m_predictiveManifolds[m];
            if (manifold->getBody0() != object && manifold->getBody1() != object) {
                continue;
            }
            m_dispatcher1->releaseManifold(manifold);
            m_predictiveManifolds.swap(m, m_predictiveManifolds.size() - 1);
            m_predictiveManifolds.pop_back();
        }
    }

private:
    PhysicsWorld* owner_;
};

struct WorldParts {
    btDefaultCollisionConfiguration* configuration = nullptr;
    btCollisionDispatcher* dispatcher = nullptr;
    btDbvtBroadphase* broadphase = nullptr;
    btSequentialImpulseConstraintSolver* solver = nullptr;
    WorldPairFilter pairFilter;
};

} // namespace PhysicsKit
