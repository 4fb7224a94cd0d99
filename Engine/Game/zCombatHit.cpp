// The running attack's sweep through the physics world and what it does to each object it meets.
#include "Engine/Game/zCombat.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xHavokQuery.h"
#include "Engine/Core/x/xHavokVec.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Game/zCombatSystem.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Schema/WmlTypeID.h"
#include "Platform/Host/Harness.h"
#include "Platform/Physics/PhysicsFilter.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Platform/Physics/PhysicsWorldObject.h"

#include <algorithm>
#include <cmath>

namespace {

// Objects that count as solid ground, never hit by an attack's sweep.
constexpr uint32_t kCombatSolidGroundType = 58;
// Objects an attack never hits.
constexpr uint32_t kCombatNeverHitType = 207;
// Seconds after which an attack with the repeat flag may hit the same object again.
constexpr float ignoreRepeatHitsTime = 1.0f;
// Knock-back along the contact normal when the attack gives none of its own.
constexpr float kCombatNormalPush = -7.0f;
// Used for two tests: an impact smaller than this counts as none, and centres closer than this
// have no direction to push along.
constexpr float kCombatNoImpact = 0.00001f;
constexpr float kCombatSameSpotSq = 1e-10f;

// Indexed by zHitTarget, so the order must follow that enumeration.
constexpr const char* kHitTargetNames[zHT_COUNT] = {"general", "front", "back", "left", "right", "entity", "env", "critical"};

// The world object's user data is read as the game object. A collidable that belongs to no world
// object gives null, which ProcessHitCollection treats as nothing to hit.
xBase* CombatCollidableOwner(const PhysicsKit::PhysicsCollidable& collidable) {
    const PhysicsKit::PhysicsWorldObject* object = collidable.owner();
    return object ? reinterpret_cast<xBase*>(object->userData()) : nullptr;
}

// Every pair the sweep finds, except those with solid ground.
class zCombatHitCollector : public PhysicsKit::AllCdBodyPairCollector {
public:
    void addCdBodyPair(const PhysicsKit::PhysicsCollidable& a, const PhysicsKit::PhysicsCollidable& b) override {
        const xBase* owner = CombatCollidableOwner(b);
        if (xBaseIsA(owner, kCombatSolidGroundType)) return;
        AllCdBodyPairCollector::addCdBodyPair(a, b);
    }
};

// Used to judge the side that was struck, so it prefers the frame, whereas CombatEntityCentre
// prefers the physics body.
xVec3 CombatEntityPosition(const xEnt* ent) {
    if (ent->frame) return ent->frame->mat.pos;
    return ent->ogModel ? xModelMat(ent->ogModel)->pos : xVec3{0.0f, 0.0f, 0.0f};
}

// The first body's bounding-sphere centre, else the model's position.
xVec3 CombatEntityCentre(const xEnt* ent) {
    xSphere body;
    if (ent->physicsObject.GetBoundingSphere(&body)) return body.center;
    return ent->ogModel ? xModelMat(ent->ogModel)->pos : xVec3{0.0f, 0.0f, 0.0f};
}

// The tick counter runs at a quarter of the bus clock: with a 200 MHz bus, 50,000,000 ticks are
// one second.
double TicksToSeconds(OSTime ticks) { return static_cast<double>(ticks) / (static_cast<double>(OSGetBusClock()) / 4.0); }

void TraceAttackHit(const xBase* attacker, const xBase* target, float damage, eHitSource source, zHitTarget direction) {
    // A direction outside the table is shown as general, so the name lookup stays in range.
    const int d = direction >= 0 && direction < zHT_COUNT ? direction : zHT_GENERAL;
    Host::TracePrint(Host::Trace::Combat, "combat attack 0x%016llX->0x%016llX damage=%g source=%d dir=%s",
                     static_cast<unsigned long long>(attacker ? attacker->id : 0), static_cast<unsigned long long>(target->id),
                     static_cast<double>(damage), static_cast<int>(source), kHitTargetNames[d]);
}

} // namespace

// Covers the path of each used bone from its previous sphere to the present one with a single
// shape, so a fast swing does not skip an object between two frames. runningAttack is tested again
// on each pass because the callbacks and events of one bone's hits may end the attack.
void zCombat::CheckForHit(xEnt* owner) {
    PhysicsKit::PhysicsWorld* world = xHavok_GetWorld();
    if (!world) return;
    zCombatHitCollector collector;
    for (int i = 0; i < kAttackHitBones && runningAttack; ++i) {
        if (runningAttack->hitBones[i].bone == kNoHitBone) continue;
        const sphereInfo& s = location[i];
        // The larger of the two radii makes the shape enclose both spheres.
        const float radius = std::max(s.sphere.r, s.previousSphere.r);
        const xVec3& now = s.sphere.center;
        const xVec3& before = s.previousSphere.center;
        const xVec3 d{before.x - now.x, before.y - now.y, before.z - now.z};
        PhysicsKit::Transform at;
        PhysicsKit::PhysicsShape* shape = nullptr;
        // The limit is a squared distance, so it stands for 0.00001 units, below which a capsule
        // would have no axis. The sphere is built round the origin and placed by the transform;
        // the capsule's ends are already world positions, so its transform is left alone.
        if (d.length2() < 1e-10f) {
            shape = PhysicsKit::PhysicsShape::createSphere(radius);
            at.translation = {before.x, before.y, before.z};
        } else {
            shape = PhysicsKit::PhysicsShape::createCapsule({now.x, now.y, now.z}, {before.x, before.y, before.z}, radius);
        }
        if (!shape) continue;
        const PhysicsKit::PhysicsCollidable probe(shape, at, PhysicsKit::PhysicsFilter::calcFilterInfo(runningAttack->hitFilter));
        // Gives up the reference from creation, so it is the probe's own hold that keeps the shape
        // alive through the query.
        shape->removeReference();
        if (!probe.valid()) continue;
        world->getPenetrations(probe, collector);
        ProcessHitCollection(owner, collector);
        // Without this the next bone would process this bone's pairs again.
        collector.reset();
    }
}

void zCombat::ProcessHitCollection(xEnt* attacker, const PhysicsKit::AllCdBodyPairCollector& collector) {
    for (int i = 0; i < collector.pairCount(); ++i) {
        const PhysicsKit::AllCdBodyPairCollector::Pair& pair = collector.pair(i);
        xBase* owners[2] = {CombatCollidableOwner(*pair.a), CombatCollidableOwner(*pair.b)};
        // The attacker's own bodies are blanked out, so a swing through its own limbs hits
        // nothing.
        for (xBase*& owner : owners)
            if (owner == attacker) owner = nullptr;
        if (!owners[0] && !owners[1]) continue;
        xVec4 point{0.0f, 0.0f, 0.0f, 0.0f}, normal{0.0f, 0.0f, 0.0f, 0.0f};
        xHavok_GetPenetrationInformation(pair.a, pair.b, point, normal);
        const xVec3 at{point.x, point.y, point.z}, n{normal.x, normal.y, normal.z};
        for (xBase* owner : owners) {
            if (!owner) continue;
            // The side is judged from where the attacker stands, not from the contact point.
            const zHitTarget direction =
                (owner->baseFlags & kBaseIsEntity) ? zCombatGetHitTarget(CombatEntityPosition(attacker), static_cast<xEnt*>(owner)) : zHT_GENERAL;
            SendObjectHit(attacker, owner, direction, at, n, true);
        }
    }
}

// Needs a running attack, which SendObjectHit checks first. With the repeat flag, an object last
// hit 0.4 seconds ago is refused and one hit 1.2 seconds ago is allowed and gets a new entry,
// which is why the search runs backwards.
bool zCombat::AlreadyHit(const xBase* target, OSTime now) const {
    // The latest entry of the object counts.
    for (int i = hitObjectCount - 1; i >= 0; --i) {
        if (hitObjects[i] != target) continue;
        if (!(runningAttack->flags & kAttackRepeatHits)) return true;
        return TicksToSeconds(now - hitObjectsTime[i]) <= ignoreRepeatHitsTime;
    }
    return false;
}

void zCombat::SendObjectHit(xEnt* attacker, xBase* target, zHitTarget hitTarget, const xVec3& point, const xVec3& normal, bool callCB) {
    // A full list ends the hits of the attack until the list is emptied, since a new object could
    // not be remembered.
    if (!runningAttack || !target || hitObjectCount >= kCombatMaxHitObjects) return;
    const OSTime now = OSGetTime();
    if (AlreadyHit(target, now) || xBaseIsA(target, kCombatNeverHitType)) return;
    // Recorded before the callback and the damage, so if either leads back here for the same
    // object, AlreadyHit refuses it.
    hitObjects[hitObjectCount] = target;
    hitObjectsTime[hitObjectCount] = now;
    ++hitObjectCount;
    // The callback or the damage may change runningAttack, so the rest of the hit works from this
    // pointer.
    zCombatAttack* attack = runningAttack;
    TraceAttackHit(attacker, target, currentDamage, attack->source, hitTarget);
    if (callCB && attack->hitCB) attack->hitCB(attacker, attack, target, point, normal);

    if (target->baseFlags & kBaseIsEntity) {
        // The push runs against the contact normal: a normal of (0, 0, 1) gives (0, 0, -7).
        xVec3 knockback{normal.x * kCombatNormalPush, normal.y * kCombatNormalPush, normal.z * kCombatNormalPush};
        if (std::fabs(attack->impact) > kCombatNoImpact) {
            const xVec3 from = CombatEntityCentre(attacker), to = CombatEntityCentre(static_cast<xEnt*>(target));
            const xVec3 away{to.x - from.x, to.y - from.y, to.z - from.z};
            const float length = std::sqrt(away.length2());
            // Scales the line between the centres to the length of the impact. With the target 2
            // units away along x and an impact of 5, the factor is 2.5 and the knock-back (5, 0,
            // 0). Centres that coincide give no push, which avoids a division by zero.
            knockback = length < kCombatNoImpact ? xVec3{0.0f, 0.0f, 0.0f} : xVec3Scaled(away, attack->impact / length);
        }
        zCombatDamageInfo info;
        info.flags = (attack->flags & kAttackNoPush) ? kDamageNoPush : 0;
        info.from = attacker;
        info.damage = currentDamage;
        info.source = attack->source;
        info.target = hitTarget;
        info.knockback = knockback;
        info.hitLocation = point;
        info.hitNormal = normal;
        zCombatDamage(target, info);
    } else {
        // Here an impact of 0 gives no knock-back at all, unlike the entity branch with its
        // default push.
        collParams.knockback[0] = -normal.x * attack->impact;
        collParams.knockback[1] = -normal.y * attack->impact;
        collParams.knockback[2] = -normal.z * attack->impact;
        zEntEvent(attacker, 0, target, Util::WmlTypeID("Hit"), &collParams, FE_NO);
    }
    // Done after delivery, so the first object takes the full amount: a damage of 9 becomes 6 for
    // the second and 4 for the third.
    if (attack->flags & kAttackDamageThirds) currentDamage -= currentDamage / 3.0f;
    hitting = true;
}
