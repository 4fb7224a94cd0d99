/*
 * Runs a Bullet dynamics world behind lists of bodies, phantoms and constraints, holding one
 * reference on each member and a back pointer in it. Public calls that change membership,
 * filtering or motion type check their arguments, then either run their "Now" half at once or,
 * while stepping_ is set, put it in a queue. A step clamps velocities, carries keyframed bodies
 * on, lets Bullet solve, and compares phantom overlaps from the tick callback. Only after that
 * does it apply the world border and drain the queue, so the lists hold still while Bullet and the
 * listeners run.
 */
#include "Platform/Physics/PhysicsWorld.h"

#include "Platform/Console/OS/OS.h"
#include "Platform/Physics/PhysicsBullet.h"
#include "Platform/Physics/PhysicsConstraint.h"
#include "Platform/Physics/PhysicsFilter.h"
#include "Platform/Physics/PhysicsMemory.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsSystem.h"
#include "Platform/Physics/PhysicsWorldParts.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace PhysicsKit {

namespace {

// Keyframed bodies count as not moving here: they follow their set velocities, so they are not
// clamped, put to sleep or counted as active.
bool IsMovingBody(const PhysicsBody* body) {
    return body->motionType() != MotionType::Fixed && body->motionType() != MotionType::Keyframed;
}

// Sorting by serial rather than by address or tree position makes the order of listener calls
// repeatable.
bool LessBySerial(const PhysicsWorldObject* a, const PhysicsWorldObject* b) { return a->serial() < b->serial(); }

// Gathers what a box overlaps, through the filter, leaving out one collidable.
struct OverlapGatherer : btBroadphaseAabbCallback {
    PhysicsArray<PhysicsWorldObject*>* out = nullptr;
    const btCollisionObject* self = nullptr;
    const PhysicsFilter* filter = nullptr;
    uint32_t filterInfo = 0;
    btVector3 aabbMin, aabbMax;
    bool process(const btBroadphaseProxy* proxy) override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // The broadphase tree may store boxes larger than the objects' own, so its hits are tested
        // again against the proxy's real box. Returning true only means that the search goes on.
        if (object == self || !TestAabbAgainstAabb2(aabbMin, aabbMax, proxy->m_aabbMin, proxy->m_aabbMax)) {
            return true;
        }
        const PhysicsCollidable* c = PhysicsCollidable::FromBullet(object);
        if (filter->isCollisionEnabled(filterInfo, c->filterInfo())) {
            out->push(c->owner());
        }
        return true;
    }
};

} // namespace

PhysicsWorld* PhysicsWorld::create(const WorldInfo& info) {
    // The comparisons are strict, so a box that is flat along one axis is refused too, and the
    // caller gets null.
    const bool boxOk = IsFinite(info.boxMin) && IsFinite(info.boxMax) && info.boxMin.x < info.boxMax.x &&
                       info.boxMin.y < info.boxMax.y && info.boxMin.z < info.boxMax.z;
    if (!boxOk || !IsFinite(info.gravity)) {
        OSReport("physics: world with a bad box or gravity refused\n");
        return nullptr;
    }
    return new PhysicsWorld(info);
}

PhysicsWorld::PhysicsWorld(const WorldInfo& info) : info_(info) {
    // Bullet's world keeps pointers to the configuration, dispatcher, broadphase and solver
    // without owning them, so they are made before it and destroyed after it.
    parts_ = MakeInHeap<WorldParts>();
    parts_->configuration = MakeInHeap<btDefaultCollisionConfiguration>();
    parts_->dispatcher = MakeInHeap<btCollisionDispatcher>(parts_->configuration);
    parts_->broadphase = MakeInHeap<btDbvtBroadphase>();
    parts_->solver = MakeInHeap<btSequentialImpulseConstraintSolver>();
    parts_->pairFilter.world = this;
    dynamics_ = MakeInHeap<SteppedWorld>(this, parts_->dispatcher, parts_->broadphase, parts_->solver, parts_->configuration);
    // Two friction directions per point, and friction directions a listener set (a surface
    // velocity) are kept for the solve.
    dynamics_->getSolverInfo().m_solverMode |= SOLVER_USE_2_FRICTION_DIRECTIONS | SOLVER_ENABLE_FRICTION_DIRECTION_CACHING;
    dynamics_->getPairCache()->setOverlapFilterCallback(&parts_->pairFilter);
    dynamics_->setGravity(ToBullet(info.gravity));
    // With this off, Bullet refreshes the boxes of active objects only. Anything moved by hand
    // while asleep or static needs bodyMoved or phantomMoved to be found in its new place.
    dynamics_->setForceUpdateAllAabbs(false);
    // The final false asks for the call after the tick instead of before it, and "this" becomes
    // the user info that PostTick casts back.
    dynamics_->setInternalTickCallback(&PhysicsWorld::PostTick, this, false);
    // There is a filter from the start, and setFilter ignores null, so filter_ can be used without
    // a check.
    filter_ = PhysicsFilter::create();
    InstallContactHook();
}

PhysicsWorld::~PhysicsWorld() {
    VYRN_ASSERT(!stepping_);
    // Constraints go first because they point at bodies. Phantoms go before bodies, so each can
    // still report the end of its overlaps while the bodies are in the world.
    while (!constraints_.empty()) {
        removeConstraintNow(constraints_[constraints_.size() - 1]);
    }
    while (!phantoms_.empty()) {
        removePhantomNow(phantoms_[phantoms_.size() - 1]);
    }
    while (!bodies_.empty()) {
        removeBodyNow(bodies_[bodies_.size() - 1]);
    }
    applyPending(); // changes queued by the removal callbacks find nothing left to change
    DestroyInHeap(static_cast<SteppedWorld*>(dynamics_));
    DestroyInHeap(parts_->solver);
    DestroyInHeap(parts_->broadphase);
    DestroyInHeap(parts_->dispatcher);
    DestroyInHeap(parts_->configuration);
    DestroyInHeap(parts_);
    filter_->removeReference();
}

void PhysicsWorld::setGravity(const Vec3& g) {
    if (!IsFinite(g)) {
        OSReport("physics: gravity that is not a number refused\n");
        return;
    }
    info_.gravity = g;
    dynamics_->setGravity(ToBullet(g));
}

void PhysicsWorld::setFilter(PhysicsFilter* filter) {
    if (filter == nullptr || filter == filter_) {
        return;
    }
    // The new reference is taken before the old one is dropped, in case the old filter is what
    // keeps the new one alive. Pairs already in the broadphase are not rebuilt here;
    // updateCollisionFilter does that for one object.
    filter->addReference();
    filter_->removeReference();
    filter_ = filter;
}

int PhysicsWorld::activeBodyCount() const {
    int count = 0;
    for (const PhysicsBody* b : bodies_) {
        if (IsMovingBody(b) && b->isActive()) {
            ++count;
        }
    }
    return count;
}

// ---- Stepping ---------------------------------------------------------------------------------

bool PhysicsWorld::step(float dt) {
    // A listener called during the solve could get here; a nested step would run Bullet again in
    // the middle of its own tick.
    if (stepping_) {
        OSReport("physics: a step inside a step refused\n");
        return false;
    }
    if (!(std::isfinite(dt) && dt >= 0.0f)) {
        OSReport("physics: step of %g seconds refused\n", static_cast<double>(dt));
        return false;
    }
    // A zero step succeeds without doing anything: stepCount_ stays as it is, no listener is
    // called and the border is not tested.
    if (dt == 0.0f) {
        return true;
    }
    // From here until the flag is cleared, membership changes are queued, because Bullet and the
    // loops below are walking the lists they would alter.
    stepping_ = true;
    ++stepCount_;
    // Velocities may have been set since the last step, so they are limited before the solve;
    // afterSolve limits what the solve itself produced.
    for (PhysicsBody* b : bodies_) {
        if (IsMovingBody(b)) {
            b->clampVelocities();
        }
    }
    moveKeyframedBodies(dt);
    // Zero substeps puts Bullet in variable step mode: one tick of the whole dt, with no time
    // carried over to the next call. A dt of 1/30 is solved as a single tick of 1/30.
    dynamics_->stepSimulation(dt, 0, dt);
    // Cleared before the two calls below, so that what they and their callbacks change takes
    // effect at once. A body whose addition was queued during this step joins after the border
    // test and first meets it in the next step.
    stepping_ = false;
    applyBorder();
    applyPending();
    return true;
}

void PhysicsWorld::PostTick(btDynamicsWorld* world, float) {
    static_cast<PhysicsWorld*>(world->getWorldUserInfo())->afterSolve();
}

void PhysicsWorld::afterSolve() {
    for (PhysicsBody* b : bodies_) {
        if (IsMovingBody(b)) {
            b->clampVelocities();
        }
    }
    if (!phantoms_.empty()) {
        // The broadphase boxes were taken before the bodies moved: phantoms see where they are now.
        dynamics_->updateAabbs();
        updatePhantomOverlaps();
    }
}

// A keyframed body moves by its velocities alone: the step carries it on before the collisions are
// found, so that the bodies it meets see it where it is going and how fast.
void PhysicsWorld::moveKeyframedBodies(float dt) {
    for (PhysicsBody* b : bodies_) {
        if (b->motionType() != MotionType::Keyframed) {
            continue;
        }
        btRigidBody* body = b->bulletBody();
        btTransform t = body->getWorldTransform();
        t.setOrigin(t.getOrigin() + body->getLinearVelocity() * dt);
        const btVector3 w = body->getAngularVelocity();
        const btScalar speed = w.length();
        // A body that does not spin has no axis, and dividing by its speed would give NaN.
        if (speed > 0.0f) {
            // The angle is speed times dt: 3 radians per second over 1/60 second turns the body by
            // 0.05 radians.
            const btQuaternion turn(w / speed, speed * dt);
            // The turn stands on the left because the angular velocity is in world axes.
            // Normalizing keeps rounding from building up over many steps.
            t.setRotation((turn * t.getRotation()).normalized());
        }
        body->setWorldTransform(t);
    }
}

void PhysicsWorld::applyBorder() {
    if (info_.border != BorderBehaviour::FixBodies) {
        return;
    }
    const btVector3 boxMin = ToBullet(info_.boxMin), boxMax = ToBullet(info_.boxMax);
    for (int i = 0; i < bodies_.size(); ++i) {
        PhysicsBody* b = bodies_[i];
        if (b->motionType() == MotionType::Fixed) {
            continue;
        }
        btVector3 lo, hi;
        // The box is computed from the current transform, not read from the broadphase, whose copy
        // can be out of date.
        b->bulletBody()->getCollisionShape()->getAabb(b->bulletBody()->getWorldTransform(), lo, hi);
        // The whole box has to fit, and touching the border still counts as inside: with a maximum
        // x of 100, a body reaching 100 stays free and one reaching 100.5 is fixed. A NaN fails
        // its comparison, so such a body is fixed as well.
        const bool inside = lo.x() >= boxMin.x() && lo.y() >= boxMin.y() && lo.z() >= boxMin.z() && hi.x() <= boxMax.x() &&
                            hi.y() <= boxMax.y() && hi.z() <= boxMax.z();
        if (!inside) {
            changeMotionTypeNow(b, MotionType::Fixed);
        }
    }
}

void PhysicsWorld::updatePhantomOverlaps() {
    // This runs inside the tick, while stepping_ is set, so whatever listeners add or remove is
    // queued and phantoms_ does not change under the loop.
    for (int p = 0; p < phantoms_.size(); ++p) {
        PhysicsPhantom* phantom = phantoms_[p];
        const btCollisionObject* self = phantom->collidable().bulletObject();
        OverlapGatherer gather;
        scratch_.clear();
        gather.out = &scratch_;
        gather.self = self;
        gather.filter = filter_;
        gather.filterInfo = phantom->filterInfo();
        gather.aabbMin = self->getBroadphaseHandle()->m_aabbMin;
        gather.aabbMax = self->getBroadphaseHandle()->m_aabbMax;
        parts_->broadphase->aabbTest(gather.aabbMin, gather.aabbMax, gather);
        std::sort(scratch_.begin(), scratch_.end(), LessBySerial);

        // Both lists are in creation order: one merge finds who left and who came.
        left_.clear();
        entered_.clear();
        int i = 0, j = 0;
        PhysicsArray<PhysicsWorldObject*>& before = phantom->overlaps_;
        // For example, serials 2, 5, 7 before and 2, 7, 9 now: 2 matches, 5 is smaller than 7 and
        // has left, 7 matches, and 9 remains and has entered.
        while (i < before.size() || j < scratch_.size()) {
            if (j == scratch_.size() || (i < before.size() && LessBySerial(before[i], scratch_[j]))) {
                left_.push(before[i++]);
            } else if (i == before.size() || LessBySerial(scratch_[j], before[i])) {
                entered_.push(scratch_[j++]);
            } else {
                ++i;
                ++j;
            }
        }
        // The stored list is replaced before any listener runs, so a listener that looks at the
        // phantom's overlaps sees the new state. Departures are reported before arrivals.
        before.clear();
        for (PhysicsWorldObject* o : scratch_) {
            before.push(o);
        }
        for (PhysicsWorldObject* o : left_) {
            phantom->callListeners(o, false);
        }
        for (PhysicsWorldObject* o : entered_) {
            phantom->callListeners(o, true);
        }
    }
}

// ---- Membership -------------------------------------------------------------------------------

void PhysicsWorld::queue(Change change, const PhysicsReferenced* object, uint8_t argument) {
    // This reference keeps the object alive until applyPending has run, even if the caller drops
    // its own in the meantime.
    object->addReference();
    pending_.push(Pending{change, argument, object});
}

void PhysicsWorld::applyPending() {
    // A change may queue further changes (through removal callbacks); they run in this same pass.
    for (int i = 0; i < pending_.size(); ++i) {
        // The entry is copied because a push to pending_ could move the storage a reference would
        // point into.
        const Pending p = pending_[i];
        auto* object = const_cast<PhysicsReferenced*>(p.object);
        switch (p.change) {
        case Change::AddBody: {
            auto* body = static_cast<PhysicsBody*>(object);
            // The state is tested again for each entry, since earlier entries may have changed it.
            // A body queued twice for adding is added by the first entry, and the second finds it
            // already in a world.
            if (body->world() == nullptr) {
                addBodyNow(body, static_cast<Activation>(p.argument));
            }
            break;
        }
        case Change::RemoveBody: {
            auto* body = static_cast<PhysicsBody*>(object);
            if (body->world() == this) {
                removeBodyNow(body);
            }
            break;
        }
        case Change::AddPhantom: {
            auto* phantom = static_cast<PhysicsPhantom*>(object);
            if (phantom->world() == nullptr) {
                addPhantomNow(phantom);
            }
            break;
        }
        case Change::RemovePhantom: {
            auto* phantom = static_cast<PhysicsPhantom*>(object);
            if (phantom->world() == this) {
                removePhantomNow(phantom);
            }
            break;
        }
        case Change::AddConstraint:
            // Constraints need no test here: both "Now" methods check world_ themselves and return
            // quietly.
            addConstraintNow(static_cast<PhysicsConstraint*>(object));
            break;
        case Change::RemoveConstraint:
            removeConstraintNow(static_cast<PhysicsConstraint*>(object));
            break;
        case Change::Motion: {
            auto* body = static_cast<PhysicsBody*>(object);
            if (body->world() == this) {
                changeMotionTypeNow(body, static_cast<MotionType>(p.argument));
            } else if (body->world() == nullptr) {
                body->setMotionType(static_cast<MotionType>(p.argument));
            }
            break;
        }
        case Change::Refilter: {
            auto* worldObject = static_cast<PhysicsWorldObject*>(object);
            if (worldObject->world() == this) {
                refilterNow(worldObject);
            }
            break;
        }
        }
    }
    for (const Pending& p : pending_) {
        p.object->removeReference();
    }
    pending_.clear();
}

void PhysicsWorld::addBody(PhysicsBody* body, Activation activation) {
    if (body == nullptr || body->world() == this) {
        return;
    }
    if (body->world() != nullptr) {
        OSReport("physics: a body of another world refused\n");
        return;
    }
    // The body's world stays null until the queue is drained, so a second add in the same step is
    // queued as well and does nothing when applied.
    if (stepping_) {
        queue(Change::AddBody, body, static_cast<uint8_t>(activation));
        return;
    }
    addBodyNow(body, activation);
}

void PhysicsWorld::addBodies(PhysicsBody* const* bodies, int count, Activation activation) {
    for (int i = 0; i < count; ++i) {
        addBody(bodies[i], activation);
    }
}

void PhysicsWorld::removeBody(PhysicsBody* body) {
    if (body == nullptr || body->world() != this) {
        return;
    }
    if (stepping_) {
        queue(Change::RemoveBody, body);
        return;
    }
    removeBodyNow(body);
}

void PhysicsWorld::insertBullet(PhysicsBody* body) {
    btRigidBody* rigid = body->bulletBody();
    const bool moves = IsMovingBody(body);
    dynamics_->addRigidBody(rigid, moves ? btBroadphaseProxy::DefaultFilter : btBroadphaseProxy::StaticFilter,
                            btBroadphaseProxy::AllFilter);
    // This overrides the state addBodyNow has just set: in a world without deactivation, a body
    // added asleep is awake all the same.
    if (moves && !info_.deactivation) {
        rigid->forceActivationState(DISABLE_DEACTIVATION);
    }
    // A motion threshold of zero switches off Bullet's swept test for the body.
    if (!info_.continuousSimulation) {
        rigid->setCcdMotionThreshold(0);
    }
}

void PhysicsWorld::addBodyNow(PhysicsBody* body, Activation activation) {
    body->addReference();
    body->world_ = this;
    bodies_.push(body);
    // The activation choice matters to moving bodies only. It is set before insertBullet, which
    // may replace it, and the timer is reset so that idle time from earlier does not send the body
    // straight to sleep.
    if (IsMovingBody(body)) {
        if (activation == Activation::Activate) {
            body->bulletBody()->forceActivationState(ACTIVE_TAG);
            body->bulletBody()->setDeactivationTime(0);
        } else {
            body->bulletBody()->forceActivationState(ISLAND_SLEEPING);
        }
    }
    insertBullet(body);
}

void PhysicsWorld::removeBodyNow(PhysicsBody* body) {
    // Constraints on the body have to go before it does, because Bullet's constraints refer to the
    // rigid body. The loop runs backwards since each removal shortens the list.
    for (int i = constraints_.size() - 1; i >= 0; --i) {
        if (constraints_[i]->bodyA() == body || constraints_[i]->bodyB() == body) {
            removeConstraintNow(constraints_[i]);
        }
    }
    static_cast<SteppedWorld*>(dynamics_)->forgetPredictiveContacts(body->bulletBody());
    dynamics_->removeRigidBody(body->bulletBody());
    bodies_.removeAt(bodies_.indexOf(body));
    // Phantom listeners are told here while the body still names this world, though it is already
    // out of bodies_.
    forgetOverlapsWith(body);
    // Cleared before the notice, so that the callback sees a body without a world and could add it
    // again. The reference goes last, since dropping it may destroy the body.
    body->world_ = nullptr;
    body->notifyRemoved();
    body->removeReference();
}

void PhysicsWorld::addPhantom(PhysicsPhantom* phantom) {
    if (phantom == nullptr || phantom->world() == this) {
        return;
    }
    if (phantom->world() != nullptr) {
        OSReport("physics: a phantom of another world refused\n");
        return;
    }
    if (stepping_) {
        queue(Change::AddPhantom, phantom);
        return;
    }
    addPhantomNow(phantom);
}

void PhysicsWorld::removePhantom(PhysicsPhantom* phantom) {
    if (phantom == nullptr || phantom->world() != this) {
        return;
    }
    if (stepping_) {
        queue(Change::RemovePhantom, phantom);
        return;
    }
    removePhantomNow(phantom);
}

void PhysicsWorld::addPhantomNow(PhysicsPhantom* phantom) {
    phantom->addReference();
    phantom->world_ = this;
    phantoms_.push(phantom);
    // This gives the phantom its broadphase handle, which updatePhantomOverlaps reads without a
    // check.
    dynamics_->addCollisionObject(phantom->collidable().bulletObject(), btBroadphaseProxy::SensorTrigger,
                                  btBroadphaseProxy::AllFilter);
}

void PhysicsWorld::removePhantomNow(PhysicsPhantom* phantom) {
    dynamics_->removeCollisionObject(phantom->collidable().bulletObject());
    // Taken off the list first, so that forgetOverlapsWith speaks only to the other phantoms.
    phantoms_.removeAt(phantoms_.indexOf(phantom));
    forgetOverlapsWith(phantom);
    // Each entry is removed before its listener is called, and the list is read afresh every time
    // round, so a listener that takes other objects out of the world does not upset the loop.
    while (!phantom->overlaps_.empty()) {
        PhysicsWorldObject* other = phantom->overlaps_[0];
        phantom->overlaps_.removeAt(0);
        phantom->callListeners(other, false);
    }
    phantom->world_ = nullptr;
    phantom->notifyRemoved();
    phantom->removeReference();
}

void PhysicsWorld::forgetOverlapsWith(PhysicsWorldObject* object) {
    for (int p = 0; p < phantoms_.size(); ++p) {
        PhysicsPhantom* phantom = phantoms_[p];
        const int i = phantom->overlaps_.indexOf(object);
        // The end of the overlap is reported at once rather than at the next step. With the entry
        // gone, the next comparison does not report it a second time.
        if (i >= 0) {
            phantom->overlaps_.removeAt(i);
            phantom->callListeners(object, false);
        }
    }
}

void PhysicsWorld::addConstraint(PhysicsConstraint* constraint) {
    if (constraint == nullptr || constraint->world_ != nullptr) {
        return;
    }
    const bool bodiesHere = constraint->bodyA()->world() == this && (constraint->bodyB() == nullptr || constraint->bodyB()->world() == this);
    // During a step the test is put off, because the bodies may themselves be waiting in the
    // queue. addConstraintNow repeats it and drops the constraint without a message if they are
    // still absent. A null second body is allowed.
    if (!bodiesHere && !stepping_) {
        OSReport("physics: a constraint whose bodies are not in the world refused\n");
        return;
    }
    if (stepping_) {
        queue(Change::AddConstraint, constraint);
        return;
    }
    addConstraintNow(constraint);
}

void PhysicsWorld::removeConstraint(PhysicsConstraint* constraint) {
    if (constraint == nullptr || constraint->world_ != this) {
        return;
    }
    if (stepping_) {
        queue(Change::RemoveConstraint, constraint);
        return;
    }
    removeConstraintNow(constraint);
}

void PhysicsWorld::addConstraintNow(PhysicsConstraint* constraint) {
    if (constraint->world_ != nullptr || constraint->bodyA()->world() != this ||
        (constraint->bodyB() != nullptr && constraint->bodyB()->world() != this)) {
        return;
    }
    constraint->addReference();
    constraint->world_ = this;
    constraints_.push(constraint);
    // The true stops the two joined bodies from colliding with each other.
    dynamics_->addConstraint(constraint->bulletConstraint(), true);
}

void PhysicsWorld::removeConstraintNow(PhysicsConstraint* constraint) {
    // Makes a repeated removal harmless, such as a queued one whose constraint already went with
    // its body.
    if (constraint->world_ != this) {
        return;
    }
    dynamics_->removeConstraint(constraint->bulletConstraint());
    constraints_.removeAt(constraints_.indexOf(constraint));
    constraint->world_ = nullptr;
    constraint->removeReference();
}

void PhysicsWorld::addSystem(const PhysicsSystem* system, Activation activation) {
    if (system == nullptr) {
        return;
    }
    // Bodies go first because addConstraint refuses a constraint whose bodies are not in the
    // world. During a step, the queue keeps the same order.
    for (int i = 0; i < system->bodyCount(); ++i) {
        addBody(system->body(i), activation);
    }
    for (int i = 0; i < system->constraintCount(); ++i) {
        addConstraint(system->constraint(i));
    }
}

void PhysicsWorld::removeSystem(const PhysicsSystem* system) {
    if (system == nullptr) {
        return;
    }
    for (int i = 0; i < system->constraintCount(); ++i) {
        removeConstraint(system->constraint(i));
    }
    // Removing a body also takes out any constraint still attached to it, including those that are
    // not part of the system.
    for (int i = 0; i < system->bodyCount(); ++i) {
        removeBody(system->body(i));
    }
}

void PhysicsWorld::updateCollisionFilter(PhysicsWorldObject* object) {
    if (object == nullptr || object->world() != this) {
        return;
    }
    if (stepping_) {
        queue(Change::Refilter, object);
        return;
    }
    refilterNow(object);
}

// Taking the object out and putting it back makes the broadphase pair it anew through the filter.
void PhysicsWorld::refilterNow(PhysicsWorldObject* object) {
    // Only Bullet's side is touched: lists, references and world_ stay, and no removal callback
    // runs. A phantom's stored overlaps catch up at the next step.
    if (object->kind() == ObjectKind::RigidBody) {
        auto* body = static_cast<PhysicsBody*>(object);
        dynamics_->removeRigidBody(body->bulletBody());
        insertBullet(body);
    } else {
        btCollisionObject* bullet = object->collidable().bulletObject();
        dynamics_->removeCollisionObject(bullet);
        dynamics_->addCollisionObject(bullet, btBroadphaseProxy::SensorTrigger, btBroadphaseProxy::AllFilter);
    }
}

void PhysicsWorld::changeMotionType(PhysicsBody* body, MotionType type) {
    // The body is expected to be in this world already: no check is made, and the change ends by
    // inserting it into Bullet without adding it to bodies_.
    if (stepping_) {
        queue(Change::Motion, body, static_cast<uint8_t>(type));
        return;
    }
    changeMotionTypeNow(body, type);
}

void PhysicsWorld::changeMotionTypeNow(PhysicsBody* body, MotionType type) {
    if (body->motionType() == type) {
        return;
    }
    // Bullet sorts bodies into static and moving when they are added, so the body has to be out
    // while its type changes and go back in afterwards.
    dynamics_->removeRigidBody(body->bulletBody());
    body->motionType_ = type;
    if (type == MotionType::Keyframed) {
        body->quality_ = MotionQuality::Keyframed;
    } else if (type == MotionType::Fixed) {
        body->quality_ = MotionQuality::Fixed;
    } else if (body->quality_ == MotionQuality::Fixed || body->quality_ == MotionQuality::Keyframed) {
        body->quality_ = MotionQuality::Moving;
    }
    // Has to come before insertBullet, so that the body goes in with the properties of its new
    // type.
    body->applyMotionType();
    insertBullet(body);
}

void PhysicsWorld::bodyMoved(PhysicsBody* body) {
    // Refreshes the box at once, so the body can be found at its new place before the next step.
    dynamics_->updateSingleAabb(body->bulletBody());
}

void PhysicsWorld::phantomMoved(PhysicsPhantom* phantom) { dynamics_->updateSingleAabb(phantom->collidable().bulletObject()); }

void PhysicsWorld::phantomReshaped(PhysicsPhantom* phantom) {
    btCollisionObject* object = phantom->collidable().bulletObject();
    if (btBroadphaseProxy* proxy = object->getBroadphaseHandle()) {
        // Cleaning frees the collision algorithms chosen for the old shape but keeps the pairs,
        // which get new ones when they are next processed.
        dynamics_->getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(proxy, dynamics_->getDispatcher());
    }
    dynamics_->updateSingleAabb(object);
}

} // namespace PhysicsKit
