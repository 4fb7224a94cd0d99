/*
 * Holds a projectile in its carrier's hand by rebuilding its matrix from a bone's each frame. The
 * sign of the age picks the path: Initialize sets it to -1 and makes the body keyframed, and
 * Update runs the carrying code until the age is 0 or above, then hands over to the base class.
 */
#include "Engine/Game/zProjectileVYRNPlayerThrowable.h"

#include "Engine/Core/x/xModelBone.h"
#include "Engine/Game/zPlayer.h"
#include "Platform/Physics/PhysicsBody.h"

bool zProjectileVYRNPlayerThrowable::Initialize(World::EntityHandleBase* projectileHandle, const zProjectileLaunchData& launchData,
                                                xBase* newOwner) {
    const bool made = zProjectile::Initialize(projectileHandle, launchData, newOwner);
    // The carrier is a player only when the maker says so; anything else carries nothing.
    player = newOwner && xBaseIsA(newOwner, kPlayerTypeIndex) ? static_cast<zPlayer*>(newOwner) : nullptr;
    currentAge = -1.0f;
    if (PhysicsKit::PhysicsBody* body = Body()) {
        physicsEntity.havokMode = zProjectileHavok::KEYFRAME_HAVOK;
        body->setMotionType(PhysicsKit::MotionType::Keyframed);
        body->activate();
    }
    return made;
}

void zProjectileVYRNPlayerThrowable::Update(float dt) {
    if (currentAge >= 0.0f) {
        zProjectile::Update(dt);
        return;
    }
    if (!projectileAsset || !player || !player->ogModel) return;
    xMat4x3 hand{};
    xModelGetBoneMatNoScale(&hand, player->ogModel, static_cast<int>(bone));
    xMat4x3 carried{};
    // The axes are cycled and two of them negated, which keeps the result a rotation and not a
    // mirror image.
    carried.right = {-hand.at.x, -hand.at.y, -hand.at.z};
    carried.up = {-hand.right.x, -hand.right.y, -hand.right.z};
    carried.at = hand.up;
    // The offset runs along the bone's axes, not the carried ones: (0, 0, 1) moves the object one
    // unit along hand.at, which is minus its own right.
    carried.pos = {hand.pos.x + boneOffset.x * hand.right.x + boneOffset.y * hand.up.x + boneOffset.z * hand.at.x,
                   hand.pos.y + boneOffset.x * hand.right.y + boneOffset.y * hand.up.y + boneOffset.z * hand.at.y,
                   hand.pos.z + boneOffset.x * hand.right.z + boneOffset.y * hand.up.z + boneOffset.z * hand.at.z};
    physicsEntity.SetTransform(&carried, dt);
    xMat4x3 transform = carried;
    physicsEntity.GetTransform(&transform, nullptr, nullptr);
    renderEntity.SetMatAndSavePrev(&transform);
    renderEntity.Render(false);
    physicsEntity.Update(dt);
}
