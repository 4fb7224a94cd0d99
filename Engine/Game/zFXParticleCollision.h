#pragma once
// A collision system: particles of its instance that touch its shape (a sphere, box or plane near
// the instance, or the level geometry) change their age and velocity once and may emit another
// particle system there. Each system owns two bits of the particle's flags: tested and finished.

#include "Engine/Core/x/xVec3.h"

#include <cstdint>

namespace Zozu {
struct CollisionEffect;
}

namespace FX::Particles {
class SystemInstance;
}

namespace FX::Particles::MotionSystems {

class Collision {
public:
    class Shape;
    class Sphere;
    class Box;
    class Plane;
    class World;
    class Rain;

    /// Collision systems that have flag bits: bits 10 to 31 of the particle's flags, two each.
    static constexpr unsigned kMaxSystems = 11;

    /// What a contact does to the particle.
    struct Effect {
        bool mAgeRemaining = false;
        float mAgeFactor = 0.0f;
        float mAgeExact = 0.0f;
        uint32_t mBounceType = 0;
        float mEnergyLoss = 0.0f;
        float mDirectionFactor = 0.0f;
        SystemInstance* mEmitInstance = nullptr;
        float mEmitPercent = 0.0f;
        uint32_t mEmitCount = 0;
    };

    Collision() = default;
    Collision(const Collision&) = delete;
    Collision& operator=(const Collision&) = delete;
    ~Collision();

    /// Shape, effect, chance and flag bits of collision system k from its record. A shape type not
    /// known, no memory for the shape, or k at or beyond kMaxSystems (no flag bits left: reported)
    /// leave the system without a shape: it never collides.
    void Init(const Zozu::CollisionEffect& record, unsigned int k);
    /// Frees the shape and, with it, the system's collision data; the emission instance is the
    /// caller's (see ReleaseEmitInstance).
    void DestroyShape();
    /// Moves a shape placed relative to the instance to the instance's position.
    void UpdateFrame(const xVec3& instancePos);
    /// The contact test and its consequences for one particle. True when the particle collided
    /// this time (the caller then emits, see EmitOnContact).
    bool UpdateParticle(xVec3& loc, xVec3& dir, float& age, uint32_t& flags, float dt);

    Shape* mShape = nullptr;
    Effect mEffect;
    float mPercent = 0.0f;
    uint32_t mFlagTestedMarked = 0;
    uint32_t mFlagFinished = 0;
    bool mIsWorldOffset = false;
};

/// The energy loss a bounce uses: a direction factor outside [0, 1] would overshoot, so the loss is
/// divided by twice its size.
float CollisionEnergyLoss(float energyLoss, float directionFactor);
/// The velocity after a bounce of `bounceType` off the unit normal n. A particle at rest, or a
/// bounce with no normal (a zero n), keeps its velocity.
xVec3 CollisionBounce(const xVec3& dir, const xVec3& n, uint32_t bounceType, float directionFactor, float energyLoss);

} // namespace FX::Particles::MotionSystems
