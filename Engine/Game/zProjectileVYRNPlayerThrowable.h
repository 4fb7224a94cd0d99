#pragma once
// An object a player carries in a bone of its model: it follows the hand as a keyframed body and
// neither ages nor dies until whoever releases it sets its age to 0 or above.

#include "Engine/Game/zProjectile.h"

class zPlayer;

class zProjectileVYRNPlayerThrowable : public zProjectile {
public:
    zProjectileVYRNPlayerThrowable() { projectileType = VYRN_PLAYER_THROWABLE; }

    /// The base initialisation; the owner carries it, its body driven by keyframes.
    bool Initialize(World::EntityHandleBase* projectileHandle, const zProjectileLaunchData& launchData, xBase* owner) override;
    /// Released: the base update. Carried: follows the carrier's bone.
    void Update(float dt) override;

    zPlayer* player = nullptr;
    uint32_t bone = 0;
    xVec3 boneOffset{};
};
