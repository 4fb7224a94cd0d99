/*
 * Runs a level object that blows up from a hit, a neighbour's blast or a touch fuse. Create
 * prepares the object and two marks on its physics body; each frame Update reads the marks, counts
 * the timers down, picks the radius and damage, and calls Explode. Explode starts the countdown of
 * neighbours within reach, queues the damage, then hides and disables the object. Reset brings it
 * back to life. Without a properties record, Update goes no further than the simple object's own
 * update.
 */
#include "Engine/Game/zExplosiveObject.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Game/zBombManager.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zScene.h"
#include "Engine/Schema/EntityRecords.h"
#include "Engine/Schema/WmlTypeID.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/EntityManager.h"

#include <cmath>

namespace {

// Body marks: a player's touch and a projectile's (or laser's) hit, each cleared when acted on.
constexpr uint32_t kExplosiveTouchMark = 333;
constexpr uint32_t kExplosiveHitMark = 444;
constexpr unsigned int kExplosiveDebugReset = 0x389E01C0;
constexpr float kExplosiveAwayKnockback = 5.0f;
constexpr float kExplosiveUpKnockback = 3.0f;

// The frame comes first here and the model second; ExplosiveModelPosition asks in the opposite
// order. The blast is centred on this one, while distances between neighbours use the other. With
// neither present, both give the origin.
xVec3 ExplosiveFramePosition(const xEnt* ent) {
    if (ent->frame) return ent->frame->mat.pos;
    return ent->ogModel ? xModelMat(ent->ogModel)->pos : xVec3{0.0f, 0.0f, 0.0f};
}

xVec3 ExplosiveModelPosition(const xEnt* ent) {
    if (ent->ogModel) return xModelMat(ent->ogModel)->pos;
    return ent->frame ? ent->frame->mat.pos : xVec3{0.0f, 0.0f, 0.0f};
}

// Toward zero; a damage beyond any whole number of an int stays as it is.
float WholeDamage(float damage) { return std::trunc(damage); }

// Reads a body mark and clears it; false without a body or with the mark clear.
bool TakeMark(zExplosiveObject* object, uint32_t mark) {
    PhysicsKit::PhysicsBody* body = object->physicsObject.GetRigidBody(0);
    if (!body || body->getProperty(mark) == 0) return false;
    // Cleared on reading, so one contact counts once and not again in the next frame.
    body->editProperty(mark, 0);
    return true;
}

} // namespace

World::Entity* Zozu::ExplosiveObject::Create(World::EntityHandleBase* handle, ExplosiveObject* asset) {
    if (!World::xOGEntityRecordFits(handle, asset)) return nullptr;
    zExplosiveObject* object = World::xOGEntityNew<zExplosiveObject>(handle);
    if (!object) return nullptr;
    handle->updateFlags = World::kUpdateRender;
    object->alive = true;
    object->explosiveAsset = asset;
    zEntSimpleObj_Init(object, asset, true, true);
    // Type, collision type and callbacks are set after the simple object's initialisation, so
    // these values stand whatever it put there.
    object->baseType = zExplosiveObject::kTypeIndex;
    object->collType = 4;
    xEntTraceChange(object);
    object->InstallCallbacks();
    object->FindProperties();
    object->explosionTimer = object->explosiveProperties ? object->explosiveProperties->TouchedExplodeDelay.Get() : 0.0f;
    object->chainExplodeDelayTimer = -1.0f;
    if (PhysicsKit::PhysicsBody* body = object->physicsObject.GetRigidBody(0)) {
        // Both marks start at 0, which TakeMark reads as clear.
        body->addProperty(kExplosiveTouchMark, 0);
        body->addProperty(kExplosiveHitMark, 0);
    }
    return object;
}

void zExplosiveObject::InstallCallbacks() {
    update = StaticUpdate;
    eventFunc = StaticHandleEvent;
}

void zExplosiveObject::FindProperties() {
    constexpr uint32_t kPropertiesType = Util::RTTID_IndexOfName("ExplosiveProperties");
    // An object without a record looks up id 0.
    const uint64_t id = explosiveAsset ? explosiveAsset->ExplosiveProperties() : 0;
    const World::EntityManager* manager = World::GetEntityManager();
    explosiveProperties =
        manager ? static_cast<const Zozu::ExplosiveProperties*>(manager->FindRecord(id, kPropertiesType, sizeof(Zozu::ExplosiveProperties))) : nullptr;
    if (!explosiveProperties)
        OSReport("explosive object 0x%016llX: properties 0x%016llX do not resolve to an explosive properties record; it stays inert\n",
                 static_cast<unsigned long long>(this->id), static_cast<unsigned long long>(id));
}

void zExplosiveObject::Setup() { zEntSimpleObj_Setup(this); }

void zExplosiveObject::Reset() {
    // The same starting state as Create: alive, fuse at its full delay, no chain countdown due.
    alive = true;
    exploding = timerRunning = false;
    // The flag byte comes back from the record as initialisation loads it, so a visible object reappears.
    if (asset) flags = asset->flags;
    zEntSimpleObj_Reset(this, nullptr);
    storedCollisionLayer = eDynamicSimpleObjLayer;
    // Done after the simple object's reset, so this class's callbacks are the ones in place
    // whatever that reset installed.
    InstallCallbacks();
    FindProperties();
    explosionTimer = explosiveProperties ? explosiveProperties->TouchedExplodeDelay.Get() : 0.0f;
    chainExplodeDelayTimer = -1.0f;
}

float zExplosiveObject::ChainExplodeRadius() const { return explosiveProperties ? explosiveProperties->ChainExplodeRadius.Get() : 0.0f; }

float zExplosiveObject::ChainExplodeDamage() const {
    return explosiveProperties ? WholeDamage(explosiveProperties->ChainExplodeDamage.Get()) : 0.0f;
}

void zExplosiveObject::StaticUpdate(xEnt* ent, xScene* scene, float dt) { static_cast<zExplosiveObject*>(ent)->Update(scene, dt); }

void zExplosiveObject::StaticHandleEvent(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params) {
    auto* object = static_cast<zExplosiveObject*>(to);
    if (event == kEventReset || event == kExplosiveDebugReset) {
        object->Reset();
        return;
    }
    // A hit event only raises the flag; the blast comes in the next Update. The event does not
    // count while the object is dead or inert, or while a chain countdown runs: with 0.3 s left,
    // the chain blast keeps its turn.
    if (event == kEventHit) object->shouldExplodeHit = object->alive && !object->Inert() && object->chainExplodeDelayTimer <= 0.0f;
    zEntSimpleObjEventCB(from, to, event, params);
}

void zExplosiveObject::Update(xScene* scene, float dt) {
    zEntSimpleObj_Update(this, scene, dt);
    if (Inert()) return;
    const Zozu::ExplosiveProperties& p = *explosiveProperties;
    // The fuse is counted before the touch mark is read, so the frame of the touch takes nothing
    // off it. A delay of 0 still explodes in that same frame, through the test further down.
    if (timerRunning) explosionTimer -= dt;
    bool chained = false;
    if (chainExplodeDelayTimer > 0.0f) {
        chainExplodeDelayTimer -= dt;
        // With steps of 0.25 s, a countdown of 0.5 goes to 0.25 and then to 0, and the second step
        // sets it off. Putting -1 back keeps it from firing again.
        if (chainExplodeDelayTimer <= 0.0f) {
            chained = true;
            chainExplodeDelayTimer = -1.0f;
        }
    }
    // TakeMark stands first so that it runs even when the flag is already up; the other way round,
    // the short circuit would leave the mark set for a later frame.
    shouldExplodeHit = TakeMark(this, kExplosiveHitMark) || shouldExplodeHit;
    // A further touch during the fuse plays the effect again but does not rewind the timer.
    if (!shouldExplodeHit && TakeMark(this, kExplosiveTouchMark)) {
        timerRunning = true;
        PlayEffect(p.TouchedExplodeFXSpawn.Get());
    }
    if (!shouldExplodeHit && !chained && !(timerRunning && explosionTimer <= 0.0f)) return;

    // The touch values are the default, chain values replace them and hit values come last. If a
    // hit and a chain fall in the same frame, the blast has the hit's radius and damage with the
    // chain's effect.
    float radius = p.TouchedExplodeRadius.Get();
    float damage = p.TouchedExplodeDamage.Get();
    if (chained) {
        radius = p.ChainExplodeRadius.Get();
        damage = p.ChainExplodeDamage.Get();
        PlayEffect(p.ChainExplodeFXSpawn.Get());
    }
    if (shouldExplodeHit) {
        radius = p.HitExplodeRadius.Get();
        damage = p.HitExplodeDamage.Get();
    }
    // A blast from the burnt-down fuse plays this effect too.
    if (!chained) PlayEffect(p.HitExplodeFXSpawn.Get());
    // The damage loses its fraction here: 12.9 becomes 12.
    Explode(radius, WholeDamage(damage));
}

void zExplosiveObject::Explode(float radius, float damage, ChainReach chainReach) {
    // Guards against re-entry while the steps below, the closing events included, are still
    // running.
    if (exploding) return;
    exploding = true;
    const xVec3 here = ExplosiveModelPosition(this);
    if (zScene* scene = globals.sceneCur) {
        zSceneForEachOfType(scene, kTypeIndex, [&](xBase* other) {
            auto* neighbour = static_cast<zExplosiveObject*>(other);
            if (neighbour == this || !neighbour->alive) return;
            const xVec3 there = ExplosiveModelPosition(neighbour);
            const xVec3 d{there.x - here.x, there.y - here.y, there.z - here.z};
            const float reach = chainReach == ChainReach::OwnRadius ? ChainExplodeRadius() : neighbour->ChainExplodeRadius();
            // Squares are compared, which saves a square root; a neighbour exactly at the reach
            // counts. One already counting starts again from the full delay.
            if (d.length2() <= reach * reach) neighbour->chainExplodeDelayTimer = kChainExplodeDelay;
        });
    }
    // A full queue drops the blast; the object dies all the same.
    sphere_damage(this, ExplosiveFramePosition(this), radius, damage, damage, damage, kExplosiveAwayKnockback, kExplosiveUpKnockback,
                  eHitSourceEXPLOSION, zHT_GENERAL, kDamageHard, nullptr);
    // Every trigger is cleared because Update does not test `alive`: one left standing would lead
    // to another blast on a later update.
    timerRunning = false;
    chainExplodeDelayTimer = -1.0f;
    shouldExplodeHit = false;
    explosionTimer = 0.0f;
    alive = false;
    // The object sends these events to itself while `exploding` is still set, so a handler that
    // leads back to Explode returns at once.
    zEntEvent(nullptr, 0, this, kEventInvisibleWithoutCollision, nullptr, FE_NO);
    zEntEvent(nullptr, 0, this, Util::WmlTypeID("Killed"), nullptr, FE_NO);
    zEntEvent(nullptr, 0, this, Util::WmlTypeID("Disable"), nullptr, FE_NO);
    exploding = false;
}

void zExplosiveObject::PlayEffect(uint64_t effect) {
    // An effect id of 0 means no effect, and so does a template that is not found.
    FX::zFXSpawn* script = effect ? zFXScriptSpawnPtMgr::FindTemplate(effect) : nullptr;
    if (!script) return;
    FX::zFXSpawn* point = zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint("zExplosiveObject::CreateEffect");
    if (!point) return;
    point->Init(script, this, ogModel, -1, nullptr, nullptr, nullptr, nullptr, true);
}
