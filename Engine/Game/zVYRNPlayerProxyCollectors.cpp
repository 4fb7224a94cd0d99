/*
 * Sorts the contacts of a proxy step by the game object behind them and afterwards turns the ones
 * set aside into impulses on their bodies. Debris is taken out before the base collector sees it,
 * which is why it cannot block. The lists hold plain body pointers from the step until applyForces
 * or reset, so the bodies must outlive that span.
 */
#include "Engine/Game/zVYRNPlayerProxyCollectors.h"

#include "Engine/Core/x/xBase.h"
#include "Engine/Game/zScene.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsWorldObject.h"
#include "Platform/Physics/Vec3.h"

#include <algorithm>
#include <cfloat>

namespace {

using PhysicsKit::CdPoint;
using PhysicsKit::Vec3;

constexpr float kRestitution = 0.9f;
constexpr float kPenetrationRecovery = 0.4f;
constexpr float kMaxImpulsePerSecond = 40000.0f;
constexpr float kGravity = 9.81f;
constexpr float kWeightScale = 1000.0f;

// The game object behind the touched rigid body; null for phantoms and bodies without one.
const xBase* DebrisOwner(const CdPoint& point) {
    const PhysicsKit::PhysicsWorldObject* root = point.collidableB ? point.collidableB->owner() : nullptr;
    if (!root || root->kind() != PhysicsKit::ObjectKind::RigidBody) return nullptr;
    // A rigid body's user data must be the address of an xBase or zero, because the type tests
    // read through it.
    return reinterpret_cast<const xBase*>(root->userData());
}

bool IsDebris(const xBase* owner) {
    return owner && (xBaseIsA(owner, kShrapnelBaseType) || xBaseIsA(owner, kFloatingObjectBaseType));
}

bool IsTrigger(const PhysicsKit::PhysicsCollidable* collidable) {
    const PhysicsKit::PhysicsWorldObject* object = collidable ? collidable->owner() : nullptr;
    return object && object->hasProperty(kBodyPropertyTrigger);
}

Vec3 Times(const PhysicsKit::Mat3& m, const Vec3& v) { return {PhysicsKit::Dot(m.rows[0], v), PhysicsKit::Dot(m.rows[1], v), PhysicsKit::Dot(m.rows[2], v)}; }

} // namespace

void TriggerIdentifyingPointCollectorNoShrapnel::addCdPoint(const CdPoint& point) {
    const xBase* owner = DebrisOwner(point);
    if (owner) {
        // DebrisOwner answers only for rigid bodies, which makes this cast valid.
        auto* body = static_cast<PhysicsKit::PhysicsBody*>(point.collidableB->owner());
        const DebrisContact contact{body, point.position, point.normal, point.distance};
        if (xBaseIsA(owner, kShrapnelBaseType)) {
            m_shrapnelObjectsWeHit.push(contact);
            return;
        }
        if (xBaseIsA(owner, kFloatingObjectBaseType)) {
            m_floatingObjectsWeHit.push(contact);
            return;
        }
        // Outside multiplayer levels these objects fall through and count as ordinary contacts.
        if (xBaseIsA(owner, kMultiplayerPassBaseType) && zSceneIsMultiplayerLevel()) return;
    }
    TriggerIdentifyingPointCollector::addCdPoint(point);
}

void TriggerIdentifyingPointCollectorNoShrapnel::reset() {
    AllCdPointCollector::reset();
    earlyOutDistance = FLT_MAX;
    m_shrapnelObjectsWeHit.clear();
    m_floatingObjectsWeHit.clear();
}

void TriggerIdentifyingPointCollectorNoShrapnel::applyForces(float dt, const Vec3& characterVelocity) {
    for (PhysicsKit::PhysicsArray<DebrisContact>* list : {&m_shrapnelObjectsWeHit, &m_floatingObjectsWeHit}) {
        for (const DebrisContact& contact : *list) Push(contact, dt, characterVelocity);
        list->clear();
    }
}

void TriggerIdentifyingPointCollectorNoShrapnel::Push(const DebrisContact& contact, float dt, const Vec3& characterVelocity) {
    PhysicsKit::PhysicsBody* body = contact.body;
    const Vec3 n = contact.normal;
    const Vec3 arm = contact.position - body->centerOfMassWorld();
    const Vec3 armCrossNormal = PhysicsKit::Cross(arm, n);
    // How easily the contact point gives way along the normal, turning included: a push through
    // the centre of mass has no arm across it and leaves just the inverse mass.
    const float effectiveInverseMass = body->inverseMass() + PhysicsKit::Dot(armCrossNormal, Times(body->inverseInertiaWorld(), armCrossNormal));
    // A body that would not move (fixed, keyframed, or as heavy as that) is not pushed at all.
    if (!(effectiveInverseMass > kMinEffectiveInverseMass)) return;
    const Vec3 pointVelocity = body->linearVelocity() + PhysicsKit::Cross(body->angularVelocity(), arm);
    const float approach = PhysicsKit::Dot(pointVelocity - characterVelocity, n);
    // The normal points at the character, so a closing contact has a positive approach and a
    // negative j drives the body away. Walking at 3 into a resting body gives j = -2.7, and with
    // an effective inverse mass of 0.5 an impulse of -5.4.
    float j = -kRestitution * approach;
    // Overlap adds to the push: 0.1 deep at a dt of 0.02 adds -2. The division needs the caller to
    // have turned away tiny steps.
    if (contact.distance < 0.0f) j += kPenetrationRecovery * contact.distance / dt;
    Vec3 impulse{};
    if (j < 0.0f) impulse = n * std::max(j / effectiveInverseMass, -kMaxImpulsePerSecond * dt);
    // The character's weight on what it stands on, and the speed at which it walks into it.
    float weight = -kGravity * dt * n.y;
    // A negative approach means the two are parting, which lightens the load: at a dt of 0.02 on
    // level ground, -0.196 with an approach of -0.1 leaves -0.096. A load that is no longer
    // negative adds nothing.
    if (approach < 0.0f) weight -= approach;
    if (weight < -FLT_EPSILON) impulse = impulse + n * (kWeightScale * weight);
    body->activate();
    body->applyPointImpulse(impulse, contact.position);
}

void ClosestNonTriggerCheckNoShrapnel::addCdPoint(const CdPoint& point) {
    // Filtering comes before the distance comparison, so nearer debris cannot hide a wall behind
    // it.
    if (IsDebris(DebrisOwner(point)) || IsTrigger(point.collidableA) || IsTrigger(point.collidableB)) return;
    ClosestCdPointCollector::addCdPoint(point);
}
