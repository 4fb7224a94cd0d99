#pragma once
// The contact listener of a projectile's body: hit sounds as for any entity, plus the projectile's
// own reading of each confirmed contact (last normal, explosive hit marks, collision calls).

#include "Engine/Core/x/xEntCollisionListener.h"

/// Body property keys a projectile body writes or reads.
constexpr uint32_t kProjectileNormalXProperty = 111;
constexpr uint32_t kProjectileNormalYProperty = 112;
constexpr uint32_t kProjectileNormalZProperty = 113;
constexpr uint32_t kExplosiveHitMarkProperty = 444;

class ProjectileCollisionListener : public EntCollisionListener {
public:
    /// A listener from the Main heap (tag Projectile) that the body owns; null with a message when
    /// the heap has no room.
    static ProjectileCollisionListener* Create(PhysicsKit::PhysicsBody* body);

    /// Friction, explosive hit marks, the hit sound, the last normal, and `ProcessCollision` on each
    /// projectile side.
    void contactPointConfirmedCallback(PhysicsKit::ContactPointEvent& event) override;
    void contactPointRemovedCallback(PhysicsKit::ContactRemovedEvent& event) override { static_cast<void>(event); }
    /// Clears the per-step flags, then the entity listener's processing.
    void contactProcessCallback(PhysicsKit::ContactProcessEvent& event) override;

    float dampeningFactor = 0.0f;
    bool collisionFrameDampeningProcessed = false;
    bool collisionFrameHitProcessed = false;
    bool collisionFrameRibbonProcessed = false;

private:
    explicit ProjectileCollisionListener(PhysicsKit::PhysicsBody* body);
};
