#pragma once
// One running emission of a particle system at a transform, entered in the scene's particle instance
// table so the block passes can reach it through its particles' table index.

#include "Engine/Core/x/xMat.h"
#include "Engine/Game/zFXParticleMotion.h"

#include <cstdint>

namespace FX {
namespace Particles {

class zFXParticleSystem;

class SystemInstance {
public:
    /// How far from every camera the instance stops emitting, and its rank.
    struct CullingData {
        float cullDistance;   ///< negative: the scene's default
        int32_t cullPriority; ///< -2147483647 is the lowest
    };
    /// Where the instance emits, and the owner movement its particles inherit.
    struct xBaseTransform {
        xMat4x3 transform;
        const xVec3* dPos; ///< borrowed: the owner's position change this frame, or null
        float dPosScale;
    };

    /// Stopped, unregistered, at the identity, culling from the system's record, motion systems made.
    explicit SystemInstance(zFXParticleSystem* system);
    /// Frees the motion systems; callers unregister first.
    ~SystemInstance();
    SystemInstance(const SystemInstance&) = delete;
    SystemInstance& operator=(const SystemInstance&) = delete;

    /// Takes a table index (0 when the table is full: the instance then never runs).
    void RegisterSelf();
    void UnregisterSelf();
    void SetRunning(bool run);
    void SetParentCulled(bool culled) { mIsParentCulled = culled; }
    uint32_t GetPoolIdx() const { return static_cast<uint32_t>(mPoolIdx); }
    float GetLifeTimeScale() const { return mLifeTimeScale; }
    xBaseTransform& GetBaseTransform() { return mBaseTransform; }
    /// One frame: motion-system refresh, generator data, culling and emission.
    void Update(float dt);
    /// (Re)creates the local accelerations and the motion systems from the system's record.
    void CreateMotionSystems();
    /// Whether some active viewport's camera is within the cull distance (always during a cinematic).
    bool InView() const;

    zFXParticleSystem* mSystem = nullptr;
    MotionSystems::Attach* mAttachSystem = nullptr;
    uint32_t mNumAttractors = 0;
    MotionSystems::Attractor* mAttractorSystems = nullptr;
    uint32_t mNumVortices = 0;
    MotionSystems::Vortex* mVortexSystems = nullptr;
    uint32_t mNumCollision = 0;
    MotionSystems::Collision* mCollisionSystems = nullptr;
    xVec3 mLocalAccelDir{};
    float mLocalAccelMagnitude = 0.0f;
    CullingData mUseCulling{-1.0f, -2147483647};
    xBaseTransform mBaseTransform{};
    bool mIsRunning = false;
    bool mIsEmitting = false;
    bool mIsParentCulled = false;
    bool mIsRegistered = false;
    int32_t mPoolIdx = 0; ///< table index, 1 up; 0: not in the table
    float mRateLifeTime = 0.0f;
    float mLifeTimeScale = 1.0f;
    float mEmitRateScale = 1.0f; ///< multiplies the emission rate (rain splashes scale it)
    float mEmitAccumulator = 1.0f;
};

} // namespace Particles
} // namespace FX
