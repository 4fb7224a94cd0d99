#pragma once
// A projectile's physics body: one dynamic rigid body launched along a vector, its contact
// listener and an optional constant push. The projectile code creates it at launch, updates it,
// reads it back and may drive it kinematically.

#include "Engine/Core/x/xBase.h"
#include "Engine/Core/x/xMat.h"
#include "Engine/Game/zProjectileCollisionListener.h"

class zProjectile;

namespace World {
struct ModelInstanceAsset;
}

constexpr uint32_t kProjectileHavokTypeIndex = 74;

struct zProjectileHavokCreateInfo {
    uint32_t collisionLayer = 0;
    const World::ModelInstanceAsset* projectileModel = nullptr;
    xVec3 launchVector{};
    xMat4x3 initialTransform{};
};

struct HavokSimObj {
    PhysicsKit::PhysicsBody* pRigidBody = nullptr;
};

class zProjectileHavok : public xBase {
public:
    enum eHavok_Mode : uint32_t { KEYFRAME_HAVOK = 0, NORMAL_HAVOK = 1 };

    zProjectileHavok() = default;
    zProjectileHavok(const zProjectileHavok&) = delete;
    zProjectileHavok& operator=(const zProjectileHavok&) = delete;

    /// Builds the body and launches it; a body of an earlier setup leaves the world and is released
    /// first. False (with a message) when no body can be made.
    bool Setup(zProjectile* owner, unsigned long long id, const zProjectileHavokCreateInfo& creationInfo);
    /// In NORMAL_HAVOK mode a non-zero constant push wakes the body and pushes it for dt.
    void Update(float dt);
    /// The body's placement and velocities while it is in the world (each output may be null).
    void GetTransform(xMat4x3* returnTransform, xVec3* linearVelocityVector, xVec3* angularVelocityVector) const;
    /// In KEYFRAME_HAVOK mode, drives the body to the placement over dt.
    void SetTransform(const xMat4x3* sourceTransform, float dt);
    float GetMass() const;
    zProjectile* GetOwnerProjectile() const { return ownerProjectile; }
    /// Takes the body out of the world and releases it (its listener goes with it).
    void Release();

    HavokSimObj havokSimObj;
    uint64_t dummyHandle = 0;
    zProjectile* ownerProjectile = nullptr;
    xVec3 permenantAcceleration{};
    eHavok_Mode havokMode = NORMAL_HAVOK;
    ProjectileCollisionListener* projectileCollisionListener = nullptr;
};

/// The projectile whose physics part `object` is (a body's user data); null for any other object.
inline zProjectile* zProjectileHavokOwnerOf(xBase* object) {
    return xBaseIsA(object, kProjectileHavokTypeIndex) ? static_cast<zProjectileHavok*>(object)->GetOwnerProjectile() : nullptr;
}
