#pragma once
// The boy's fists and his combat finisher: the shared melee with a swish on his remote, and the
// finisher in which he takes a throwable from his hand and, at a fixed moment of the animation (or
// when the finisher is cut short), throws it at the stunned enemy's flee point.

#include "Engine/Core/x/xBase.h"
#include "Engine/Core/x/xMat.h"
#include "Engine/Game/zVYRNHumanPlayerActionCombat.h"
#include "Engine/Game/zVYRNPlayerActionMelee.h"

#include <cstdint>

class zNPCBase;

namespace zJoryPlayerActionsNS {
/// Where the finisher's throwable is held: this offset from bone 17 of his model.
constexpr int kFinisherBone = 17;
constexpr xVec3 FinisherBoneOffset = {0.0f, 0.1f, 0.0f};
/// Layer time of the finisher animation at which the throwable leaves his hand.
constexpr float kFinisherReleaseTime = 1.55f;
/// The reference-name hashes of the two throwables he picks between.
constexpr uint32_t kFinisherProjectileNames[2] = {0x84B6CB56, 0x84B6CB57};
} // namespace zJoryPlayerActionsNS

/// How a projectile is launched: along a direction from a frame, under a gravity of its own.
struct zJoryFinisherLaunch {
    xMat4x3 frame{};
    xVec3 direction{0.0f, 0.0f, 0.0f};
    float speed = 0.0f;
    float gravityOverride = 0.0f;
    uint32_t collisionLayer = 0;
};

/// What the finisher asks of the projectiles: the projectile manager's (zJoryFinisherProjectile),
/// unless a test hands it others.
struct zJoryFinisherServices {
    /// A projectile of the asset that the scene's reference of that name hash names, launched as
    /// given and owned by the player; its id, 0 when the asset is missing or none was made.
    uint32_t (*emit)(uint32_t assetName, const zJoryFinisherLaunch& launch, zPlayer* owner) = nullptr;
    /// The projectile of the id while the manager still lists it; null otherwise.
    xBase* (*find)(uint32_t id) = nullptr;
    /// The projectile rides the bone of its owner's model at the offset.
    void (*holdAtBone)(xBase* projectile, int bone, const xVec3& offset) = nullptr;
    /// Turns the projectile's body loose toward the point (throwing layer, dynamic, still, then the
    /// impulse of its launch speed); nothing for a projectile without a body.
    void (*throwBody)(xBase* projectile, const xVec3& target) = nullptr;
    /// The projectile's muzzle effect when its asset has one, and its age from 0.
    void (*startFlight)(xBase* projectile) = nullptr;
};

class zJoryPlayerMelee : public zPlayerMelee {
public:
    /// A swing starts: its swish.
    void Begin() override;
    /// The swish on the remote of the boy's player.
    void PlayWiimoteSound() override;
};

class zJoryPlayerCombatFinisher : public zVYRNHumanPlayerCombatFinisher {
public:
    static zJoryFinisherServices services;

    /// He stays where he is and turns toward the enemy's flee point, a full turn a second.
    void Move(xScene* scene, float dt, xEntFrame* frame) override;
    /// The default update, then the throw the first frame the animation passes the release time.
    void Update(float dt) override;
    /// The human finisher's begin with the throwable: one of the two, made in his hand and named to
    /// the enemy.
    void Begin() override;
    /// A finisher cut short still throws; then he is targetable again.
    void End() override;
    /// The throw at the flee point, when the animation has just passed the release time.
    void ThrowWhenDue(float previousTime, float time);
    /// The throw: the body toward the enemy's flee point, the flight started.
    void Release();

    uint32_t projectileID = 0; ///< the throwable made at the begin; 0 when none was
    bool thrown = false;

private:
    xVec3 FleePoint() const;
};
