/*
 * Hurts the entities inside a sphere in two delayed stages around the physics step. sphere_damage
 * queues a bomb, UpdateInHavok runs a sphere query for each queued bomb and appends one damage per
 * entity found, and UpdateInUpdate later hands those damages to the combat system, so nobody is
 * hurt at the moment a bomb is set off. Both queues are fixed arrays with a count, and whatever
 * does not fit is dropped. While damages are delivered inUpdateInUpdate is set, which lets combat
 * handlers call back into QueueBomb and SceneInit without entering the lock again.
 */
#include "Engine/Game/zBombManager.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Game/zCombatSystem.h"
#include "Engine/Game/zSceneServices.h"
#include "Platform/Host/Harness.h"
#include "Platform/Physics/PhysicsCollidable.h"
#include "Platform/Physics/PhysicsFilter.h"
#include "Platform/Physics/PhysicsQuery.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Platform/Physics/PhysicsWorldObject.h"

#include <cmath>

zBombManager gBombManager;

namespace {

// Marks an NPC (any of its entities) among the base flags.
constexpr uint16_t kBombBaseIsNPC = 0x100;
// Closer than this to the centre, horizontally, there is no way to be pushed away from it.
constexpr float kBombCentreEpsilon = 1e-5f;

// The frame's matrix wins over the model's. An entity with neither counts as standing at the world
// origin, and the plane test and the push are then worked out from there.
xVec3 BombEntityPosition(const xEnt* ent) {
    if (ent->frame) return ent->frame->mat.pos;
    return ent->ogModel ? xModelMat(ent->ogModel)->pos : xVec3{0.0f, 0.0f, 0.0f};
}

/// Collects each damageable entity whose body overlaps the bomb's sphere, once, with its position;
/// at 64 it asks the query to stop.
class hkBombCdBodyPairCollector : public PhysicsKit::CdBodyPairCollector {
public:
    struct xEntAndPos {
        xEnt* ent;
        xVec3 pos;
    };

    explicit hkBombCdBodyPairCollector(const PhysicsKit::PhysicsCollidable* ignore) : ignored(ignore) {}

    // The order within a pair is not relied on: both sides are considered, and the probe's own
    // side drops out by its address.
    void addCdBodyPair(const PhysicsKit::PhysicsCollidable& a, const PhysicsKit::PhysicsCollidable& b) override {
        Consider(a);
        Consider(b);
    }

    const PhysicsKit::PhysicsCollidable* ignored;
    xEntAndPos collidingEntities[zBombManager::kMaxEntitiesPerBomb];
    uint32_t collidingEntitiesCount = 0;

private:
    void Consider(const PhysicsKit::PhysicsCollidable& c) {
        if (&c == ignored || earlyOut()) return;
        const PhysicsKit::PhysicsWorldObject* object = c.owner();
        auto* ent = object ? reinterpret_cast<xEnt*>(object->userData()) : nullptr;
        // The user data has only been cast so far; the flag test keeps owners that are not
        // entities out of the list.
        if (!ent || !(ent->baseFlags & kBaseIsEntity)) return;
        // An entity with several bodies can turn up once per body; without this search it would be
        // hurt once for each.
        for (uint32_t i = 0; i < collidingEntitiesCount; ++i)
            if (collidingEntities[i].ent == ent) return;
        // The stop is asked for when a new entity comes after the 64th; that one is lost and the
        // 64 already stored stay valid.
        if (collidingEntitiesCount == zBombManager::kMaxEntitiesPerBomb) {
            setEarlyOut(true);
            return;
        }
        collidingEntities[collidingEntitiesCount++] = {ent, BombEntityPosition(ent)};
    }
};

void TraceBomb(const zBombInfo& bomb) {
    Host::TracePrint(Host::Trace::Bomb, "bomb 0x%016llX (%g,%g,%g) radius=%g",
                     static_cast<unsigned long long>(bomb.fromEnt ? bomb.fromEnt->id : 0), static_cast<double>(bomb.sphere.center.x),
                     static_cast<double>(bomb.sphere.center.y), static_cast<double>(bomb.sphere.center.z), static_cast<double>(bomb.sphere.r));
}

} // namespace

zBombManager::zBombManager() { bombManagerCS.Create(); }

void zBombManager::SceneInit() {
    // Damage handlers that run during delivery already hold the lock.
    if (!inUpdateInUpdate) bombManagerCS.Enter();
    // A zero count also ends a delivery in progress, since UpdateInUpdate compares its index with
    // this count on each turn.
    pendingBombCount = 0;
    pendingDamageCount = 0;
    if (!inUpdateInUpdate) bombManagerCS.Leave();
}

bool zBombManager::QueueBomb(const zBombInfo& bomb) {
    const bool lock = !inUpdateInUpdate;
    if (lock) bombManagerCS.Enter();
    bool queued = false;
    if (pendingBombCount < kMaxPendingBombs) {
        zBombInfo& slot = pendingBombs[pendingBombCount++];
        slot = bomb;
        // The plain copy brings the caller's pointer along. It is aimed at the slot's own storage
        // instead, because the bomb is not used until UpdateInHavok, when the caller's vector may
        // be gone.
        slot.optNormalToChk = nullptr;
        if (bomb.optNormalToChk) {
            slot.optNormalToChkStorage = *bomb.optNormalToChk;
            slot.optNormalToChk = &slot.optNormalToChkStorage;
        }
        TraceBomb(slot);
        queued = true;
    }
    if (lock) bombManagerCS.Leave();
    return queued;
}

int zBombManager::PendingCount() {
    System::ScopedCriticalSection hold(bombManagerCS);
    return pendingBombCount;
}

const zBombInfo& zBombManager::Pending(int i) {
    System::ScopedCriticalSection hold(bombManagerCS);
    // The reference points into the queue's own array, so what it shows changes once the slot is
    // filled again.
    return pendingBombs[i];
}

int zBombManager::PendingDamageCount() {
    System::ScopedCriticalSection hold(bombManagerCS);
    return pendingDamageCount;
}

const zBombDamageInfo& zBombManager::PendingDamage(int i) {
    System::ScopedCriticalSection hold(bombManagerCS);
    return pendingDamages[i];
}

void zBombManager::UpdateInUpdate() {
    System::ScopedCriticalSection hold(bombManagerCS);
    inUpdateInUpdate = true;
    // A handler may queue more damages (through a bomb of its own they come only after the physics
    // step), so the count is read afresh each turn.
    for (int i = 0; i < pendingDamageCount; ++i) {
        // Taken as a copy, so this turn keeps its values even if a handler changes the queue.
        const zBombDamageInfo d = pendingDamages[i];
        zCombatDamageInfo info;
        info.flags = static_cast<uint32_t>(d.flags);
        info.from = d.from;
        // One amount is chosen per entity, with the player test first. With 5 for players, 20 for
        // NPCs and 50 for objects, an entity that is neither player nor NPC takes 50.
        if (xBaseIsA(d.toEnt, kPlayerTypeIndex)) info.damage = d.player_damage;
        else if (d.toEnt->baseFlags & kBombBaseIsNPC) info.damage = d.npc_damage;
        else info.damage = d.obj_damage;
        info.source = d.source;
        info.target = d.target;
        info.knockback = d.knockback;
        info.hitLocation = d.hitLocation;
        info.hitNormal = {0.0f, 0.0f, 0.0f};
        zCombatDamage(d.toEnt, info);
    }
    pendingDamageCount = 0;
    inUpdateInUpdate = false;
}

void zBombManager::UpdateInHavok() {
    System::ScopedCriticalSection hold(bombManagerCS);
    // The bombs share the 128 damage slots, oldest bomb first, after any damages still waiting.
    for (int i = 0; i < pendingBombCount; ++i) QueueDamages(pendingBombs[i]);
    pendingBombCount = 0;
}

void zBombManager::QueueDamages(const zBombInfo& bomb) {
    PhysicsKit::PhysicsWorld* world = xHavok_GetWorld();
    // With the damage queue full, whatever the sphere finds would be dropped: no need to look. A
    // sphere that is no sphere (from a record's radius or position out of all range) finds nothing.
    const xVec3& c = bomb.sphere.center;
    if (!world || pendingDamageCount >= kMaxPendingDamages) return;
    // The negated comparison refuses zero, negative and NaN radii alike; isfinite then refuses an
    // infinite one.
    if (!(bomb.sphere.r > 0.0f) || !std::isfinite(bomb.sphere.r) || !std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z)) return;
    PhysicsKit::PhysicsShape* shape = PhysicsKit::PhysicsShape::createSphere(bomb.sphere.r);
    if (!shape) return;
    PhysicsKit::Transform at;
    at.translation = {bomb.sphere.center.x, bomb.sphere.center.y, bomb.sphere.center.z};
    const PhysicsKit::PhysicsCollidable probe(shape, at, PhysicsKit::PhysicsFilter::calcFilterInfo(ePlayerLayer));
    // The reference from createSphere is given up before the validity test, so neither way out has
    // one left to release.
    shape->removeReference();
    if (!probe.valid()) return;
    hkBombCdBodyPairCollector collector(&probe);
    world->getPenetrations(probe, collector);

    for (uint32_t e = 0; e < collector.collidingEntitiesCount; ++e) {
        xEnt* ent = collector.collidingEntities[e].ent;
        const xVec3& pos = collector.collidingEntities[e].pos;
        // The one who set off the bomb is left out here and not in the collector, so it can still
        // take up one of the 64 places.
        if (ent == bomb.fromEnt) continue;
        if (bomb.optNormalToChk) {
            const xVec3& n = *bomb.optNormalToChk;
            // The sign of the dot product tells the side of the plane. With the centre at z = 5
            // and a normal of (0, 0, 1), an entity at z = 4 gives -1 and is skipped, while one at
            // z = 5 gives 0 and is hurt.
            if ((pos.x - c.x) * n.x + (pos.y - c.y) * n.y + (pos.z - c.z) * n.z < 0.0f) continue;
        }
        xVec3 away{pos.x - c.x, 0.0f, pos.z - c.z};
        const float length = std::sqrt(away.x * away.x + away.z * away.z);
        // The push is horizontal and of unit length whatever the distance. An offset of 3 in x and
        // 4 in z has length 5 and gives (0.6, 0, 0.8); an awayKnockback of 10 then pushes by 6 and
        // 8. At the centre only upKnockback is left.
        away = length < kBombCentreEpsilon ? xVec3{0.0f, 0.0f, 0.0f} : xVec3{away.x / length, 0.0f, away.z / length};
        // The queue can fill partway through one bomb, and the entities after that point take no
        // damage from it.
        if (pendingDamageCount >= kMaxPendingDamages) continue;
        zBombDamageInfo& d = pendingDamages[pendingDamageCount++];
        d.toEnt = ent;
        d.flags = static_cast<int>(bomb.hitFlags);
        d.from = bomb.fromEnt;
        d.player_damage = bomb.player_damage;
        d.obj_damage = bomb.obj_damage;
        d.npc_damage = bomb.npc_damage;
        d.source = bomb.hitSource;
        d.target = bomb.hitTarget;
        d.knockback = {away.x * bomb.awayKnockback, bomb.upKnockback, away.z * bomb.awayKnockback};
        d.hitLocation = pos;
    }
}

void zBombManager_SceneInit() { gBombManager.SceneInit(); }

void sphere_damage(xEnt* fromEnt, const xVec3& center, float radius, float player_damage, float obj_damage, float npc_damage,
                   float awayKnockback, float upKnockback, eHitSource hitSource, zHitTarget hitTarget, unsigned int hitFlags,
                   const xVec3* optNormalToChk) {
    zBombInfo bomb;
    bomb.sphere = {center, radius};
    bomb.fromEnt = fromEnt;
    bomb.player_damage = player_damage;
    bomb.obj_damage = obj_damage;
    bomb.npc_damage = npc_damage;
    bomb.awayKnockback = awayKnockback;
    bomb.upKnockback = upKnockback;
    bomb.hitSource = hitSource;
    bomb.hitTarget = hitTarget;
    bomb.hitFlags = hitFlags;
    bomb.optNormalToChk = optNormalToChk;
    // The result is not passed on, so the caller is not told when the bomb was dropped.
    gBombManager.QueueBomb(bomb);
}
