/*
 * Moves a pooled floating object from frame to frame and settles what its contacts and events ask
 * for. CollideAndTransferEnergy only notes flags and vectors, on this object or on the floating
 * object it touched, and the next Update carries them out before it works out a new velocity. A
 * crate sinks at the record's fixed speed, while a balloon animal takes its vertical speed from
 * Bounce and ends when its timer runs out. An ending is likewise only marked in die; the following
 * Update hands the object back to its generator.
 */
#include "Engine/Game/zVyrnFloatingObject.h"

#include "Engine/Core/x/xBase.h"
#include "Engine/Core/x/xEntSurface.h"
#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xHavokQuery.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Engine/Game/zBalloonCluster.h"
#include "Engine/Game/zDeviceDriveAttach.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zRippleManager.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zTailTracker.h"
#include "Engine/Game/zVyrnFloatingObjectGenerator.h"
#include "Engine/Schema/LogicRecords.h"
#include "Engine/Schema/TraversalPointRecords.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsCollidable.h"
#include "Platform/Physics/PhysicsQuery.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorldObject.h"
#include "Platform/Physics/Vec3.h"

#include <cmath>

namespace {

constexpr uint32_t kFloatEventHit = 0x00130037;
constexpr uint32_t kFloatEventKill = 0x0A20012A;
constexpr uint32_t kFloatEventDrivenBy = 0x3FE52B13;
constexpr uint32_t kFloatEventDrivenbyOn = 0x3954A566;
constexpr uint32_t kFloatEventDrivenbyOff = 0x56509F60;
constexpr uint32_t kFloatEventDrivenbyDestroy = 0xF9090A3B;
constexpr uint32_t kFloatPlayerBaseType = 0x48;
constexpr uint32_t kFloatBspBaseType = 0x3A, kFloatPlatformBaseType = 0x49, kFloatSimpleObjectBaseType = 0x4D;
constexpr uint32_t kFloatWaterSurface = 6;
constexpr float kFloatRayLength = 5.0f;
constexpr float kFloatBounceGap = 0.3f;
constexpr float kFloatBounceWait = 0.05f;
constexpr int kFloatLoudBounces = 6;
constexpr float kFloatBounceMagic = 0.8f;
constexpr float kFloatBounceLift = 4.0f;
constexpr float kFloatBounceFall = 8.0f;
constexpr float kFloatXZSpeedDecrease = 0.75f;
constexpr float kFloatContactTransfer = 0.7f;   // to the object hit
constexpr float kFloatContactKeep = 0.0f;       // left to the hitter
constexpr float kFloatContactPushBack = 0.01f;
constexpr float kFloatPopNormalY = -0.9f;

PhysicsKit::Vec3 FloatKitVec(const xVec3& v) { return {v.x, v.y, v.z}; }
xVec3 FloatVec(const PhysicsKit::Vec3& v) { return {v.x, v.y, v.z}; }
xVec3 FloatRecordVec(const Zozu::vec3& v) { return {v.x.Get(), v.y.Get(), v.z.Get()}; }

const xBase* FloatOwnerOf(const PhysicsKit::PhysicsBody* body) { return body ? reinterpret_cast<const xBase*>(body->userData()) : nullptr; }

/// Hits of the balloon animal's two rays: the nearest ground (level, platform or simple object) and
/// the nearest floating object.
class BalloonAnimalRayHitCollector : public PhysicsKit::RayHitCollector {
public:
    void addRayHit(const PhysicsKit::RayHit& hit) override {
        if (hit.fraction >= nearDist) return;
        PhysicsKit::PhysicsWorldObject* root = hit.collidable ? hit.collidable->owner() : nullptr;
        if (!root || root->kind() != PhysicsKit::ObjectKind::RigidBody) return;
        auto* body = static_cast<PhysicsKit::PhysicsBody*>(root);
        const xBase* owner = FloatOwnerOf(body);
        const uint32_t type = owner ? owner->typeID : 0;
        if (type == kFloatBspBaseType || type == kFloatPlatformBaseType || type == kFloatSimpleObjectBaseType || body->hasProperty(kBodyPropertyLevelSurface)) {
            hitSurface = true;
            nearDist = hit.fraction;
            earlyOutFraction = hit.fraction;
            rigidBody = body;
            entity = owner;
            shapeKey = hit.shapeKey;
        } else if (type == zVyrnFloatingObject::kBaseType && hit.fraction < balloonBound) {
            hitBalloon = true;
            // Only ground narrows earlyOutFraction. A floating object leaves it alone, so the ray
            // can still report ground that lies behind the object's own body.
            balloonBound = hit.fraction;
        }
    }

    bool hitSurface = false;
    bool hitBalloon = false;
    float nearDist = 1.0f;
    float balloonBound = 1.0f;
    uint32_t shapeKey = 0xFFFFFFFFu;
    PhysicsKit::PhysicsBody* rigidBody = nullptr;
    const xBase* entity = nullptr;
};

// A script spawn of the level's named effect at the point, when the level has it and a point is free.
void FloatSpawnEffect(const char* reference, const char* spawnLabel, const xVec3& at) {
    FX::zFXSpawn* script = zFXScriptSpawnPtMgr::FindTemplate(xUIDMgrFindUID(xStrHash(reference)));
    if (!script) return;
    FX::zFXSpawn* point = zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint(spawnLabel);
    if (point) point->Init(script, nullptr, nullptr, -1, nullptr, nullptr, &at, nullptr, true);
}

// The body is the head sphere of the snake the tail tracker follows.
bool IsSnakeHead(const PhysicsKit::PhysicsBody* body) {
    const zTailTracker& tracker = zTailTracker::sSingleton;
    if (!body || !tracker.npc || body->userData() != reinterpret_cast<uintptr_t>(static_cast<const xBase*>(tracker.npc))) return false;
    return tracker.GetSphereIndexFromHavokObject(body) == 0;
}

} // namespace

zVyrnFloatingObject::zVyrnFloatingObject() {
    baseType = kBaseType;
    typeID = kBaseType;
    collisionListener.object = this;
}

// Returns null unless the body carries the floating-object owner kind, because only then may its
// user data be read as a floating object. The property is narrowed to int so that it can equal
// kOwnerKind, which is negative, whether or not the stored value was sign-extended.
zVyrnFloatingObject* zVyrnFloatingObject::OfBody(const PhysicsKit::PhysicsBody* body) {
    if (!body || static_cast<int>(static_cast<int64_t>(body->getProperty(kHavokPropertyOwner))) != kOwnerKind) return nullptr;
    return reinterpret_cast<zVyrnFloatingObject*>(body->userData());
}

void zVyrnFloatingObject::EventCB(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params) {
    static_cast<zVyrnFloatingObject*>(to)->HandleEvent(from, event, params);
}

// The attach point is added along the world axes and not turned with the body, which fits bodies
// whose maximum angular velocity the generator sets to 0. Without a body, the position noted by
// the last Update is used.
xVec3 zVyrnFloatingObject::GetCurrentAbsAttachPoint() const {
    const xVec3 at = rpModel.physicsRigidBody ? rpModel.GetPhysicsPosition() : position;
    return asset ? xVec3Sum(at, FloatRecordVec(asset->objAttachPoint)) : at;
}

xMat4x3* zVyrnFloatingObject::DriveGetCurMat() {
    rpModel.GetPhysicsMatrix(&matForDriving);
    return &matForDriving;
}

void zVyrnFloatingObject::DriveAttach(World::xOGEntity* passenger, uint32_t flags) { zDeviceDriveAttach(this, *DriveGetCurMat(), passenger, flags); }

void zVyrnFloatingObject::PlayPopFX() {
    if (!rpModel.physicsRigidBody) return;
    FloatSpawnEffect("VyrnBalloonPopSpawnScriptRef", "BALLOON_ANIMAL_POP", rpModel.GetPhysicsPosition());
}

void zVyrnFloatingObject::Update(float dt) {
    // The effect has to come before the deactivation, which clears popPending and takes the body
    // out of the world.
    if (die) {
        if (popPending) PlayPopFX();
        if (generator) generator->DeactivateObject(*this);
        die = false;
        popPending = false;
        return;
    }
    PhysicsKit::PhysicsBody* body = rpModel.physicsRigidBody;
    if (!body || !asset) return;
    xVec3 v = FloatVec(body->linearVelocity());
    if (stopPending) {
        stopPending = false;
        body->activate();
        body->setPosition(body->position() - FloatKitVec(stopPushBack));
        v = xVec3Scaled(v, kFloatContactKeep);
    }
    // This comes after the stop, so an object that both hit and was hit in the same step leaves
    // with the velocity it received instead of standing still.
    if (collisionOccured) {
        collisionOccured = false;
        body->activate();
        body->setLinearVelocity(FloatKitVec(collisionVelocity));
        v = collisionVelocity;
    }
    position = rpModel.GetPhysicsPosition();
    // With a linDamp of 0.5 and a frame of 0.1 seconds, 95 percent of the velocity is left. The
    // vertical part is replaced right after, so damping shows only in the horizontal motion.
    v = xVec3Scaled(v, 1.0f - dt * asset->linDamp.Get());
    if (balloonAnimal) Bounce(dt, v);
    else v.y = -asset->velDown.Get();
    body->activate();
    body->setLinearVelocity(FloatKitVec(v));
    rpModel.PositionUpdate();
    if (balloonAnimal) {
        popTimer -= dt;
        if (popTimer <= 0.0f) {
            // The effect plays at once without setting popPending, so the next Update removes the
            // object without playing it a second time.
            PlayPopFX();
            die = true;
        }
        return;
    }
    if (balloon && asset->numBalloons != 0) {
        balloon->cord.root = GetCurrentAbsAttachPoint();
        balloon->Update(dt);
    }
}

void zVyrnFloatingObject::Bounce(float dt, xVec3& v) {
    bounceTimer += dt;
    const int countBefore = bounceCount;
    BalloonAnimalRayHitCollector down, up;
    const xVec4 at{position.x, position.y, position.z, 0.0f};
    const xVec4 below{position.x, position.y - kFloatRayLength, position.z, 0.0f};
    xHavok_TestRayInSimWorldPerFace(at, below, down, eUnsetLayer);
    xHavok_TestRayInSimWorldPerFace(below, at, up, eUnsetLayer);
    // The wait keeps the frames right after lift-off, when the ground is still near, from counting
    // as new bounces. It no longer applies once seven bounces have been counted.
    const bool ready = countBefore > kFloatLoudBounces || bounceTimer > kFloatBounceWait;
    // Both distances are shares of the same 5 unit ray, so the gap is nearDist - (1 -
    // balloonBound). With the ground at 0.3 on the way down and the object's underside at 0.9 on
    // the way up, the gap is 0.2, or 1 unit, and the object bounces. If the upward ray meets no
    // floating object, balloonBound stays 1 and the gap is measured from the body's position.
    const bool bounced = ready && down.hitSurface && down.nearDist + up.balloonBound - 1.0f < kFloatBounceGap;
    if (bounced) {
        bounceTimer = 0.0f;
        ++bounceCount;
        const xVec3 hitPoint{position.x, position.y - down.nearDist * kFloatRayLength, position.z};
        // Ground without an owner, or with a list shape, is not asked for its surface: the object
        // still bounces and sounds there but makes no ripple.
        if (down.entity && down.rigidBody->shape() && down.rigidBody->shape()->type() != PhysicsKit::ShapeType::List) {
            const auto* surface = reinterpret_cast<const Zozu::SurfaceGamePlay*>(xGetSurface(down.rigidBody, down.shapeKey, nullptr));
            if (surface && surface->SurfaceType.Get() == kFloatWaterSurface) {
                if (zRippleManager* ripples = zRippleManager::GetInstance()) ripples->CreateRipple(hitPoint, this);
                if (bounceCount <= kFloatLoudBounces)
                    FloatSpawnEffect("WaterSerfaceRippleBalloonAnimalSplashRef", "BALLOON_ANIMAL_SPLASH", hitPoint);
            }
        }
        if (bounceCount <= kFloatLoudBounces && soundBounce.IsInitialized()) {
            soundBounce.SetPosition(&position);
            soundBounce.Play(0, -1, nullptr);
        }
    }
    const float h = bounced ? kFloatXZSpeedDecrease : 1.0f;
    // The vertical speed is computed afresh from the bounce count and the time since the last
    // bounce, so whatever v.y came in is lost. After the first bounce it starts at 4 * 0.8 = 3.2
    // and reaches 0 after 0.4 seconds; after the second it starts at 2.56 and reaches 0 after
    // 0.32.
    v = {v.x * h, kFloatBounceLift * std::pow(kFloatBounceMagic, static_cast<float>(bounceCount)) - kFloatBounceFall * bounceTimer, v.z * h};
}

void zVyrnFloatingObject::HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(parameters);
    switch (event) {
    case kFloatEventHit: {
        PhysicsKit::PhysicsBody* body = rpModel.physicsRigidBody;
        if (!sender || !xBaseIsA(sender, kFloatPlayerBaseType) || !bytes || !body || !asset) break;
        const float mass = asset->rpmAsset.mass.Get();
        // A massless record would throw the object without bound.
        if (!(mass > 0.0f)) break;
        // The hit vector starts 8 bytes into the parameters and replaces the velocity instead of
        // adding to it: (0, 0, 20) with a factor of 2 and a mass of 4 gives (0, 0, 10).
        const auto* f = reinterpret_cast<const BE<float>*>(bytes + 8);
        const float scale = asset->meleeSpeedFactor.Get() / mass;
        body->activate();
        body->setLinearVelocity({f[0].Get() * scale, f[1].Get() * scale, f[2].Get() * scale});
        break;
    }
    case kFloatEventKill: die = true; break;
    case kFloatEventDrivenBy: {
        uint32_t flags = 0;
        if (World::xOGEntity* passenger = zDevicePassengerOf("floating object", id, sender, bytes, flags, passengerReported)) DriveAttach(passenger, flags);
        break;
    }
    case kFloatEventDrivenbyOn: DriveOn(); break;
    case kFloatEventDrivenbyOff: DriveOff(); break;
    case kFloatEventDrivenbyDestroy: DriveDetach(); break;
    default: break;
    }
}

// Moves no body itself, because it is called from a contact callback. Contacts of a parked object,
// or of one already marked to end, are ignored.
void zVyrnFloatingObject::CollideAndTransferEnergy(const xVec3& n, PhysicsKit::PhysicsBody* other) {
    PhysicsKit::PhysicsBody* own = rpModel.physicsRigidBody;
    if (!own || !isActive || die) return;
    zVyrnFloatingObject* otherObject = OfBody(other);
    // A balloon animal pops only on the snake's head; anything else under a carried object pops it.
    const bool pops = balloonAnimal ? IsSnakeHead(other) : other && !otherObject && n.y < kFloatPopNormalY;
    // A normal with y below -0.9 means that the other body lies within about 26 degrees of
    // straight below.
    if (pops) {
        popPending = true;
        die = true;
        return;
    }
    const xVec3 v = FloatVec(own->linearVelocity());
    // This is the speed toward the other body; at 0 or less the object is sliding along it or
    // moving away, and nothing is exchanged. At 3 units per second the push-back noted below is
    // 0.03 units.
    const float d = xVec3Dot(v, n);
    if (d <= 0.0f) return;
    if (otherObject) {
        otherObject->collisionOccured = true;
        // The whole velocity is passed on, not just its part along the normal, so a speed of 10
        // gives the object hit a speed of 7.
        otherObject->collisionVelocity = xVec3Scaled(v, kFloatContactTransfer);
    }
    stopPending = true;
    stopPushBack = xVec3Scaled(n, d * kFloatContactPushBack);
}
