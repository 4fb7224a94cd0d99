/*
 * Moves a convex phantom through a physics world by solving its motion over planes built from
 * nearby surfaces. A step runs in a fixed order: manifold_ is rebuilt, turned into solver_ planes
 * and offered to listeners, the motion is solved and swept, the new position is stored, bodies are
 * pushed, and the manifold is rebuilt at the new place. planePoints_ ties contact planes back to
 * the points they came from, which is how the solver's result becomes impulses. Live proxies are
 * linked through gFirstProxy, so a phantom met on the way can be recognised as another proxy.
 */
#include "Platform/Physics/PhysicsCharacterProxy.h"

#include "Platform/Console/OS/OS.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace PhysicsKit {
namespace {

// Surfaces this near the keep distance count as touching: the proxy stops at the keep distance only
// as exactly as the closest-point queries measure it.
constexpr float kTouchSlack = 1e-3f;
// Ground this near still holds the proxy up. Sliding over a convex crease of a mesh floor, the proxy
// follows the face it leaves a little way past the crease and ends a few millimetres above the next
// face; the next frame's fall closes the gap. A walker stands on the ground all the while.
constexpr float kSupportSlack = 5e-3f;

// Every live proxy, so that a point on a phantom can be told to be another proxy's.
PhysicsCharacterProxy* gFirstProxy = nullptr;

// Identity is the collidable and shape key, not the position, so a contact that slides along one
// face stays the same contact between refreshes.
bool SameContact(const CdPoint& a, const CdPoint& b) { return a.collidableB == b.collidableB && a.shapeKeyB == b.shapeKeyB; }

bool Lists(const PhysicsArray<CdPoint>& points, const CdPoint& point) {
    return std::any_of(points.begin(), points.end(), [&point](const CdPoint& p) { return SameContact(p, point); });
}

// Null for whatever an impulse cannot move: non-bodies, fixed bodies and keyframed bodies. The
// other motion types count as dynamic.
PhysicsBody* DynamicBodyOf(const CdPoint& point) {
    PhysicsWorldObject* owner = point.collidableB->owner();
    if (owner == nullptr || owner->kind() != ObjectKind::RigidBody) {
        return nullptr;
    }
    auto* body = static_cast<PhysicsBody*>(owner);
    const MotionType type = body->motionType();
    return type == MotionType::Fixed || type == MotionType::Keyframed ? nullptr : body;
}

} // namespace

// The phantom's type is tested before its shape is asked for. Mass, strength and recovery speed
// need only be finite here; pushBodies drops a push whose size is not positive.
PhysicsCharacterProxy* PhysicsCharacterProxy::create(const CharacterProxyInfo& info) {
    const PhysicsPhantom* phantom = info.shapePhantom;
    if (phantom == nullptr || phantom->type() != PhantomType::Shape || !phantom->shape()->isSweepable()) {
        OSReport("physics: character proxy without a convex shape phantom refused\n");
        return nullptr;
    }
    const float values[] = {info.keepDistance, info.contactTolerance, info.maxSlopeCosine, info.mass, info.strength,
                            info.penetrationRecoverySpeed};
    const bool finite = std::all_of(std::begin(values), std::end(values), [](float v) { return std::isfinite(v); });
    if (!finite || !IsFinite(info.position) || !IsFinite(info.velocity) || info.keepDistance < 0.0f ||
        info.contactTolerance < 0.0f || info.maxCastIterations < 1) {
        OSReport("physics: character proxy with values that are not numbers or out of range refused\n");
        return nullptr;
    }
    return new PhysicsCharacterProxy(info);
}

// Takes a reference on the phantom and moves it to the start position, so the phantom and
// position_ agree from the beginning. New proxies go to the front of the list.
PhysicsCharacterProxy::PhysicsCharacterProxy(const CharacterProxyInfo& info)
    : info_(info), phantom_(info.shapePhantom), position_(info.position), velocity_(info.velocity) {
    phantom_->addReference();
    phantom_->setPosition(position_);
    nextProxy_ = gFirstProxy;
    gFirstProxy = this;
}

// Gives back the owner references held by manifold_, then unlinks. The walk has no end test
// because the constructor puts every proxy in the list. The phantom is released last.
PhysicsCharacterProxy::~PhysicsCharacterProxy() {
    ReleaseOwners(manifold_);
    PhysicsCharacterProxy** link = &gFirstProxy;
    while (*link != this) {
        link = &(*link)->nextProxy_;
    }
    *link = nextProxy_;
    phantom_->removeReference();
}

// A linear search by pointer. A null object yields null, since create refuses a proxy without a
// phantom.
PhysicsCharacterProxy* PhysicsCharacterProxy::FromPhantom(const PhysicsWorldObject* object) {
    for (PhysicsCharacterProxy* proxy = gFirstProxy; proxy != nullptr; proxy = proxy->nextProxy_) {
        if (proxy->phantom_ == object) {
            return proxy;
        }
    }
    return nullptr;
}

// Leaves the manifold as it was, so checkSupport answers for the old place until the next
// refreshManifold or integration.
bool PhysicsCharacterProxy::setPosition(const Vec3& position) {
    if (!IsFinite(position)) {
        OSReport("physics: character proxy position that is not a number refused\n");
        return false;
    }
    position_ = position;
    phantom_->setPosition(position);
    return true;
}

void PhysicsCharacterProxy::addListener(PhysicsCharacterProxyListener* listener) { listeners_.add(listener); }

void PhysicsCharacterProxy::removeListener(PhysicsCharacterProxyListener* listener) { listeners_.remove(listener); }

// Points that pass have a non-null owner; planeOf, refreshManifold and ReleaseOwners rely on that
// and use the owner unchecked.
bool PhysicsCharacterProxy::isSurface(const CdPoint& point) const {
    const PhysicsWorldObject* owner = point.collidableB->owner();
    if (owner == nullptr || owner == phantom_) {
        return false;
    }
    return owner->kind() != ObjectKind::Phantom || FromPhantom(owner) != nullptr;
}

// The plane moves with the surface: a body gives the velocity of its contact point, spin included,
// and another proxy its own velocity. Other owners leave the plane's default velocity.
Physics::SurfacePlane PhysicsCharacterProxy::planeOf(const CdPoint& point, float gap, float invDeltaTime) const {
    Physics::SurfacePlane plane;
    plane.normal = point.normal;
    const PhysicsWorldObject* owner = point.collidableB->owner();
    if (owner->kind() == ObjectKind::RigidBody) {
        const auto* body = static_cast<const PhysicsBody*>(owner);
        const Physics::Vec3 arm = point.position - body->centerOfMassWorld();
        plane.velocity = body->linearVelocity() + Physics::Cross(body->angularVelocity(), arm);
    } else if (const PhysicsCharacterProxy* other = FromPhantom(owner); other != nullptr) {
        plane.velocity = other->velocity_;
    }
    plane.dynamicBody = DynamicBodyOf(point) != nullptr;
    // What is left to travel before the keep distance is reached; negative once the proxy is too
    // close.
    const float distance = gap - info_.keepDistance;
    if (distance < -kTouchSlack) {
        // Inside the keep distance: the surface pushes the proxy back out.
        plane.distance = distance;
        // Speed enough to clear the depth in one step, but capped. With a keep distance of 0.05, a
        // gap of 0.03 and 60 steps a second, 0.02 * 60 = 1.2 is cut to a recovery speed of 1.
        plane.velocity = plane.velocity + plane.normal * std::min(-distance * invDeltaTime, info_.penetrationRecoverySpeed);
    } else {
        plane.distance = distance < kTouchSlack ? 0.0f : distance;
    }
    return plane;
}

// Runs before the listeners add planes, so theirs get no entry in planePoints_ and push no body.
void PhysicsCharacterProxy::gatherPlanes(float invDeltaTime) {
    solver_.ClearPlanes();
    planePoints_.clear();
    for (const CdPoint& point : manifold_) {
        if (solver_.AddContactPlane(planeOf(point, point.distance, invDeltaTime)) == Physics::AddPlaneResult::Added) {
            // A new plane is the solver's last, so its index is the count less one. Points whose
            // plane was not added are left out.
            planePoints_.push(PlanePoint{point, solver_.PlaneCount() - 1});
        }
    }
}

// Swaps in the new set first and calls listeners afterwards, so they see the finished manifold.
// Without a world, the old manifold and its references stay.
void PhysicsCharacterProxy::refreshManifold(AllCdPointCollector& startPointCollector) {
    const PhysicsWorld* world = phantom_->world();
    if (world == nullptr) {
        return;
    }
    // The collector may already hold points from an earlier refresh of the same step; only those
    // stored after this mark belong to this query.
    const int mark = startPointCollector.pointCount();
    world->getClosestPoints(phantom_->collidable(), info_.keepDistance + info_.contactTolerance, startPointCollector);
    previous_.clear();
    for (const CdPoint& point : manifold_) {
        // The references move along with the points: manifold_ is cleared without releasing them,
        // and previous_ answers for them until the end.
        previous_.push(point);
    }
    manifold_.clear();
    for (int i = mark; i < startPointCollector.pointCount(); ++i) {
        const CdPoint& point = startPointCollector.point(i);
        if (isSurface(point)) {
            manifold_.push(point);
            point.collidableB->owner()->addReference();
        }
    }
    for (const CdPoint& point : previous_) {
        if (!Lists(manifold_, point)) {
            listeners_.forEach([this, &point](PhysicsCharacterProxyListener& l) { l.contactPointRemovedCallback(this, point); });
        }
    }
    for (int i = 0; i < manifold_.size(); ++i) {
        // A copy, so that the point handed to listeners does not lie inside manifold_.
        const CdPoint point = manifold_[i];
        if (!Lists(previous_, point)) {
            listeners_.forEach([this, &point](PhysicsCharacterProxyListener& l) { l.contactPointAddedCallback(this, point); });
        }
    }
    // Released only after the new references are taken and the removal callbacks made, so an owner
    // in both sets keeps a reference throughout and removed points still have live owners.
    ReleaseOwners(previous_);
    previous_.clear();
}

void PhysicsCharacterProxy::ReleaseOwners(const PhysicsArray<CdPoint>& points) {
    for (const CdPoint& point : points) {
        point.collidableB->owner()->removeReference();
    }
}

// Uses a solver of its own, so solver_ and the listeners' planes play no part. The zero inverse
// time makes the recovery speed zero, leaving just the surface's own velocity.
Physics::SurfaceSupport PhysicsCharacterProxy::checkSupport(const Vec3& direction) const {
    Physics::CharacterProxySolver solver;
    for (const CdPoint& point : manifold_) {
        Physics::SurfacePlane plane = planeOf(point, point.distance, 0.0f);
        if (plane.distance <= kSupportSlack) {
            // Ground slightly out of reach is treated as touched: a gap of 0.053 with a keep
            // distance of 0.05 leaves 0.003, which becomes 0. Negative distances stay as they are.
            plane.distance = std::min(plane.distance, 0.0f);
        }
        solver.AddContactPlane(plane);
    }
    return solver.CheckSupport(direction, info_.maxSlopeCosine);
}

void PhysicsCharacterProxy::integrateWithCollectors(const ProxyStepInput& input, const Vec3& gravity,
                                                    AllCdPointCollector& castCollector, AllCdPointCollector& startPointCollector) {
    // Written as a negated comparison so that a time that is not a number is turned away too.
    if (!(input.deltaTime > 0.0f) || !std::isfinite(input.deltaTime) || phantom_->world() == nullptr) {
        return;
    }
    stepDeltaTime_ = input.deltaTime;
    refreshManifold(startPointCollector);
    gatherPlanes(input.invDeltaTime);
    listeners_.forEach([this](PhysicsCharacterProxyListener& l) {
        l.processConstraintsCallback(this, manifold_.begin(), manifold_.size(), solver_);
    });
    // Filled after the callbacks, so a velocity or position set by a listener there applies to
    // this step.
    Physics::ProxyStep step;
    step.position = position_;
    step.velocity = velocity_;
    step.deltaTime = input.deltaTime;
    const Physics::ProxyStepResult result = sweep(step, castCollector);
    // The velocity before the solver cut it back; pushBodies needs it to tell how fast the proxy
    // was walking into a body.
    const Vec3 wanted = velocity_;
    position_ = result.position;
    velocity_ = result.velocity;
    phantom_->setPosition(position_);
    // Must come before the refresh below, which releases the references that keep the gathered
    // points' owners alive.
    pushBodies(result, wanted, gravity, input.deltaTime);
    refreshManifold(startPointCollector);
    callInteractions();
}

// Every solve and every cast starts from the same place, as the phantom is not moved until the
// sweep has returned. Each new plane therefore re-solves the whole step, not the remainder.
Physics::ProxyStepResult PhysicsCharacterProxy::sweep(const Physics::ProxyStep& step, AllCdPointCollector& castCollector) {
    const PhysicsWorld* world = phantom_->world();
    Physics::ProxyStepResult result = solver_.Integrate(step);
    for (int cast = 0; cast <= info_.maxCastIterations; ++cast) {
        const Physics::Vec3 move = result.position - step.position;
        // Stops for a step without movement, which has no direction to cast along.
        if (result.status == Physics::StepStatus::Refused || !(Physics::LengthSquared(move) > 0.0f)) {
            break;
        }
        const int mark = castCollector.pointCount();
        LinearCastInput toward;
        toward.to = result.position;
        world->linearCast(phantom_->collidable(), toward, castCollector);
        // The nearest surface the sweep runs into (a surface it only grazes or leaves does not hold it).
        int nearest = -1;
        for (int i = mark; i < castCollector.pointCount(); ++i) {
            const CdPoint& point = castCollector.point(i);
            if (isSurface(point) && Physics::Dot(move, point.normal) < 0.0f &&
                (nearest < 0 || point.distance < castCollector.point(nearest).distance)) {
                nearest = i;
            }
        }
        if (nearest < 0) {
            break;
        }
        const CdPoint hit = castCollector.point(nearest);
        // How far the whole move goes into the surface along its normal; positive, because only
        // hits with a negative dot product were chosen. The hit distance is used as a fraction of
        // the move, so their product is the gap.
        const float approach = -Physics::Dot(move, hit.normal);
        const float gap = std::max(hit.distance, 0.0f) * approach;
        if (cast == info_.maxCastIterations ||
            solver_.AddContactPlane(planeOf(hit, gap, 1.0f / step.deltaTime)) != Physics::AddPlaneResult::Added) {
            // No more planes: stop short of the surface on the way there.
            const float keep = std::max(gap - info_.keepDistance, 0.0f) / approach;
            // Only the position is shortened; the velocity stays as last solved. For a move of 0.4
            // straight at a wall hit halfway, the gap is 0.2; with a keep distance of 0.05 the
            // fraction is 0.15 / 0.4 = 0.375.
            result.position = step.position + move * std::min(keep, 1.0f);
            break;
        }
        planePoints_.push(PlanePoint{hit, solver_.PlaneCount() - 1});
        result = solver_.Integrate(step);
    }
    return result;
}

// Pushes a body at most once per step, however many planes it has, by the first pressed plane that
// gives a positive impulse.
void PhysicsCharacterProxy::pushBodies(const Physics::ProxyStepResult& result, const Vec3& wanted, const Vec3& gravity,
                                       float deltaTime) {
    const uint64_t pressed = result.touchedPlanes | result.gaveWayPlanes;
    PhysicsBody* pushed[Physics::CharacterProxySolver::kMaxContactPlanes];
    int pushedCount = 0;
    for (const PlanePoint& at : planePoints_) {
        PhysicsBody* body = DynamicBodyOf(at.point);
        // The solver reports planes as bits of a 64-bit mask, so plane indices must stay below 64.
        if ((pressed & (uint64_t{1} << at.plane)) == 0 || body == nullptr ||
            std::find(pushed, pushed + pushedCount, body) != pushed + pushedCount) {
            continue;
        }
        const Physics::Vec3 n = solver_.Plane(at.plane).normal;
        const Physics::Vec3 bodyVelocity = solver_.Plane(at.plane).velocity;
        // The proxy's weight on what is under it, and the speed at which it walks into the body.
        const float closing = std::max(Physics::Dot(wanted - bodyVelocity, -n), 0.0f);
        const float weight = std::max(Physics::Dot(gravity, -n), 0.0f) * deltaTime;
        // Strength is a force, so its limit grows with the step. With mass 70, gravity 10, a step
        // of 0.02 and strength 1000, standing gives 70 * 0.2 = 14, while walking in at 3 would
        // give 210 and is held to 20.
        const float size = std::min(info_.mass * (closing + weight), info_.strength * deltaTime);
        if (!(size > 0.0f)) {
            continue;
        }
        // Marked only now, so a plane that gave no push leaves the body open to a later one.
        pushed[pushedCount++] = body;
        ProxyObjectInteraction interaction{body, at.point.position, at.point.normal, -n * size};
        listeners_.forEach([this, &interaction](PhysicsCharacterProxyListener& l) { l.objectInteractionCallback(this, interaction); });
        // Reads the impulse and position back from the interaction, so listeners' changes to them
        // count; the body itself is the one found above.
        body->applyPointImpulse(interaction.impulse, interaction.position);
        body->activate();
    }
}

// Reports another proxy at its first point in the manifold, using the closest of its points. If
// points 0, 2 and 3 lie on it at 0.08, 0.06 and 0.07, the pass for 0 reports point 2, and the
// passes for 2 and 3 stop on finding point 0.
void PhysicsCharacterProxy::callInteractions() {
    for (int i = 0; i < manifold_.size(); ++i) {
        PhysicsCharacterProxy* other = FromPhantom(manifold_[i].collidableB->owner());
        bool first = other != nullptr;
        int nearest = i;
        for (int j = 0; j < manifold_.size() && first; ++j) {
            if (manifold_[j].collidableB == manifold_[i].collidableB) {
                first = j >= i;
                nearest = manifold_[j].distance < manifold_[nearest].distance ? j : nearest;
            }
        }
        if (first) {
            const CdPoint point = manifold_[nearest];
            listeners_.forEach([this, other, &point](PhysicsCharacterProxyListener& l) { l.characterInteractionCallback(this, other, point); });
        }
    }
}

} // namespace PhysicsKit
