// The projectile body's listener. The kit tells each body's listeners with that body as `self`
// (side A), so the firing body is always side A here.
#include "Engine/Game/zProjectileCollisionListener.h"

#include "Engine/Core/x/xBase.h"
#include "Engine/Core/x/xEntSurface.h"
#include "Engine/Game/zProjectile.h"
#include "Engine/Game/zProjectileHavok.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Source/Engine/Memory/GlobalHeap.h"

#include <bit>
#include <cmath>
#include <new>

namespace {

constexpr float kProjectileListenerInterval = 0.25f;

// The user data is read back as an `xBase*`, the same type `zProjectileHavok::Setup` casts to
// before storing it. A null body or zero user data gives null.
xBase* ProjectileBodyObject(const PhysicsKit::PhysicsBody* body) { return body ? reinterpret_cast<xBase*>(body->userData()) : nullptr; }

// The projectile whose physics part is the body's user data, or null.
zProjectile* ProjectileOfBody(const PhysicsKit::PhysicsBody* body) { return zProjectileHavokOwnerOf(ProjectileBodyObject(body)); }

// Null for a body without an object, an object without the entity flag, or a List shape, so
// whoever receives the surface must accept null.
const SurfaceGamePlay* ProjectileSideSurface(const PhysicsKit::PhysicsBody* body, uint32_t shapeKey, PhysicsKit::ShapeType shapeType) {
    const xBase* object = ProjectileBodyObject(body);
    if (!object || !(object->baseFlags & kBaseIsEntity) || shapeType == PhysicsKit::ShapeType::List) return nullptr;
    return xGetSurface(body, shapeKey, nullptr);
}

void ProjectileSetFloatProperty(PhysicsKit::PhysicsBody* body, uint32_t key, float value) {
    // The float is kept as its raw bits in the low half of the 64-bit value: 1.0 is stored as
    // 0x3F800000. The edit fails while the body lacks the key, so the first contact adds the
    // property and later ones overwrite it.
    const uint64_t bits = std::bit_cast<uint32_t>(value);
    if (!body->editProperty(key, bits)) body->addProperty(key, bits);
}

xVec3 ProjectileGame(const PhysicsKit::Vec3& v) { return {v.x, v.y, v.z}; }

} // namespace

ProjectileCollisionListener* ProjectileCollisionListener::Create(PhysicsKit::PhysicsBody* body) {
    void* block = Memory::AllocGlobalHeap(sizeof(ProjectileCollisionListener), Memory::GlobalHeapMain, eMemMgrTag_Projectile, false);
    if (!block) {
        OSReport("zProjectileHavok: no memory for a contact listener\n");
        return nullptr;
    }
    // Built in place in heap memory. `Setup` does not treat a null listener as a failure: the body
    // still launches.
    return new (block) ProjectileCollisionListener(body);
}

ProjectileCollisionListener::ProjectileCollisionListener(PhysicsKit::PhysicsBody* body)
    : EntCollisionListener(body, kProjectileListenerInterval, kProjectileListenerInterval) {}

void ProjectileCollisionListener::contactPointConfirmedCallback(PhysicsKit::ContactPointEvent& event) {
    PhysicsKit::PhysicsBody* bodyA = event.self;
    PhysicsKit::PhysicsBody* bodyB = event.other;
    const bool bothBodies = bodyA && bodyB;
    const SurfaceGamePlay* surfaceA = nullptr;
    const SurfaceGamePlay* surfaceB = nullptr;
    // A time-of-impact contact skips the surfaces, the friction and the explosive mark, but still
    // goes on to the sound, the stored normal and `ProcessCollision`, which then gets a null
    // `hitSurface`.
    if (bothBodies && event.kind != PhysicsKit::ContactPointKind::TimeOfImpact) {
        surfaceA = ProjectileSideSurface(bodyA, event.shapeKeySelf, event.shapeTypeSelf);
        surfaceB = ProjectileSideSurface(bodyB, event.shapeKeyOther, event.shapeTypeOther);
        const float product = bodyA->friction() * bodyB->friction();
        // Geometric mean of both frictions: 0.5 and 0.32 give a product of 0.16 and a friction of
        // 0.4. The test keeps a negative product out of the square root, where it would become
        // NaN.
        event.friction = product > 0.0f ? std::sqrt(product) : 0.0f;
        // Tells an explosive object that this projectile hit it.
        if (bodyB->hasProperty(kExplosiveHitMarkProperty))
            bodyB->editProperty(kExplosiveHitMarkProperty, static_cast<uint64_t>(bodyA->userData()));
    }
    contactPointConfirmedCallback_Audio(event, reinterpret_cast<const Zozu::SurfaceGamePlay*>(surfaceA),
                                        reinterpret_cast<const Zozu::SurfaceGamePlay*>(surfaceB));
    // Stored before the `ProcessCollision` calls below, so the body's normal properties already
    // describe this contact when they run.
    if (bodyA) {
        ProjectileSetFloatProperty(bodyA, kProjectileNormalXProperty, event.normal.x);
        ProjectileSetFloatProperty(bodyA, kProjectileNormalYProperty, event.normal.y);
        ProjectileSetFloatProperty(bodyA, kProjectileNormalZProperty, event.normal.z);
    }
    if (!bothBodies) return;
    const xVec3 position = ProjectileGame(event.position);
    const xVec3 normal = ProjectileGame(event.normal);
    if (zProjectile* projectile = ProjectileOfBody(bodyA)) {
        ProjectileCollisionDetails details;
        details.hitObject = ProjectileBodyObject(bodyB);
        details.contactPosition = position;
        details.contactNormal = normal;
        details.projectileVelocity = ProjectileGame(bodyA->linearVelocity());
        details.hitSurface = surfaceB;
        projectile->ProcessCollision(details);
    }
    // Two projectiles can hit each other, so the other side is checked as well. Its view is
    // mirrored: the hit object and surface are A's, and a normal of (0, 1, 0) becomes (0, -1, 0),
    // so it still points from the hit object toward the projectile being told.
    if (zProjectile* projectile = ProjectileOfBody(bodyB)) {
        ProjectileCollisionDetails details;
        details.hitObject = ProjectileBodyObject(bodyA);
        details.contactPosition = position;
        details.contactNormal = {-normal.x, -normal.y, -normal.z};
        details.projectileVelocity = ProjectileGame(bodyB->linearVelocity());
        details.hitSurface = surfaceA;
        projectile->ProcessCollision(details);
    }
}

void ProjectileCollisionListener::contactProcessCallback(PhysicsKit::ContactProcessEvent& event) {
    // Reset before the base call, so whatever runs from it starts with all three flags false.
    collisionFrameDampeningProcessed = false;
    collisionFrameHitProcessed = false;
    collisionFrameRibbonProcessed = false;
    EntCollisionListener::contactProcessCallback(event);
}
