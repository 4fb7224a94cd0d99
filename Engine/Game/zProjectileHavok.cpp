/*
 * Builds a rigid body from a projectile's record and model, launches it and reads its motion back.
 * `Setup` stores this object's address in the body's user data, which is how the contact listener
 * gets from a body to its projectile. The mode decides what moves the body: in NORMAL_HAVOK the
 * simulation does, with `Update` adding a constant push, while in KEYFRAME_HAVOK `SetTransform`
 * drives it. `Release` undoes `Setup` and may be called repeatedly.
 */
#include "Engine/Game/zProjectileHavok.h"

#include "Engine/Game/zProjectile.h"

#include "Engine/Core/x/CHavokShapeBuilder.h"
#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xHavokPackedSystem.h"
#include "Engine/Core/x/xHavokTransform.h"
#include "Engine/Schema/EntityRecords.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Source/Engine/World/CollisionMeshBlobEntity.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/EntityTypes.h"
#include "Source/Engine/World/ModelInstanceAsset.h"
#include "Source/Engine/World/ModelPrototypeEntity.h"


namespace {

using PhysicsKit::Vec3;

constexpr float kProjectileSphereRadius = 0.25f;
constexpr float kProjectileMaxLinearVelocity = 200.0f;
constexpr float kProjectileMaxAngularVelocity = 6.0f;

Vec3 Kit(const xVec3& v) { return {v.x, v.y, v.z}; }
xVec3 Game(const Vec3& v) { return {v.x, v.y, v.z}; }

// The first shape of the collision mesh of the model's prototype; null without one.
const PhysicsKit::PhysicsShape* ModelShape(const World::ModelInstanceAsset* model) {
    if (!model) return nullptr;
    return xHavokPackedSystem::SingleShapeOf(World::CollisionMeshOf(World::FindModelPrototype(model->modelPrototypeID.Get())));
}

PhysicsKit::Quat RotationOf(const xMat4x3& m) {
    // Normalised so that axes that are not exactly unit length still give a unit rotation.
    return xHavokTransform::Normalized(xHavokTransform::FromAxes(Kit(m.right), Kit(m.up), Kit(m.at)));
}

} // namespace

void zProjectileHavok::Release() {
    PhysicsKit::PhysicsBody* body = havokSimObj.pRigidBody;
    if (!body) return;
    // The members are cleared before the body leaves the world, so nothing reaches it through this
    // object during removal. The reference dropped at the end is the one `Setup` added.
    havokSimObj.pRigidBody = nullptr;
    projectileCollisionListener = nullptr; // deleted with the body
    xHavok_RemoveFromSimWorld(body);
    body->removeReference();
}

bool zProjectileHavok::Setup(zProjectile* owner, unsigned long long setupId, const zProjectileHavokCreateInfo& creationInfo) {
    // Runs before the members are overwritten; otherwise an earlier body would stay in the world
    // with nothing left pointing to it.
    Release();
    ownerProjectile = owner;
    id = setupId;
    // `zProjectileHavokOwnerOf` tests for this type index, so without it a contact could not be
    // traced back to the projectile.
    baseType = kProjectileHavokTypeIndex;
    typeID = kProjectileHavokTypeIndex;
    baseFlags = 5;
    havokMode = NORMAL_HAVOK;
    if (!owner || !owner->projectileAsset) {
        OSReport("zProjectileHavok: a projectile without its record gets no body\n");
        return false;
    }
    const Zozu::PhysicsDataStruct& p = owner->projectileAsset->ProjectilePhysicsData.physicsData;

    PhysicsKit::PhysicsShape* sphere = nullptr;
    const PhysicsKit::PhysicsShape* master = ModelShape(creationInfo.projectileModel);
    // `sphere` is set just for this fallback, which marks the shape as ours to release; a shape
    // from the model's mesh is borrowed.
    if (!master) master = sphere = PhysicsKit::PhysicsShape::createSphere(kProjectileSphereRadius);
    CHavokShapeBuilder* cache = CHavokShapeBuilder::GetInstance();
    PhysicsKit::BodyInfo info;
    // Without a shape the mass and body steps are skipped, and setup ends in the failure branch
    // below.
    info.shape = cache && master ? cache->getShape(master, xVec4{1.0f, 1.0f, 1.0f, 0.0f}) : nullptr;
    info.motionType = PhysicsKit::MotionType::Dynamic;
    info.friction = p.friction.Get();
    info.restitution = p.elasticity.Get();
    info.angularDamping = p.angularDamping.Get();
    info.linearDamping = p.linearDamping.Get();
    info.filterInfo = creationInfo.collisionLayer;
    info.quality = PhysicsKit::MotionQuality::Critical;
    info.maxLinearVelocity = kProjectileMaxLinearVelocity;
    info.maxAngularVelocity = kProjectileMaxAngularVelocity;
    info.rotation = RotationOf(creationInfo.initialTransform);
    info.position = Kit(creationInfo.initialTransform.pos);
    if (info.shape) PhysicsKit::SetShapeVolumeMassProperties(info, info.shape, p.mass.Get());
    PhysicsKit::PhysicsBody* body = info.shape ? xHavok_CreateRigidBody(info, 0) : nullptr;
    // Given back after the body has been created from it, and before the failure return, so
    // neither outcome leaks it.
    if (sphere) sphere->removeReference();
    if (!body) {
        OSReport("zProjectileHavok: no body for projectile 0x%016llX\n", static_cast<unsigned long long>(setupId));
        return false;
    }
    // The cast to `xBase*` matters because the listener reads the value back as that type. It is
    // set before the body enters the world, so the first contact already finds its projectile.
    body->setUserData(reinterpret_cast<uintptr_t>(static_cast<xBase*>(this)));
    havokSimObj.pRigidBody = body;
    projectileCollisionListener = ProjectileCollisionListener::Create(body);
    body->addReference(); // ours, beside the world's
    xHavok_AddToSimWorld(body, PhysicsKit::Activation::Activate);
    // Drops a push left over from an earlier setup.
    permenantAcceleration = {};
    body->activate();
    body->setLinearVelocity(Kit(creationInfo.launchVector));
    return true;
}

void zProjectileHavok::Update(float dt) {
    PhysicsKit::PhysicsBody* body = havokSimObj.pRigidBody;
    if (havokMode != NORMAL_HAVOK || !body) return;
    // Without a push the body is left alone, so it is not woken on each update. With one, (0, 10,
    // 0) over 0.02 seconds is an impulse of 0.2, which changes the speed of a mass of 2 by 0.1.
    if (permenantAcceleration.x == 0.0f && permenantAcceleration.y == 0.0f && permenantAcceleration.z == 0.0f) return;
    body->activate();
    // A force over dt: the impulse it gives.
    body->applyLinearImpulse(Kit(xVec3Scaled(permenantAcceleration, dt)));
}

void zProjectileHavok::GetTransform(xMat4x3* returnTransform, xVec3* linearVelocityVector, xVec3* angularVelocityVector) const {
    PhysicsKit::Transform t;
    Vec3 linear, angular;
    // On failure the outputs keep their old values, so callers should fill them in beforehand.
    if (!xHavok_GetRigidBodyDynamicData(havokSimObj.pRigidBody, &t, &linear, &angular)) return;
    if (returnTransform) {
        Vec3 x, y, z;
        xHavokTransform::ToAxes(t.rotation, x, y, z);
        returnTransform->right = Game(x);
        returnTransform->up = Game(y);
        returnTransform->at = Game(z);
        returnTransform->pos = Game(t.translation);
    }
    if (linearVelocityVector) *linearVelocityVector = Game(linear);
    if (angularVelocityVector) *angularVelocityVector = Game(angular);
}

void zProjectileHavok::SetTransform(const xMat4x3* sourceTransform, float dt) {
    // `Setup` selects NORMAL_HAVOK, so this does nothing until the mode is changed.
    if (havokMode != KEYFRAME_HAVOK || !sourceTransform) return;
    xHavok_UpdateRigidBodyMotion(havokSimObj.pRigidBody, Kit(sourceTransform->pos), RotationOf(*sourceTransform), dt);
}

float zProjectileHavok::GetMass() const {
    if (havokMode == NORMAL_HAVOK) return havokSimObj.pRigidBody ? havokSimObj.pRigidBody->mass() : 0.0f;
    // A keyframed projectile reports the mass from its record instead of asking the body.
    if (havokMode == KEYFRAME_HAVOK && ownerProjectile && ownerProjectile->projectileAsset)
        return ownerProjectile->projectileAsset->ProjectilePhysicsData.physicsData.mass.Get();
    return 0.0f;
}
